// One change propagated to 100,000 dependents, as a chain (each derived from the one
// before) and as a fan (all derived from one variable); and the recording of those links.
// Every dependent keeps a cached value, which its handler flushes.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/object_store_for_bench.h"
#include "store/cell_constructors.h"
#include "store/change_propagation.h"
#include "store/dependency_links.h"
#include "store/evaluation_context.h"
#include "store/link_table.h"
#include "store/property_table.h"

namespace {

using korvel::CellId;

constexpr int32_t kDependents = 100000;

// The source and its dependents, each with a cached value and no links yet.
std::vector<CellId> MakeObjects() {
  std::vector<CellId> objects(kDependents + 1);
  for (CellId& object : objects) {
    korvel::NewObjectCell(&object);
    const double value = 1;
    CellId cached = korvel::kNoCell;
    korvel::NewNumberCell(&value, &cached);
    korvel::AddProperty(object, korvel::kCachedDataKey, cached);
  }
  return objects;
}

// Dependent i computes its data from dependent i - 1 (a chain) or from the source (a fan).
void RecordLinks(const std::vector<CellId>& objects, bool chain) {
  for (size_t i = 1; i < objects.size(); ++i) {
    korvel::EvaluationContextScope computing(objects[i], korvel::kDataContextKey);
    korvel::RecordValueDependency(chain ? objects[i - 1] : objects[0]);
  }
}

void BM_PropagateOneChange(benchmark::State& state, bool chain) {
  for (auto _ : state) {
    state.PauseTiming();
    korvel::NewObjectStoreForBench();
    const std::vector<CellId> objects = MakeObjects();
    RecordLinks(objects, chain);
    state.ResumeTiming();
    korvel::PropagateValueChange(objects[0]);
    state.PauseTiming();
    if (korvel::GetDependencyLinkState().handlerRuns != kDependents) {
      state.SkipWithError("not every dependent was reached once");
    }
    korvel::FreeObjectStoreForBench();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kDependents);
}
BENCHMARK_CAPTURE(BM_PropagateOneChange, Chain, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PropagateOneChange, Fan, false)->Unit(benchmark::kMillisecond);

void BM_RecordLinks(benchmark::State& state, bool chain) {
  for (auto _ : state) {
    state.PauseTiming();
    korvel::NewObjectStoreForBench();
    const std::vector<CellId> objects = MakeObjects();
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
