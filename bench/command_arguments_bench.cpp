// Gathering a command's arguments: a selected relation folder of 100,000 variables, each
// visited once and taken into the Y list, the lists then emptied, against one walk of the
// folder's contents list (-6), the least any gathering can cost. Goal: within 3 times the
// baseline.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/object_store_for_bench.h"
#include "desktop/command_arguments.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "store/id_lists.h"
#include "store/property_keys.h"

namespace {

using korvel::CellId;

constexpr const char* kNoStore = "the object store could not be made";
constexpr const char* kNoObject = "an object could not be made";
constexpr const char* kWrong = "the gathering did not find every variable";
constexpr uint16_t kVariableKind = 25;

const int64_t kVariables = korvel::bench::ScaledCount(100000, 2);

// The store and a folder of the variables, selected as Y; false, the run skipped, when they
// cannot be made.
bool StartWithSelectedFolder(benchmark::State& state, CellId* folder) {
  if (!korvel::NewObjectStoreForBench()) {
    state.SkipWithError(kNoStore);
    return false;
  }
  bool made = korvel::NewIconObjectCell(korvel::kFolderKind, folder);
  for (int64_t i = 0; made && i < kVariables; ++i) {
    CellId variable = korvel::kNoCell;
    made = korvel::NewIconObjectCell(kVariableKind, &variable) &&
           korvel::AddIdToProperty(*folder, korvel::kFolderContentsKey, variable);
  }
  if (!made) {
    state.SkipWithError(kNoObject);
    korvel::FreeObjectStoreForBench();
    return false;
  }
  korvel::SelectIconAsY(*folder);
  return true;
}

void BM_CollectCommandArgumentsOfARelation(benchmark::State& state) {
  CellId folder = korvel::kNoCell;
  if (!StartWithSelectedFolder(state, &folder)) return;
  for (auto _ : state) {
    const bool collected = korvel::CollectCommandArguments(0);
    const int32_t count = korvel::CountArgumentList(korvel::GetCommandArgumentLists().yList);
    korvel::ClearArgumentLists();
    if (!collected || count != kVariables) {
      state.SkipWithError(kWrong);
      break;
    }
  }
  korvel::DeselectAllIcons();
  korvel::FreeObjectStoreForBench();
  state.SetItemsProcessed(state.iterations() * kVariables);
}
BENCHMARK(BM_CollectCommandArgumentsOfARelation)->Unit(benchmark::kMillisecond);

void BM_OneWalkOfTheContentsList(benchmark::State& state) {
  CellId folder = korvel::kNoCell;
  if (!StartWithSelectedFolder(state, &folder)) return;
  for (auto _ : state) {
    const std::vector<int32_t> ids = korvel::IdsInProperty(folder, korvel::kFolderContentsKey);
    int64_t sum = 0;
    for (const int32_t id : ids) sum += id;
    benchmark::DoNotOptimize(sum);
    if (static_cast<int64_t>(ids.size()) != kVariables) {
      state.SkipWithError(kWrong);
      break;
    }
  }
  korvel::DeselectAllIcons();
  korvel::FreeObjectStoreForBench();
  state.SetItemsProcessed(state.iterations() * kVariables);
}
BENCHMARK(BM_OneWalkOfTheContentsList)->Unit(benchmark::kMillisecond);

}  // namespace
