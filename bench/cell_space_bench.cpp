// The costs of the object store's commonest work: making and releasing value cells, and
// setting and reading the properties of many objects.

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "bench/object_store_for_bench.h"
#include "store/cell_constructors.h"
#include "store/cell_space.h"
#include "store/property_table.h"

namespace {

using korvel::CellId;

constexpr int32_t kNumberCells = 10000000;
constexpr int32_t kObjects = 1000000;
constexpr std::array<korvel::PropertyKey, 4> kKeys = {-4, -5, -18, -59};

// Ten million number cells made into a new cell space (which grows as they come), then all
// released.
void BM_TenMillionNumberCellsInANewSpace(benchmark::State& state) {
  std::vector<CellId> cells(kNumberCells);
  for (auto _ : state) {
    state.PauseTiming();
    korvel::NewObjectStoreForBench();
    state.ResumeTiming();
    for (int32_t i = 0; i < kNumberCells; ++i) {
      const double value = i;
      korvel::NewNumberCell(&value, &cells[static_cast<size_t>(i)]);
    }
    for (CellId cell : cells) korvel::ReleaseCell(cell);
    state.PauseTiming();
    korvel::FreeObjectStoreForBench();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kNumberCells);
}
BENCHMARK(BM_TenMillionNumberCellsInANewSpace)->Unit(benchmark::kMillisecond);

// The same in a space that already has room: the cells come from the free list.
void BM_TenMillionNumberCellsFromTheFreeList(benchmark::State& state) {
  korvel::NewObjectStoreForBench();
  std::vector<CellId> cells(kNumberCells);
  for (auto _ : state) {
    for (int32_t i = 0; i < kNumberCells; ++i) {
      const double value = i;
      korvel::NewNumberCell(&value, &cells[static_cast<size_t>(i)]);
    }
    for (CellId cell : cells) korvel::ReleaseCell(cell);
  }
  korvel::FreeObjectStoreForBench();
  state.SetItemsProcessed(state.iterations() * kNumberCells);
}
BENCHMARK(BM_TenMillionNumberCellsFromTheFreeList)->Unit(benchmark::kMillisecond);

// Four properties set on each of a million objects, then each read back.
void BM_PropertiesOnAMillionObjects(benchmark::State& state) {
  korvel::NewObjectStoreForBench();
  std::vector<CellId> objects(kObjects);
  for (CellId& object : objects) korvel::NewObjectCell(&object);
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
  korvel::NewObjectStoreForBench();
  CellId object = korvel::kNoCell;
  korvel::NewObjectCell(&object);
  for (int key = -1; key >= -16; --key) {
    korvel::AddProperty(object, static_cast<korvel::PropertyKey>(key), key);
  }
  for (auto _ : state) {
    int32_t value = 0;
    benchmark::DoNotOptimize(korvel::GetProperty(object, -1, &value));
  }
  korvel::FreeObjectStoreForBench();
}
BENCHMARK(BM_GetPropertyAtTheEndOfSixteen);

}  // namespace
