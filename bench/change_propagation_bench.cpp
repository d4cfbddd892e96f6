// One change propagated to 100,000 dependents, as a chain (each derived from the one
// before) and as a fan (all derived from one variable); and the recording of those links.
// Every dependent keeps a cached value, which its handler flushes.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_scale.h"
#include "bench/object_store_for_bench.h"
#include "store/cell_constructors.h"
#include "store/change_propagation.h"
#include "store/dependency_links.h"
#include "store/evaluation_context.h"
#include "store/link_table.h"
#include "store/property_table.h"

namespace {

using korvel::CellId;

const int32_t kDependents = korvel::bench::ScaledCount32(100000);

// A new object store with the source and its dependents, each with a cached value and no
// links yet; false when something could not be made.
bool MakeObjects(std::vector<CellId>* objects) {
  if (!korvel::NewObjectStoreForBench()) return false;
  objects->assign(static_cast<size_t>(kDependents) + 1, korvel::kNoCell);
  for (CellId& object : *objects) {
    const double value = 1;
    CellId cached = korvel::kNoCell;
    if (!korvel::NewObjectCell(&object) || !korvel::NewNumberCell(&value, &cached) ||
        !korvel::AddProperty(object, korvel::kCachedDataKey, cached)) {
      return false;
    }
  }
  return true;
}

constexpr const char* kNoObjects = "the objects could not be made";

// Dependent i computes its data from dependent i - 1 (a chain) or from the source (a fan).
void RecordLinks(const std::vector<CellId>& objects, bool chain) {
  for (size_t i = 1; i < objects.size(); ++i) {
    korvel::EvaluationContextScope computing(objects[i], korvel::kDataContextKey);
    korvel::RecordValueDependency(chain ? objects[i - 1] : objects[0]);
  }
}

void BM_PropagateOneChange(benchmark::State& state, bool chain) {
  std::vector<CellId> objects;
  for (auto _ : state) {
    state.PauseTiming();
    if (!MakeObjects(&objects)) {
      state.SkipWithError(kNoObjects);
      break;
    }
    RecordLinks(objects, chain);
    state.ResumeTiming();
    korvel::PropagateValueChange(objects[0]);
    state.PauseTiming();
    const bool reachedAll = korvel::GetDependencyLinkState().handlerRuns ==
                            static_cast<uint64_t>(kDependents);
    korvel::FreeObjectStoreForBench();
    if (!reachedAll) {
      state.SkipWithError("not every dependent was reached once");
      break;
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kDependents);
}
BENCHMARK_CAPTURE(BM_PropagateOneChange, Chain, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PropagateOneChange, Fan, false)->Unit(benchmark::kMillisecond);

void BM_RecordLinks(benchmark::State& state, bool chain) {
  std::vector<CellId> objects;
  for (auto _ : state) {
    state.PauseTiming();
    if (!MakeObjects(&objects)) {
      state.SkipWithError(kNoObjects);
      break;
    }
    state.ResumeTiming();
    RecordLinks(objects, chain);
    state.PauseTiming();
    korvel::FreeObjectStoreForBench();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kDependents);
}
BENCHMARK_CAPTURE(BM_RecordLinks, Chain, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RecordLinks, Fan, false)->Unit(benchmark::kMillisecond);

}  // namespace
