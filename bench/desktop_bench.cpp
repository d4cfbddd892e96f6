// Filing icons and selecting them: 100,000 new objects filed in one folder, each selected as
// Y, all deselected, then each taken out of the folder from the last, against the same
// steps on a std::vector<int32_t> of ids with one property write per object (the holder,
// the flag word), the least any list of icons can cost. Goal: within 5 times the baseline.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/object_store_for_bench.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "store/icon_flags.h"
#include "store/id_lists.h"
#include "store/object_holders.h"
#include "store/property_table.h"

namespace {

using korvel::CellId;

constexpr const char* kNoStore = "the object store could not be made";
constexpr const char* kNoObject = "an object could not be made";
constexpr const char* kWrong = "the steps did not leave what they should";
constexpr uint16_t kVariableKind = 25;
constexpr korvel::PropertyKey kHolderKey = -2;

const int64_t kObjects = korvel::bench::ScaledCount(100000, 2);

bool MakeIcons(std::vector<CellId>* icons, CellId* folder) {
  if (!korvel::NewIconObjectCell(korvel::kFolderKind, folder)) return false;
  icons->resize(static_cast<size_t>(kObjects));
  for (CellId& icon : *icons) {
    if (!korvel::NewIconObjectCell(kVariableKind, &icon)) return false;
  }
  return true;
}

// The store, the icons and their folder; false, the run skipped, when they cannot be made.
bool StartWithIcons(benchmark::State& state, std::vector<CellId>* icons, CellId* folder) {
  if (!korvel::NewObjectStoreForBench()) {
    state.SkipWithError(kNoStore);
    return false;
  }
  if (MakeIcons(icons, folder)) return true;
  state.SkipWithError(kNoObject);
  korvel::FreeObjectStoreForBench();
  return false;
}

void BM_FileSelectDeselectAndUnlinkIcons(benchmark::State& state) {
  std::vector<CellId> icons;
  CellId folder = korvel::kNoCell;
  if (!StartWithIcons(state, &icons, &folder)) return;
  for (auto _ : state) {
    for (CellId icon : icons) korvel::MoveObjectToFolder(icon, folder);
    for (CellId icon : icons) korvel::SelectIconAsY(icon);
    const bool selected = korvel::CountSelectedIcons() == kObjects;
    korvel::DeselectAllIcons();
    for (auto at = icons.rbegin(); at != icons.rend(); ++at) {
      korvel::UnlinkObjectFromHolders(*at);
    }
    if (!selected || korvel::CountSelectedIcons() != 0 ||
        korvel::IdCountInProperty(folder, -6) != 0) {
      state.SkipWithError(kWrong);
      break;
    }
  }
  korvel::FreeObjectStoreForBench();
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_FileSelectDeselectAndUnlinkIcons)->Unit(benchmark::kMillisecond);

void BM_SameStepsOnAVectorOfIds(benchmark::State& state) {
  std::vector<CellId> icons;
  CellId folder = korvel::kNoCell;
  if (!StartWithIcons(state, &icons, &folder)) return;
  std::vector<int32_t> contents;
  std::vector<int32_t> selection;
  for (auto _ : state) {
    for (CellId icon : icons) {
      contents.push_back(icon);
      korvel::SetProperty(icon, kHolderKey, folder);
    }
    for (CellId icon : icons) {
      selection.push_back(icon);
      korvel::SetIconFlags(icon, korvel::kIconSelectedBit | korvel::kIconYRoleBit, 0);
    }
    while (!selection.empty()) {
      korvel::SetIconFlags(selection.back(), 0, korvel::kIconSelectedBit | korvel::kIconYRoleBit);
      selection.pop_back();
    }
    while (!contents.empty()) {
      korvel::RemoveProperty(contents.back(), kHolderKey);
      contents.pop_back();
    }
    benchmark::DoNotOptimize(contents.data());
  }
  korvel::FreeObjectStoreForBench();
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_SameStepsOnAVectorOfIds)->Unit(benchmark::kMillisecond);

}  // namespace
