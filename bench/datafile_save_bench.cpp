// Saving a document of about 1 GB (the block store benchmark's shape: 100 blocks of 10 MiB
// and 100,000 of 1 KiB), with every block in memory and with every block on disk in the
// document's datafile, against what the disk can do with the same bytes: writing them in
// 1 MiB chunks plus one fsync, and copying the datafile in 1 MiB chunks plus one fsync.
//
// Each save writes a new file beside its target, syncs it and renames it over the target;
// the copy form is used, which leaves the document as it was, so that every iteration saves
// the same document. Before the timing, a save is checked to write the very bytes of the
// datafile that the copy copies.

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/object_store_for_bench.h"
#include "os/system.h"
#include "store/block_maps.h"
#include "store/block_store.h"
#include "store/datafile_readers.h"
#include "store/datafile_writer.h"

namespace korvel {
namespace {

const int kLargeBlocks = bench::ScaledCount32(100);
constexpr int32_t kLargeBlockBytes = 10 << 20;
const int kSmallBlocks = bench::ScaledCount32(100000);
constexpr int32_t kSmallBlockBytes = 1 << 10;
constexpr size_t kChunkBytes = size_t{1} << 20;

std::string PathOf(const char* name) {
  return os::TemporaryFolder() + "korvel-save-bench-" + std::to_string(getpid()) + "-" + name;
}

// The datafile goes when the process does.
struct RemoveDatafile {
  std::string path;
  ~RemoveDatafile() {
    if (!path.empty()) unlink(path.c_str());
  }
} removeDatafile;

// The document, made once: its blocks in memory, and the datafile it was saved to once.
struct BenchDocument {
  bool ok = false;
  std::string datafile;
  int64_t size = 0;
};

BenchDocument& Document() {
  static BenchDocument made = [] {
    BenchDocument document;
    if (!NewObjectStoreForBench()) return document;
    std::vector<uint8_t> large(kLargeBlockBytes);
    std::vector<uint8_t> small(kSmallBlockBytes);
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<uint8_t>(i * 7);
    for (int i = 0; i < kLargeBlocks + kSmallBlocks; ++i) {
      const bool isLarge = i % (kSmallBlocks / kLargeBlocks + 1) == 0;
      small[0] = static_cast<uint8_t>(i);
      const std::vector<uint8_t>& bytes = isLarge ? large : small;
      if (BlockOfBytes(bytes.data(), bytes.size()) == kNoBlock) return document;
    }
    document.datafile = PathOf("document.kvl");
    removeDatafile.path = document.datafile;
    if (!SaveDatafileCopy(document.datafile)) return document;
    const int file = open(document.datafile.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return document;
    document.size = lseek(file, 0, SEEK_END);
    close(file);
    document.ok = true;
    return document;
  }();
  return made;
}

// The file's bytes, or nothing when it cannot be read.
std::vector<uint8_t> BytesOfFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return bytes;
  std::vector<uint8_t> chunk(kChunkBytes);
  for (;;) {
    const ssize_t got = read(file, chunk.data(), chunk.size());
    if (got <= 0) break;
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
  }
  close(file);
  return bytes;
}

void Save(benchmark::State& state) {
  BenchDocument& document = Document();
  if (!document.ok) {
    state.SkipWithError("the document could not be made");
    return;
  }
  const std::string target = PathOf("saved.kvl");
  if (!SaveDatafileCopy(target) || BytesOfFile(target) != BytesOfFile(document.datafile)) {
    state.SkipWithError("the save did not write the datafile's bytes");
    unlink(target.c_str());
    return;
  }
  for (auto _ : state) {
    if (!SaveDatafileCopy(target)) {
      state.SkipWithError("the save failed");
      break;
    }
  }
  unlink(target.c_str());
  state.SetBytesProcessed(state.iterations() * document.size);
}

// Every block in memory, as the document was made.
void BM_SaveResidentBlocks(benchmark::State& state) { Save(state); }
BENCHMARK(BM_SaveResidentBlocks)->Unit(benchmark::kMillisecond)->UseRealTime();

// Writes the document's size in 1 MiB chunks to a new file, then one fsync.
void BM_WriteSameBytesInChunks(benchmark::State& state) {
  BenchDocument& document = Document();
  if (!document.ok) {
    state.SkipWithError("the document could not be made");
    return;
  }
  const std::string target = PathOf("written.bin");
  std::vector<uint8_t> chunk(kChunkBytes, 0x5A);
  for (auto _ : state) {
    const int file = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = file >= 0;
    for (int64_t left = document.size; ok && left > 0;) {
      const auto n = static_cast<size_t>(std::min<int64_t>(left, kChunkBytes));
      ok = write(file, chunk.data(), n) == static_cast<ssize_t>(n);
      left -= static_cast<int64_t>(n);
    }
    ok = ok && fsync(file) == 0;
    if (file >= 0) close(file);
    if (!ok) {
      state.SkipWithError("the write failed");
      break;
    }
  }
  unlink(target.c_str());
  state.SetBytesProcessed(state.iterations() * document.size);
}
BENCHMARK(BM_WriteSameBytesInChunks)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every block on disk: the store pages from the saved datafile, nothing of it read yet. As
// when the document is opened, the state block the save wrote is freed after the map.
void BM_SaveBlocksOnDisk(benchmark::State& state) {
  BenchDocument& document = Document();
  static const bool reopened = [&document] {
    if (!document.ok) return false;
    FileHandle file = kNoFile;
    uint32_t stateBlock = 0;
    if (!OpenFileForReading(document.datafile, &file) || !OpenBlockStore(file) ||
        !ReadFileOrderLong(&stateBlock)) {
      return false;
    }
    FreeBlock(static_cast<BlockId>(stateBlock));
    return true;
  }();
  if (!reopened) {
    state.SkipWithError("the datafile could not be opened");
    return;
  }
  Save(state);
}
BENCHMARK(BM_SaveBlocksOnDisk)->Unit(benchmark::kMillisecond)->UseRealTime();

// Copies the datafile in 1 MiB chunks to a new file, then one fsync.
void BM_CopyDatafileInChunks(benchmark::State& state) {
  BenchDocument& document = Document();
  if (!document.ok) {
    state.SkipWithError("the document could not be made");
    return;
  }
  const std::string target = PathOf("copied.bin");
  std::vector<uint8_t> chunk(kChunkBytes);
  for (auto _ : state) {
    const int from = open(document.datafile.c_str(), O_RDONLY | O_CLOEXEC);
    const int to = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = from >= 0 && to >= 0;
    while (ok) {
      const ssize_t got = read(from, chunk.data(), chunk.size());
      if (got <= 0) {
        ok = got == 0;
        break;
      }
      ok = write(to, chunk.data(), static_cast<size_t>(got)) == got;
    }
    ok = ok && fsync(to) == 0;
    if (from >= 0) close(from);
    if (to >= 0) close(to);
    if (!ok) {
      state.SkipWithError("the copy failed");
      break;
    }
  }
  unlink(target.c_str());
  state.SetBytesProcessed(state.iterations() * document.size);
}
BENCHMARK(BM_CopyDatafileInChunks)->Unit(benchmark::kMillisecond)->UseRealTime();


}  // namespace
}  // namespace korvel
