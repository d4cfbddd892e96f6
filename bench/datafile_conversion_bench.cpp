// Opening a version-46 datafile of the other platform holding 100,000 variable windows, which
// converts every window's state block, against opening its twin in the current layout and
// reading each state block once. The two files are written at set-up in the layout that
// store/testdata/conversion/make_conversion_datafiles.py writes (its variable windows, its
// tables, its desktop and state block); the conversion dialog is answered Convert with Verify
// off, so that what is timed is the open and the conversion. Before the timing, the converted
// file's state blocks are checked against the twin's, which hold the current bytes of the same
// states.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/object_store_for_bench.h"
#include "foundation/error_state.h"
#include "foundation/file_system.h"
#include "os/system.h"
#include "platform/dialog_templates.h"
#include "platform/main_window.h"
#include "platform/window_manager.h"
#include "store/block_content.h"
#include "store/document.h"
#include "store/property_table.h"

namespace korvel {
namespace {

constexpr int64_t kWindows = 100000;
constexpr int16_t kConvert = 1;
constexpr int16_t kVerifyBox = 7;

// Big-endian (the other platform) or little-endian words of one file.
struct Bytes {
  bool big = false;
  std::vector<uint8_t> data;
  void Put(uint32_t value, int width, bool bigEndian) {
    for (int i = 0; i < width; ++i) {
      const int shift = bigEndian ? 8 * (width - 1 - i) : 8 * i;
      data.push_back(static_cast<uint8_t>(value >> shift));
    }
  }
  void Word(int32_t value) { Put(static_cast<uint32_t>(value), 2, big); }
  void Long(int32_t value) { Put(static_cast<uint32_t>(value), 4, big); }
  void Pad(size_t count) { data.insert(data.end(), count, 0); }
};

// A variable window's state: W, Rect, W, B, B, L, L, L; longs at even offsets in the other
// platform's layout, at multiples of 4 in the current one.
void VariableState(Bytes* out, int32_t i) {
  out->Word(25);
  for (int32_t v : {10 + i % 100, 20, 110, 220}) out->Word(v);
  out->Word(7);
  out->data.push_back(1);
  out->data.push_back(0);
  if (!out->big) out->Pad(2);
  out->Long(1000 + i);
  out->Long(-1);
  out->Long(i);
}

// The document state block: role 11 the desktop, the desktop rectangle and its flag, no
// windows to reopen, no constants.
void StateBlock(Bytes* out, int32_t desktop) {
  Bytes block{out->big, {}};
  block.Word(11);
  block.Pad(2);
  block.Long(desktop);
  block.Word(-1);
  block.Pad(2);
  for (int32_t v : {0, 0, 480, 640}) block.Word(v);
  block.Word(0);
  block.Pad(2);
  block.Long(0);
  block.Word(-1);
  out->data.insert(out->data.end(), block.data.begin(), block.data.end());
}

std::vector<uint8_t> WindowsFile(int64_t windows, bool otherPlatform) {
  Bytes file{otherPlatform, {}};
  file.Pad(4);
  std::vector<uint32_t> ends;
  for (int64_t i = 0; i < windows; ++i) {
    VariableState(&file, static_cast<int32_t>(i));
    ends.push_back(static_cast<uint32_t>(file.data.size()));
  }
  const auto count = static_cast<int32_t>(windows);
  // The desktop is the last cell, the state block the last block.
  const int32_t desktop = count + 2;
  StateBlock(&file, desktop);
  ends.push_back(static_cast<uint32_t>(file.data.size()));
  const auto map = static_cast<uint32_t>(file.data.size());
  for (int i = 0; i < 4; ++i) file.data[static_cast<size_t>(i)] = static_cast<uint8_t>(map >> (24 - 8 * i));
  for (int i = 0; i < 3; ++i) file.Put(0, 4, true);
  file.Put(2, 4, true);
  file.Put(16, 4, true);
  file.Long(46);
  file.Pad(8);
  file.data.push_back(otherPlatform ? 0 : 1);
  file.Pad(3);
  file.Long(count + 1);
  file.Long(static_cast<int32_t>(map));
  file.Long(count + 1);
  for (int32_t i = 0; i <= count; ++i) file.Long(i);
  for (uint32_t end : ends) file.Long(static_cast<int32_t>(end));
  file.Long(count);  // the state block
  // Cells: the error cell, the single-case relation, the windows, then the desktop.
  file.Long(count + 3);
  auto cellHead = [&](int kind) {
    file.Put(static_cast<uint32_t>(kind), 2, otherPlatform);
    file.Put(1, 2, otherPlatform);
  };
  cellHead(9);
  file.Pad(12);
  cellHead(13);
  file.Long(-1);
  file.Long(1);
  file.Long(0);
  for (int32_t i = 0; i < count; ++i) {
    cellHead(61);
    file.Long(i);
    file.Long(-1);
    file.Word(25);
    file.Pad(2);
  }
  cellHead(61);
  file.Long(-1);
  file.Long(-1);
  file.Word(10);
  file.Pad(2);
  file.Long(-1);
  file.Long(0);
  file.Long(-1);
  file.Long(1);
  // Properties: each window's -28, ten bytes an entry on the other platform.
  file.Long(count);
  file.Long(-1);
  for (int32_t i = 0; i < count; ++i) {
    file.Word(-28);
    if (!otherPlatform) file.Pad(2);
    file.Long(-1);
    file.Long(i);
  }
  for (int32_t word : {0, -1, 0, 0}) file.Long(word);  // no names
  file.Long(0);
  file.Long(-1);  // no links
  return file.data;
}

struct Fixture {
  std::string folder;
  std::string converted;
  std::string current;
  int64_t windows = 0;
};

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && written;
}

const Fixture* Files() {
  static Fixture fixture;
  static bool made = false;
  static bool ok = false;
  if (!made) {
    made = true;
    fixture.windows = bench::ScaledCount(kWindows);
    std::string temporary = os::TemporaryFolder();
    if (!temporary.empty() && temporary.back() != '/') temporary += '/';
    fixture.converted = temporary + "korvel_conversion_bench_46f.kvl";
    fixture.current = temporary + "korvel_conversion_bench_46.kvl";
    ok = WriteFile(fixture.converted, WindowsFile(fixture.windows, true)) &&
         WriteFile(fixture.current, WindowsFile(fixture.windows, false));
  }
  return ok ? &fixture : nullptr;
}

bool OpenAsDocument(const std::string& path) {
  FileHandle file = kNoFile;
  return OpenFileForReading(path, &file) && OpenDatafileAsDocument(file, false);
}

int64_t ReadEveryStateBlock() {
  int64_t bytes = 0;
  std::vector<uint8_t> buffer;
  for (CellId id = 0; id < GetCellSpaceState().cellCount; ++id) {
    int32_t block = kNoBlock;
    if (!IsObjectCell(id) || !GetProperty(id, kWindowStateKey, &block)) continue;
    buffer.resize(static_cast<size_t>(BlockSize(block)));
    if (ReadBlockBytes(buffer, block, 0, static_cast<int32_t>(buffer.size()))) {
      bytes += static_cast<int64_t>(buffer.size());
    }
  }
  return bytes;
}

// Every window's state block of the opened document, in cell order.
std::vector<std::vector<uint8_t>> StateBlocks() {
  std::vector<std::vector<uint8_t>> blocks;
  for (CellId id = 0; id < GetCellSpaceState().cellCount; ++id) {
    int32_t block = kNoBlock;
    if (!IsObjectCell(id) || !GetProperty(id, kWindowStateKey, &block)) continue;
    blocks.push_back(ElementsOfBlock<uint8_t>(block));
  }
  return blocks;
}

void ScriptConvert() {
  os::Headless().Dialogs().Script(
      kConvertFileTemplate, {os::DialogAction::Click(kVerifyBox), os::DialogAction::Click(kConvert)});
}

// The states each file's open leaves, the converted one's first; empty when an open fails.
bool ConvertedStatesAreTheTwins(const Fixture& files) {
  ScriptConvert();
  if (!OpenAsDocument(files.converted)) return false;
  const std::vector<std::vector<uint8_t>> converted = StateBlocks();
  CloseDocument();
  if (!OpenAsDocument(files.current)) return false;
  const std::vector<std::vector<uint8_t>> current = StateBlocks();
  CloseDocument();
  os::Headless().Dialogs().ClearLog();
  return converted.size() == static_cast<size_t>(files.windows) && converted == current;
}

void RunOpen(benchmark::State& state, bool convert) {
  const Fixture* files = Files();
  if (files == nullptr) {
    state.SkipWithError("the datafiles could not be written");
    return;
  }
  if (!StartBlockStoreForBench()) {
    state.SkipWithError("the block store could not be made");
    return;
  }
  // The desktop opens its window with the main window's client rect.
  CreateMainWindow();
  InitWindowManager();
  ReleaseBlockStore();
  if (!ConvertedStatesAreTheTwins(*files)) {
    state.SkipWithError("the converted states are not the current twin's");
    ClearError();
    CloseScratchFile();
    return;
  }
  for (auto _ : state) {
    if (convert) ScriptConvert();
    if (!OpenAsDocument(convert ? files->converted : files->current)) {
      state.SkipWithError("the datafile did not open");
      break;
    }
    if (!convert) benchmark::DoNotOptimize(ReadEveryStateBlock());
    if (convert && !GetDocumentState().changed) {
      state.SkipWithError("the datafile was not converted");
      break;
    }
    state.PauseTiming();
    CloseDocument();
    os::Headless().Dialogs().ClearLog();
    state.ResumeTiming();
  }
  ClearError();
  CloseScratchFile();
  state.SetItemsProcessed(state.iterations() * files->windows);
}

void BM_OpenConvertingOtherPlatformWindows(benchmark::State& state) { RunOpen(state, true); }
void BM_OpenCurrentTwinReadingEachBlock(benchmark::State& state) { RunOpen(state, false); }

BENCHMARK(BM_OpenCurrentTwinReadingEachBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenConvertingOtherPlatformWindows)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvel
