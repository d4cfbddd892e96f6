// Clean Datafile's whole-store passes (mark and sweep, the reference recount, compaction)
// over a million objects with ten properties each, against one plain pass over every cell
// and every property entry.
//
// The objects are icon objects listed under the single-case relation; each holds four
// plain values, two owned value cells, two linked objects, one weakly named object and,
// for one in ten, a raw block in place of a fifth plain value.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/object_store_for_bench.h"
#include "store/block_content.h"
#include "store/cell_constructors.h"
#include "store/damage_flags.h"
#include "store/id_lists.h"
#include "store/store_passes.h"

namespace korvel {
namespace {

// Builds one large object store and times whole-store passes over it. Store makes the store on
// first use and keeps it in a static, so the benchmarks here share the same cells and a failed
// build makes each of them skip. RunPass takes the pass as a template argument, repeats it, and
// then compares the live cell count with the one recorded at build time. A pass must therefore
// leave that count unchanged, or later benchmarks would measure a different store.
constexpr int64_t kObjects = 1000000;

struct PassStore {
  int32_t objects = 0;
  int32_t liveCells = 0;
  bool ok = false;
};

int32_t LiveCellCount() {
  int32_t live = 0;
  for (const Cell& cell : CellRecords()) live += cell.kind != static_cast<uint16_t>(CellKind::KindFree);
  return live;
}

// Gives one object its ten properties: nine in the chain below and one from the branch on i. With
// n = 8 and i = 7 the links go to objects 0 and 6, and the -2 entry names object 3. The modulo
// wraps the last objects round to the first.
bool Furnish(CellId object, int32_t i, const std::vector<CellId>& objects) {
  const auto n = static_cast<int32_t>(objects.size());
  CellId integer = kNoCell;
  CellId number = kNoCell;
  const double value = i * 0.5;
  if (!NewIntegerCell(i, &integer) || !NewNumberCell(&value, &number)) return false;
  bool ok = AddProperty(object, -5, i) && AddProperty(object, -18, i) &&
            AddProperty(object, -4, 1) && AddProperty(object, -107, i) &&
            AddProperty(object, -8, integer) && AddProperty(object, -96, number) &&
            AddProperty(object, -36, objects[static_cast<size_t>((i + 1) % n)]) &&
            AddProperty(object, -37, objects[static_cast<size_t>((i + 7) % n)]) &&
            AddProperty(object, -2, objects[static_cast<size_t>(i / 2)]);
  // Either branch adds exactly one property, so the total stays ten; of a million objects, 100,000
  // get a block of four longs.
  if (i % 10 == 0) {
    BlockId block = kNoBlock;
    ok = ok && NewBlockOfLongs(4, &block) && AddProperty(object, -15, block);
  } else {
    ok = ok && AddProperty(object, -59, i);
  }
  return ok;
}

PassStore& Store() {
  static PassStore made = [] {
    PassStore store;
    NewObjectStoreForBench();
    store.objects = static_cast<int32_t>(bench::ScaledCount(kObjects, 8));
    std::vector<CellId> objects(static_cast<size_t>(store.objects));
    // Every object cell must exist before the first Furnish call, because that links object i to
    // objects i + 1 and i + 7.
    for (CellId& object : objects) {
      if (!NewObjectCell(&object)) return store;
      SetCellKind(object, CellKind::KindIconObject);
      SetCellSubtype(object, 25);
    }
    BlockId roots = kNoBlock;
    if (!NewBlockOfLongs(store.objects, &roots)) return store;
    for (int32_t i = 0; i < store.objects; ++i) {
      if (!WriteBlockLong(roots, i, objects[static_cast<size_t>(i)]) ||
          !Furnish(objects[static_cast<size_t>(i)], i, objects)) {
        return store;
      }
    }
    if (!AddProperty(SingleCaseRelation(), -105, roots)) return store;
    store.liveCells = LiveCellCount();
    // Each object accounts for three cells, itself and its integer and number cells, and two more
    // cells live in the store: a million objects give 3,000,002. Any early return above leaves ok
    // false.
    store.ok = store.liveCells == 3 * store.objects + 2;
    return store;
  }();
  return made;
}

template <bool (*Pass)()>
void RunPass(benchmark::State& state) {
  const PassStore& store = Store();
  if (!store.ok) {
    state.SkipWithError("the store could not be made");
    return;
  }
  for (auto _ : state) {
    // Cleared before each pass, so flags read after the loop come from the last pass alone.
    ClearDamageFlags();
    if (!Pass()) {
      state.SkipWithError("the pass refused to run");
      return;
    }
  }
  if (LiveCellCount() != store.liveCells) state.SkipWithError("the pass changed what lives");
  state.SetItemsProcessed(state.iterations() * store.objects);
}

void BM_MarkAndSweepAMillionObjects(benchmark::State& state) { RunPass<FindStoreOrphans>(state); }
BENCHMARK(BM_MarkAndSweepAMillionObjects)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RecountAMillionObjects(benchmark::State& state) {
  RunPass<RecountStoreReferences>(state);
  if (GetDamageFlags().damaged) state.SkipWithError("a sound recount changed a count");
}
BENCHMARK(BM_RecountAMillionObjects)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CompactAMillionObjects(benchmark::State& state) { RunPass<CompactStore>(state); }
BENCHMARK(BM_CompactAMillionObjects)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every word of every cell and entry read once.
void BM_OnePlainPassOverEveryCellAndEntry(benchmark::State& state) {
  const PassStore& store = Store();
  if (!store.ok) {
    state.SkipWithError("the store could not be made");
    return;
  }
  for (auto _ : state) {
    // The sum needs 64 bits: the plain values 0 to 999,999 under one key already add up to
    // 499,999,500,000.
    int64_t sum = 0;
    for (const Cell& cell : CellRecords()) sum += cell.kind + cell.refCount + cell.fcar + cell.fcdr;
    for (const PropertyEntry& entry : PropertyEntryRecords()) sum += entry.key + entry.next + entry.value;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * store.objects);
}
BENCHMARK(BM_OnePlainPassOverEveryCellAndEntry)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace korvel
