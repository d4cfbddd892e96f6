// Paging in every block of a datafile of about 1 GB (100 blocks of 10 MiB and 100,000 of
// 1 KiB) from a warm page cache, against read() of the same file in 1 MiB chunks.
//
// read() copies into one 1 MiB buffer that stays in the cache; paging in must put every
// byte into memory of its own. With the allocator as it is, that memory is new to the
// process each time and the kernel faults every page in; the second page-in benchmark
// keeps freed memory in the allocator, which leaves the copy and the store's own work.

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/object_store_for_bench.h"
#include "os/system.h"
#include "store/block_area_writer.h"
#include "store/block_maps.h"
#include "store/block_store.h"

namespace korvel {
namespace {

const int kLargeBlocks = bench::ScaledCount32(100);
constexpr int32_t kLargeBlockBytes = 10 << 20;
const int kSmallBlocks = bench::ScaledCount32(100000);
constexpr int32_t kSmallBlockBytes = 1 << 10;
constexpr size_t kChunkBytes = size_t{1} << 20;

struct BenchFile {
  std::string path;
  int file = -1;
  int64_t size = 0;
  bool ok = false;
};

bool FillBlock(BlockId id, uint8_t seed) {
  LockedBlock block(id, LockedBlock::Access::Write);
  if (!block.ok()) return false;
  for (size_t i = 0; i < block.bytes().size(); ++i) {
    block.bytes()[i] = static_cast<uint8_t>(seed + i * 7);
  }
  return true;
}

// The datafile, written once by the datafile writer and read once to warm the page cache.
BenchFile& File() {
  static BenchFile bench = [] {
    BenchFile made;
    if (!StartBlockStoreForBench()) return made;
    BlockId id = kNoBlock;
    for (int i = 0; i < kLargeBlocks + kSmallBlocks; ++i) {
      const bool large = i % (kSmallBlocks / kLargeBlocks + 1) == 0;
      if (!NewBlock(large ? kLargeBlockBytes : kSmallBlockBytes, &id) ||
          !FillBlock(id, static_cast<uint8_t>(i))) {
        return made;
      }
    }
    made.path = os::TemporaryFolder() + "korvel-block-bench-" + std::to_string(getpid()) + ".kvl";
    made.file = open(made.path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // Only the descriptor is needed: the name goes at once, so no run leaves the file behind.
    if (made.file >= 0) unlink(made.path.c_str());
    WrittenBlockArea written;
    const uint8_t stateBlock[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    if (made.file < 0 || !WriteBlockAreaAndMap(made.file, &written) ||
        write(made.file, stateBlock, 4) != 4) {
      return made;
    }
    ReleaseBlockStore();
    made.size = lseek(made.file, 0, SEEK_END);
    std::vector<uint8_t> chunk(kChunkBytes);
    lseek(made.file, 0, SEEK_SET);
    while (read(made.file, chunk.data(), chunk.size()) > 0) {
    }
    made.ok = true;
    return made;
  }();
  return bench;
}

// Opens the datafile and locks every block once; false when something fails.
bool PageInEveryBlock(const BenchFile& bench, int64_t* blocks) {
  if (!OpenBlockStore(bench.file)) return false;
  // The capacity is the store's, with free ids past the blocks made.
  for (BlockId id = 0; id < BlockIdCapacity(); ++id) {
    if (!HoldsBlock(id)) continue;
    MemHandle handle = kNoMemHandle;
    BlockLockRecord lock;
    if (!LockBlockForRead(id, &handle, &lock)) return false;
    benchmark::DoNotOptimize(MemHandleBytes(handle).data());
    UnlockBlock(lock);
    ++*blocks;
  }
  return true;
}

void RunPageIn(benchmark::State& state) {
  BenchFile& bench = File();
  if (!bench.ok) {
    state.SkipWithError("the datafile could not be made");
    return;
  }
  int64_t blocks = 0;
  for (auto _ : state) {
    if (!PageInEveryBlock(bench, &blocks)) {
      state.SkipWithError("a block did not page in");
      return;
    }
    state.PauseTiming();
    ReleaseBlockStore();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * bench.size);
  state.counters["blocks"] = static_cast<double>(blocks / std::max<int64_t>(1, state.iterations()));
}

void BM_PageInEveryBlock(benchmark::State& state) { RunPageIn(state); }
BENCHMARK(BM_PageInEveryBlock)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs last: the allocator keeps what is freed from here on.
void BM_PageInEveryBlockIntoKeptMemory(benchmark::State& state) {
  static const bool kept = [] {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 0x7FFFFFFF);
    int64_t blocks = 0;
    const bool paged = File().ok && PageInEveryBlock(File(), &blocks);
    ReleaseBlockStore();
    return paged;
  }();
  if (!kept) {
    state.SkipWithError("a block did not page in");
    return;
  }
  RunPageIn(state);
}

void BM_ReadInMiBChunks(benchmark::State& state) {
  BenchFile& bench = File();
  if (!bench.ok) {
    state.SkipWithError("the datafile could not be made");
    return;
  }
  std::vector<uint8_t> chunk(kChunkBytes);
  for (auto _ : state) {
    lseek(bench.file, 0, SEEK_SET);
    int64_t total = 0;
    for (ssize_t n; (n = read(bench.file, chunk.data(), chunk.size())) > 0;) total += n;
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(state.iterations() * bench.size);
}
BENCHMARK(BM_ReadInMiBChunks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PageInEveryBlockIntoKeptMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace korvel
