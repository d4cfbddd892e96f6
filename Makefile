# The front door: `make run` starts Korvel, `make test` runs every test, `make bench` the benchmarks.

JOBS ?= $(shell nproc 2>/dev/null || echo 4)
CMAKE_GEN := -G Ninja

.PHONY: run test bench fuzz deps layers build-run build-test build-bench build-fuzz build-release clean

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
	@cmake -S . -B build/test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DKORVEL_SANITIZE=ON -DKORVEL_WERROR=ON -DKORVEL_BENCH=ON -DKORVEL_FUZZ_BUILD=$(CURDIR)/build/fuzz >/dev/null
	@cmake --build build/test -j $(JOBS)

# The fuzz targets (fuzz/), which the tests run for a few seconds each.
build-fuzz: deps
	@cmake -S . -B build/fuzz $(CMAKE_GEN) -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug -DKORVEL_SANITIZE=ON -DKORVEL_WERROR=ON -DKORVEL_TESTS=OFF -DKORVEL_FUZZ=ON >/dev/null
	@cmake --build build/fuzz --target korvel_fuzzers -j $(JOBS)

# A plain optimised build of the tests, without sanitizers: each test executable runs whole
# in one process, its tests shuffled with three seeds, so that no test passes only because
# it runs alone or because the sanitizers fill new memory.
build-release: deps
	@cmake -S . -B build/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DKORVEL_TESTS=ON >/dev/null
	@cmake --build build/release -j $(JOBS)

# No test may hang the run: one that takes 15 minutes fails, with its output.
test: layers build-test build-fuzz build-release
	ctest --test-dir build/test --output-on-failure --timeout 900 -j $(JOBS)
	scripts/run-whole-suites build/release $(JOBS)

build-bench: deps
	@cmake -S . -B build/bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DKORVEL_TESTS=OFF -DKORVEL_BENCH=ON >/dev/null
	@cmake --build build/bench -j $(JOBS)

bench: build-bench
	@set -e; for b in build/bench/bench/*_bench; do echo "== $$b"; $$b $(BENCH_ARGS); done

# Long fuzzing: each target in turn (or those of FUZZ_TARGETS) for FUZZ_SECONDS, on JOBS
# processes, growing build/fuzz/corpus/<target> from the committed corpus.
FUZZ_SECONDS ?= 600
FUZZ_TARGETS ?= $(patsubst fuzz/%_fuzz.cpp,%,$(wildcard fuzz/*_fuzz.cpp))

fuzz: build-fuzz
	@fuzz/run-fuzzers $(FUZZ_SECONDS) $(JOBS) $(FUZZ_TARGETS)

clean:
	rm -rf build
