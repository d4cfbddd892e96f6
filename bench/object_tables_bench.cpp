// Loading the cell, property, name and link tables of a datafile of 10 million cells (two
// million of them objects with a property each), against read() of the same bytes into one
// fresh buffer of their size. Both put every byte into memory new to the process, so the kernel
// faults every page in for each; what loading adds is its pass over the cells (the runtime
// words) and the entries (the free list). The file is read once first, so that both run
// from a warm page cache.

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_scale.h"
#include "startup/module_lists.h"
#include "foundation/scratch_file.h"
#include "os/backend.h"
#include "os/headless/headless.h"
#include "os/system.h"
#include "store/block_area_writer.h"
#include "store/block_maps.h"
#include "store/block_store.h"
#include "store/cell_space.h"
#include "store/datafile_format.h"
#include "store/datafile_readers.h"
#include "store/link_table.h"
#include "store/property_table.h"
#include "store/store_passes.h"

namespace korvel {
namespace {

constexpr int64_t kCells = 10000000;
constexpr int32_t kObjectEvery = 5;

struct TablesFile {
  std::string path;
  int file = -1;
  int64_t tablesStart = 0;
  int64_t tablesBytes = 0;
  int32_t cells = 0;
  bool ok = false;
};

void RemoveTablesFile();

void Append(std::vector<uint8_t>* bytes, const void* data, size_t size) {
  const auto* from = static_cast<const uint8_t*>(data);
  bytes->insert(bytes->end(), from, from + size);
}

void AppendLong(std::vector<uint8_t>* bytes, int32_t value) { Append(bytes, &value, 4); }

// The tables as a current file lays them out: error cell, single-case relation, then
// integers and objects, each object with one property; no names and no links.
std::vector<uint8_t> TableBytes(int32_t cells) {
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(cells) * 18 + 64);
  AppendLong(&bytes, cells);
  int32_t entries = 0;
  for (int32_t id = 0; id < cells; ++id) {
    Cell cell{static_cast<uint16_t>(CellKind::KindInteger), 1, id, 0, 0};
    if (id == 0) cell = Cell{static_cast<uint16_t>(CellKind::KindError), 1, -1, -1, -1};
    if (id == 1) cell = Cell{static_cast<uint16_t>(CellKind::KindRelation), 1, -1, 1, 0};
    if (id > 1 && id % kObjectEvery == 0) {
      cell = Cell{static_cast<uint16_t>(CellKind::KindObject), 1, entries++, 0x77, 0};
    }
    Append(&bytes, &cell, sizeof(cell));
  }
  for (int32_t word : {-1, 0, -1, 1}) AppendLong(&bytes, word);
  AppendLong(&bytes, entries);
  AppendLong(&bytes, -1);
  for (int32_t i = 0; i < entries; ++i) {
    const PropertyEntry entry{-18, 0, -1, i};
    Append(&bytes, &entry, sizeof(entry));
  }
  for (int32_t word : {0, -1, 0, 0}) AppendLong(&bytes, word);
  AppendLong(&bytes, 0);
  AppendLong(&bytes, -1);
  return bytes;
}

TablesFile& File() {
  static TablesFile made = [] {
    TablesFile file;
    os::UseBackend(os::MakeHeadlessBackend());
    ResetModuleStates();
    InitRuntimeServices();
    if (!CreateScratchFile() || !NewEmptyBlockStore()) return file;
    file.cells = static_cast<int32_t>(bench::ScaledCount(kCells, 2 * kObjectEvery));
    file.path = os::TemporaryFolder() + "korvel-tables-bench-" + std::to_string(getpid()) + ".kvl";
    file.file = open(file.path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    WrittenBlockArea written;
    const int32_t stateBlock = -1;
    if (file.file < 0 || !WriteBlockAreaAndMap(file.file, &written) ||
        write(file.file, &stateBlock, 4) != 4) {
      return file;
    }
    file.tablesStart = lseek(file.file, 0, SEEK_CUR);
    const std::vector<uint8_t> tables = TableBytes(file.cells);
    if (write(file.file, tables.data(), tables.size()) != static_cast<ssize_t>(tables.size())) {
      return file;
    }
    file.tablesBytes = static_cast<int64_t>(tables.size());
    std::vector<uint8_t> warm(static_cast<size_t>(file.tablesBytes));
    file.ok = pread(file.file, warm.data(), warm.size(), file.tablesStart) ==
              static_cast<ssize_t>(warm.size());
    return file;
  }();
  // Registered once the file is made, so that it runs before the record is destroyed.
  static const bool removedAtExit = std::atexit(RemoveTablesFile) == 0;
  static_cast<void>(removedAtExit);
  return made;
}

void RemoveTablesFile() {
  if (!File().path.empty()) unlink(File().path.c_str());
}

bool LoadTables(const TablesFile& file) {
  SetDatafileReadFile(file.file);
  SetCurrentDatafileVersion();
  return SetFilePosition(file.file, file.tablesStart) && LoadObjectTables() &&
         GetCellSpaceState().cellCount == file.cells &&
         GetCellFcdr(kObjectEvery) == -1;
}

void BM_LoadTheTablesOfTenMillionCells(benchmark::State& state) {
  TablesFile& file = File();
  if (!file.ok) {
    state.SkipWithError("the datafile could not be made");
    return;
  }
  for (auto _ : state) {
    if (!LoadTables(file)) {
      state.SkipWithError("the tables did not load");
      return;
    }
    state.PauseTiming();
    FreeObjectTables();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * file.tablesBytes);
}
BENCHMARK(BM_LoadTheTablesOfTenMillionCells)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadTheSameBytesIntoAFreshBuffer(benchmark::State& state) {
  TablesFile& file = File();
  if (!file.ok) {
    state.SkipWithError("the datafile could not be made");
    return;
  }
  const auto size = static_cast<size_t>(file.tablesBytes);
  for (auto _ : state) {
    std::unique_ptr<uint8_t, decltype(&std::free)> buffer(static_cast<uint8_t*>(std::malloc(size)),
                                                          &std::free);
    if (buffer == nullptr ||
        pread(file.file, buffer.get(), size, file.tablesStart) != static_cast<ssize_t>(size)) {
      state.SkipWithError("the bytes could not be read");
      return;
    }
    benchmark::DoNotOptimize(buffer.get());
    state.PauseTiming();
    std::free(buffer.release());
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * file.tablesBytes);
}
BENCHMARK(BM_ReadTheSameBytesIntoAFreshBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace korvel
