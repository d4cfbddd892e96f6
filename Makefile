# The front door: `make run` starts Korvel, `make test` runs every test, `make bench` the benchmarks.

JOBS ?= $(shell nproc 2>/dev/null || echo 4)
CMAKE_GEN := -G Ninja

.PHONY: run test bench deps layers build-run build-test build-bench clean

deps:
	@scripts/install-deps

# Every include runs down the layers, or is a deliberate upward call listed in
# scripts/layers.txt.
layers:
	@scripts/check-layers

build-run: deps
	@cmake -S . -B build/run $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_TESTS=OFF >/dev/null
	@cmake --build build/run --target korvel -j $(JOBS)

run: build-run
	./build/run/app/korvel $(ARGS)

build-test: deps
	@cmake -S . -B build/test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DKORVEL_SANITIZE=ON -DKORVEL_WERROR=ON -DKORVEL_BENCH=ON >/dev/null
	@cmake --build build/test -j $(JOBS)

test: layers build-test
	ctest --test-dir build/test --output-on-failure -j $(JOBS)

build-bench: deps
	@cmake -S . -B build/bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DKORVEL_TESTS=OFF -DKORVEL_BENCH=ON >/dev/null
	@cmake --build build/bench -j $(JOBS)

bench: build-bench
	@set -e; for b in build/bench/bench/*_bench; do echo "== $$b"; $$b $(BENCH_ARGS); done

clean:
	rm -rf build
