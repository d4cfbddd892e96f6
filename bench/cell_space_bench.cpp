// The costs of the object store's commonest work: making and releasing value cells, and
// setting and reading the properties of many objects.

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/object_store_for_bench.h"
#include "store/cell_constructors.h"
#include "store/cell_space.h"
#include "store/property_table.h"

namespace {

using korvel::CellId;

const int32_t kNumberCells = korvel::bench::ScaledCount32(10000000);
const int32_t kObjects = korvel::bench::ScaledCount32(1000000);

constexpr const char* kNoStore = "the object store could not be made";
constexpr const char* kNoCell = "a cell could not be made";

// Makes the number cells, then releases them; false when one could not be made.
bool MakeAndReleaseNumberCells(std::vector<CellId>& cells) {
  for (int32_t i = 0; i < kNumberCells; ++i) {
    const double value = i;
    if (!korvel::NewNumberCell(&value, &cells[static_cast<size_t>(i)])) return false;
  }
  for (CellId cell : cells) korvel::ReleaseCell(cell);
  return true;
}
constexpr std::array<korvel::PropertyKey, 4> kKeys = {-4, -5, -18, -59};

// Ten million number cells made into a new cell space (which grows as they come), then all
// released.
void BM_TenMillionNumberCellsInANewSpace(benchmark::State& state) {
  std::vector<CellId> cells(kNumberCells);
  for (auto _ : state) {
    state.PauseTiming();
    if (!korvel::NewObjectStoreForBench()) {
      state.SkipWithError(kNoStore);
      break;
    }
    state.ResumeTiming();
    if (!MakeAndReleaseNumberCells(cells)) {
      state.SkipWithError(kNoCell);
      break;
    }
    state.PauseTiming();
    korvel::FreeObjectStoreForBench();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kNumberCells);
}
BENCHMARK(BM_TenMillionNumberCellsInANewSpace)->Unit(benchmark::kMillisecond);

// The same in a space that already has room: the cells come from the free list.
void BM_TenMillionNumberCellsFromTheFreeList(benchmark::State& state) {
  if (!korvel::NewObjectStoreForBench()) {
    state.SkipWithError(kNoStore);
    return;
  }
  std::vector<CellId> cells(kNumberCells);
  for (auto _ : state) {
    if (!MakeAndReleaseNumberCells(cells)) {
      state.SkipWithError(kNoCell);
      break;
    }
  }
  korvel::FreeObjectStoreForBench();
  state.SetItemsProcessed(state.iterations() * kNumberCells);
}
BENCHMARK(BM_TenMillionNumberCellsFromTheFreeList)->Unit(benchmark::kMillisecond);

// Four properties set on each of a million objects, then each read back.
void BM_PropertiesOnAMillionObjects(benchmark::State& state) {
  if (!korvel::NewObjectStoreForBench()) {
    state.SkipWithError(kNoStore);
    return;
  }
  std::vector<CellId> objects(kObjects);
  for (CellId& object : objects) {
    if (!korvel::NewObjectCell(&object)) {
      state.SkipWithError(kNoCell);
      korvel::FreeObjectStoreForBench();
      return;
    }
  }
  int64_t sum = 0;
  for (auto _ : state) {
    for (CellId object : objects) {
      for (korvel::PropertyKey key : kKeys) korvel::SetProperty(object, key, object);
    }
    for (CellId object : objects) {
      for (korvel::PropertyKey key : kKeys) {
        int32_t value = 0;
        korvel::GetProperty(object, key, &value);
        sum += value;
      }
    }
    state.PauseTiming();
    for (CellId object : objects) {
      korvel::RemoveAllProperties(object);
      korvel::SetPropertyChainHead(object, -1);
    }
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(sum);
  korvel::FreeObjectStoreForBench();
  state.SetItemsProcessed(state.iterations() * kObjects * 8);
}
BENCHMARK(BM_PropertiesOnAMillionObjects)->Unit(benchmark::kMillisecond);

// Reading the oldest of sixteen properties: the longest walk an object's chain usually needs.
void BM_GetPropertyAtTheEndOfSixteen(benchmark::State& state) {
  CellId object = korvel::kNoCell;
  if (!korvel::NewObjectStoreForBench() || !korvel::NewObjectCell(&object)) {
    state.SkipWithError(kNoStore);
    return;
  }
  for (int key = -1; key >= -16; --key) {
    if (!korvel::AddProperty(object, static_cast<korvel::PropertyKey>(key), key)) {
      state.SkipWithError("a property could not be added");
      korvel::FreeObjectStoreForBench();
      return;
    }
  }
  for (auto _ : state) {
    int32_t value = 0;
    benchmark::DoNotOptimize(korvel::GetProperty(object, -1, &value));
  }
  korvel::FreeObjectStoreForBench();
}
BENCHMARK(BM_GetPropertyAtTheEndOfSixteen);

}  // namespace
