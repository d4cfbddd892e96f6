// A change of one relation's case flags told to 1,000 open windows of mixed kinds, none of
// which shows that relation (NotifyCaseFlagChange: each window object's kind is looked up
// in the switchboard and its reaction run, then the colour palette is told), against a
// plain loop that reads each window object's kind and its relation (-46), what the
// displays' reaction reads before it gives up. Goal: at most twice the plain loop.
//
// The displays' rows (18, 19, 23, 24, 27, 29) are filled with that early test, as their
// shared reaction begins; the other kinds keep the switchboard's rows.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/object_store_for_bench.h"
#include "bench/windows_for_bench.h"
#include "platform/kind_switchboard.h"
#include "platform/main_window.h"
#include "platform/window_manager.h"
#include "store/block_content.h"
#include "store/callback_context.h"
#include "store/case_flags.h"
#include "store/object_kinds.h"
#include "store/property_keys.h"
#include "store/property_table.h"

namespace korvel {
namespace {

const int32_t kWindows = bench::ScaledCount32(1000, 2);
constexpr PropertyKey kWindowRelationKey = -46;
constexpr uint16_t kKinds[] = {18, 19, 20, 22, 23, 24, 25, 26, 27, 29, 13, 31};
constexpr uint16_t kDisplayKinds[] = {18, 19, 23, 24, 27, 29};

int64_t shown = 0;

// The displays' reaction up to its first test: the window's relation is not the changed one.
void DisplayRelationTest(CellId window) {
  const auto* record = CallbackRecord<CaseFlagChangeRecord>(CallbackRecordKind::CaseFlagChange);
  int32_t relation = kNoCell;
  if (record != nullptr && GetProperty(window, kWindowRelationKey, &relation) &&
      relation == record->relation) {
    ++shown;
  }
}

struct Windows {
  std::vector<CellId> objects;
  CellId changed = kNoCell;
  BlockId states = kNoBlock;
  int32_t count = 0;
};

bool OpenWindows(Windows* windows) {
  if (!NewObjectStoreForBench()) return false;
  CreateMainWindow();
  if (!InitWindowManager()) return false;
  CellId other = kNoCell;
  if (!NewRelationCell(10, &windows->changed) || !NewRelationCell(10, &other)) return false;
  if (!OpenCaseFlagsForChange(windows->changed, &windows->states, &windows->count)) return false;
  for (uint16_t kind : kDisplayKinds) Switchboard().caseFlagsChanged.Fill(kind, DisplayRelationTest);
  std::vector<uint8_t> state(64);
  for (int32_t i = 0; i < kWindows; ++i) {
    const uint16_t kind = kKinds[static_cast<size_t>(i) % std::size(kKinds)];
    state[0] = static_cast<uint8_t>(kind);
    CellId object = kNoCell;
    const BlockId block = BlockOfBytes(state.data(), state.size());
    if (block == kNoBlock || !NewIconObjectCell(kind, &object) ||
        !AddProperty(object, kWindowStateKey, block) ||
        !AddProperty(object, kWindowRelationKey, RetainCellId(other)) ||
        !OpenWindowForBench(object, kind)) {
      return false;
    }
    windows->objects.push_back(object);
  }
  return true;
}

void BM_NotifyCaseFlagChangeOverOpenWindows(benchmark::State& state) {
  Windows windows;
  if (!OpenWindows(&windows)) {
    state.SkipWithError("the windows could not be made");
    return;
  }
  for (auto _ : state) {
    NotifyCaseFlagChange(windows.changed, kColourFlags, windows.states, windows.count);
    benchmark::DoNotOptimize(shown);
  }
  if (shown != 0) state.SkipWithError("a window showed the changed relation");
  state.SetItemsProcessed(state.iterations() * kWindows);
  FreeObjectStoreForBench();
}

void BM_ReadEachWindowsKindAndRelation(benchmark::State& state) {
  Windows windows;
  if (!OpenWindows(&windows)) {
    state.SkipWithError("the windows could not be made");
    return;
  }
  for (auto _ : state) {
    int64_t matches = 0;
    for (CellId object : windows.objects) {
      int32_t relation = kNoCell;
      const uint16_t kind = WindowKindOfObject(object);
      if (GetProperty(object, kWindowRelationKey, &relation) && relation == windows.changed) {
        matches += kind;
      }
    }
    benchmark::DoNotOptimize(matches);
  }
  state.SetItemsProcessed(state.iterations() * kWindows);
  FreeObjectStoreForBench();
}

BENCHMARK(BM_NotifyCaseFlagChangeOverOpenWindows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadEachWindowsKindAndRelation)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvel
