// Emptying the trash: a folder in it holding 10,000 variables, each used by a derived
// variable in the same folder, discarded with Empty Trash (every user first, each object
// unlinked from its folder and its properties released), against releasing the same cells
// directly (each cell released, its properties with it), the least the objects can cost to
// go. Goal: within 10 times the baseline.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/object_store_for_bench.h"
#include "desktop/folder_windows.h"
#include "desktop/trash.h"
#include "foundation/error_state.h"
#include "store/id_lists.h"
#include "store/object_references.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/role_slots.h"

namespace {

using korvel::CellId;

constexpr const char* kNoStore = "the object store could not be made";
constexpr const char* kNoObject = "an object could not be made";
constexpr const char* kWrong = "the trash was not emptied";
constexpr uint16_t kVariableKind = 25;
constexpr uint16_t kDerivedKind = 14;

const int64_t kVariables = korvel::bench::ScaledCount(10000, 2);

struct TrashFixture {
  CellId desktop = korvel::kNoCell;
  CellId trash = korvel::kNoCell;
  std::vector<CellId> objects;  // the folder, then each variable and its derived variable
};

bool NewIcon(uint16_t kind, CellId* out) {
  if (!korvel::NewIconObjectCell(kind, out)) return false;
  korvel::RemoveFromDiscardQueue(*out);
  return true;
}

// The desktop with the trash on it, and in the trash the folder of variables.
bool MakeTrash(TrashFixture* fixture) {
  fixture->objects.clear();
  if (!NewIcon(korvel::kDesktopKind, &fixture->desktop) ||
      !NewIcon(korvel::kFolderKind, &fixture->trash)) {
    return false;
  }
  korvel::SetRoleObject(korvel::kRootFolderRole, fixture->desktop);
  korvel::SetRoleObject(korvel::kTrashRole, fixture->trash);
  korvel::MoveObjectToFolder(fixture->trash, fixture->desktop);
  CellId folder = korvel::kNoCell;
  if (!NewIcon(korvel::kFolderKind, &folder)) return false;
  korvel::MoveObjectToFolder(folder, fixture->trash);
  fixture->objects.push_back(folder);
  for (int64_t i = 0; i < kVariables; ++i) {
    CellId variable = korvel::kNoCell;
    CellId derived = korvel::kNoCell;
    if (!NewIcon(kVariableKind, &variable) || !NewIcon(kDerivedKind, &derived) ||
        !korvel::LinkReference(derived, variable, korvel::kFirstArgumentKey)) {
      return false;
    }
    korvel::MoveObjectToFolder(variable, folder);
    korvel::MoveObjectToFolder(derived, folder);
    fixture->objects.push_back(variable);
    fixture->objects.push_back(derived);
  }
  return !korvel::ErrorPending();
}

// Each iteration makes a fresh trash untimed, then times the step, which answers whether
// everything went.
void TimeOnFreshTrash(benchmark::State& state, bool (*step)(const TrashFixture& fixture)) {
  if (!korvel::NewObjectStoreForBench()) {
    state.SkipWithError(kNoStore);
    return;
  }
  TrashFixture fixture;
  for (auto _ : state) {
    state.PauseTiming();
    const bool made = MakeTrash(&fixture);
    state.ResumeTiming();
    if (!made) {
      state.SkipWithError(kNoObject);
      break;
    }
    if (!step(fixture)) {
      state.SkipWithError(kWrong);
      break;
    }
  }
  korvel::FreeObjectStoreForBench();
  state.SetItemsProcessed(state.iterations() * kVariables * 2);
}

bool EmptyTheTrash(const TrashFixture& fixture) {
  korvel::EmptyTrash();
  return !korvel::ErrorPending() && korvel::IdCountInProperty(fixture.trash, -6) == 0 &&
         !korvel::IsObjectCell(fixture.objects.back());
}

// Each cell released until it goes (its properties with it); a variable's count includes
// its derived variable's reference.
bool ReleaseDirectly(const TrashFixture& fixture) {
  for (auto at = fixture.objects.rbegin(); at != fixture.objects.rend(); ++at) {
    for (int32_t held = 0; held < 4 && korvel::IsLiveCell(*at); ++held) korvel::ReleaseCell(*at);
  }
  korvel::RemoveProperty(fixture.trash, korvel::kFolderContentsKey);
  return !korvel::IsObjectCell(fixture.objects.back());
}

void BM_EmptyTrashOfUsedVariables(benchmark::State& state) {
  TimeOnFreshTrash(state, EmptyTheTrash);
}
BENCHMARK(BM_EmptyTrashOfUsedVariables)->Unit(benchmark::kMillisecond);

void BM_ReleaseTheSameCellsDirectly(benchmark::State& state) {
  TimeOnFreshTrash(state, ReleaseDirectly);
}
BENCHMARK(BM_ReleaseTheSameCellsDirectly)->Unit(benchmark::kMillisecond);

}  // namespace
