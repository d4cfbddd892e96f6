// Running a routine inside 10,000 closed window objects that reads one byte of each one's
// 376-byte state block (an XY plot's), against reading and writing each block directly: the
// cost of entering and leaving a window and of its cached state block, which is written
// back when the next object's block is asked for (goal: at most 1.5 times the direct
// reads and writes). Also opening 1,000 window records, and finding a window object over
// 1,000 open windows (the predicate accepts none, so every window is visited).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/object_store_for_bench.h"
#include "bench/windows_for_bench.h"
#include "platform/main_window.h"
#include "platform/window_manager.h"
#include "platform/window_regions.h"
#include "platform/window_walks.h"
#include "store/block_content.h"
#include "store/current_window.h"
#include "store/property_keys.h"
#include "store/property_table.h"

namespace korvel {
namespace {

constexpr int32_t kStateBytes = 376;
constexpr uint16_t kXYPlotKind = 22;
const int32_t kClosedWindows = bench::ScaledCount32(10000);
const int32_t kOpenWindows = bench::ScaledCount32(1000, 2);

constexpr const char* kNoStore = "the object store could not be made";

// The window objects, each with its state block; false when one cannot be made.
bool MakeWindowObjects(int32_t count, std::vector<CellId>* objects, std::vector<BlockId>* blocks) {
  if (!NewObjectStoreForBench()) return false;
  CreateMainWindow();
  if (!InitWindowManager()) return false;
  std::vector<uint8_t> state(kStateBytes);
  state[0] = kXYPlotKind;
  objects->clear();
  blocks->clear();
  for (int32_t i = 0; i < count; ++i) {
    state[5] = static_cast<uint8_t>(i);
    CellId object = kNoCell;
    const BlockId block = BlockOfBytes(state.data(), state.size());
    if (block == kNoBlock || !NewIconObjectCell(kXYPlotKind, &object) ||
        !AddProperty(object, kWindowStateKey, block)) {
      return false;
    }
    objects->push_back(object);
    blocks->push_back(block);
  }
  return true;
}

int64_t byteSum = 0;
void ReadStateByte(int32_t offset) { byteSum += GetCurrentWindowState()[static_cast<size_t>(offset)]; }

void BM_CallInClosedWindowObjects(benchmark::State& state) {
  std::vector<CellId> objects;
  std::vector<BlockId> blocks;
  if (!MakeWindowObjects(kClosedWindows, &objects, &blocks)) {
    state.SkipWithError(kNoStore);
    return;
  }
  for (auto _ : state) {
    byteSum = 0;
    for (CellId object : objects) CallInObjectWindow(object, 5, ReadStateByte);
    FlushWindowStateCache();
    benchmark::DoNotOptimize(byteSum);
  }
  state.SetItemsProcessed(state.iterations() * kClosedWindows);
  FreeObjectStoreForBench();
}

// What entering each window stands for: the block read into a buffer and written back.
void BM_ReadAndWriteEachStateBlock(benchmark::State& state) {
  std::vector<CellId> objects;
  std::vector<BlockId> blocks;
  if (!MakeWindowObjects(kClosedWindows, &objects, &blocks)) {
    state.SkipWithError(kNoStore);
    return;
  }
  std::vector<uint8_t> buffer(kStateBytes);
  for (auto _ : state) {
    int64_t sum = 0;
    for (BlockId block : blocks) {
      ReadBlockBytes(buffer, block, 0, kStateBytes);
      sum += buffer[5];
      WriteBlockBytes(buffer, block, 0, kStateBytes);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kClosedWindows);
  FreeObjectStoreForBench();
}

bool OpenWindow(CellId object) { return OpenWindowForBench(object, kXYPlotKind); }

void CloseWindows(const std::vector<CellId>& objects) {
  for (CellId object : objects) {
    WindowRecordId record = kNoWindowRecord;
    if (!GetObjectWindowRecord(object, &record)) continue;
    RemoveRuntimeAttribute(object, kOpenWindowAttribute);
    FreeOpenWindowRecord(record);
  }
}

void BM_OpenWindowRecords(benchmark::State& state) {
  std::vector<CellId> objects;
  std::vector<BlockId> blocks;
  if (!MakeWindowObjects(kOpenWindows, &objects, &blocks)) {
    state.SkipWithError(kNoStore);
    return;
  }
  for (auto _ : state) {
    for (CellId object : objects) {
      if (!OpenWindow(object)) {
        state.SkipWithError("a window record could not be made");
        break;
      }
    }
    state.PauseTiming();
    CloseWindows(objects);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kOpenWindows);
  FreeObjectStoreForBench();
}

bool IsNoWindow(CellId /*object*/) { return false; }

void BM_FindWindowObjectOverOpenWindows(benchmark::State& state) {
  std::vector<CellId> objects;
  std::vector<BlockId> blocks;
  if (!MakeWindowObjects(kOpenWindows, &objects, &blocks)) {
    state.SkipWithError(kNoStore);
    return;
  }
  for (CellId object : objects) {
    if (!OpenWindow(object)) {
      state.SkipWithError("a window record could not be made");
      return;
    }
  }
  for (auto _ : state) {
    CellId found = kNoCell;
    benchmark::DoNotOptimize(FindWindowObject(IsNoWindow, &found));
  }
  state.SetItemsProcessed(state.iterations() * kOpenWindows);
  CloseWindows(objects);
  FreeObjectStoreForBench();
}

BENCHMARK(BM_CallInClosedWindowObjects)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadAndWriteEachStateBlock)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenWindowRecords)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindWindowObjectOverOpenWindows)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvel
