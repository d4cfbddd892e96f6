// The indirect sort of case indexes by double keys, beside std::sort of (key, index) pairs
// by key, at 1e5, 1e6 and 1e7 cases, on keys with few ties and on keys of only 1000 values;
// the in-place sort it falls back to without memory for the pairs shows what the pairs
// save. Like the routine, the baseline is handed the indexes and the keys, makes the pairs
// and writes the sorted indexes back; each sort's keys in index order are checked against
// the baseline's once, before the timing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <vector>

#include "bench/bench_scale.h"
#include "numeric/indirect_sort.h"

namespace {

constexpr int64_t kSizes[] = {100'000, 1'000'000, 10'000'000};

// Keys for state.range(0) cases (scaled), tied (0 to 999) when state.range(1) is 1.
const std::vector<double>& Keys(const benchmark::State& state) {
  static std::map<std::pair<int64_t, bool>, std::vector<double>> made;
  const int64_t n = korvel::bench::ScaledCount(state.range(0), 2);
  const bool tied = state.range(1) != 0;
  std::vector<double>& keys = made[{n, tied}];
  if (keys.empty()) {
    std::mt19937_64 random(static_cast<uint64_t>(n) * 2 + (tied ? 1 : 0));
    std::normal_distribution<double> normal;
    keys.resize(static_cast<size_t>(n));
    for (double& key : keys) key = tied ? static_cast<double>(random() % 1000) : normal(random);
  }
  return keys;
}

void SetCases(benchmark::State& state, size_t n) {
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}

// The baseline's work, the routine's: memory for pairs of the indexes and their keys, the
// pairs sorted by key, the indexes written back.
void StdSortOfPairs(const double* keys, int32_t* index, int32_t n) {
  std::vector<korvel::KeyedIndex> pairs(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) pairs[static_cast<size_t>(i)] = {keys[index[i]], index[i]};
  std::sort(pairs.begin(), pairs.end(), [](const korvel::KeyedIndex& a,
                                           const korvel::KeyedIndex& b) { return a.key < b.key; });
  for (int32_t i = 0; i < n; ++i) index[i] = pairs[static_cast<size_t>(i)].index;
}

std::vector<double> KeysInIndexOrder(const std::vector<double>& keys,
                                     const std::vector<int32_t>& index) {
  std::vector<double> ordered;
  for (int32_t i : index) ordered.push_back(keys[static_cast<size_t>(i)]);
  return ordered;
}

// The indexes sorted by the baseline, from 0 to n - 1.
std::vector<int32_t> BaselineOrder(const std::vector<double>& keys) {
  std::vector<int32_t> index(keys.size());
  std::iota(index.begin(), index.end(), 0);
  StdSortOfPairs(keys.data(), index.data(), static_cast<int32_t>(index.size()));
  return index;
}

// Every index from 0 to n - 1 once: sorted, they are 0 to n - 1 (std::is_permutation takes
// quadratic time on a reordered sequence, hours at 10^6 cases).
bool HoldsEachIndexOnce(std::vector<int32_t> index, const std::vector<int32_t>& start) {
  std::sort(index.begin(), index.end());
  return index == start;
}

template <void (*Sort)(const double*, int32_t*, int32_t)>
void SortIndexes(benchmark::State& state) {
  const std::vector<double>& keys = Keys(state);
  std::vector<int32_t> start(keys.size());
  std::iota(start.begin(), start.end(), 0);
  std::vector<int32_t> index = start;
  Sort(keys.data(), index.data(), static_cast<int32_t>(index.size()));
  if (!HoldsEachIndexOnce(index, start) ||
      KeysInIndexOrder(keys, index) != KeysInIndexOrder(keys, BaselineOrder(keys))) {
    state.SkipWithError("the indexes did not come out in the baseline's key order");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    index = start;
    state.ResumeTiming();
    Sort(keys.data(), index.data(), static_cast<int32_t>(index.size()));
    benchmark::DoNotOptimize(index.data());
  }
  SetCases(state, keys.size());
}

void BM_SortDoublePointers(benchmark::State& state) {
  SortIndexes<korvel::SortDoublePointers>(state);
}

void BM_SortDoublePointersInPlace(benchmark::State& state) {
  SortIndexes<korvel::SortDoublePointersInPlace>(state);
}

// The baseline: std::sort of the pairs it makes, by key.
void BM_StdSortOfPairs(benchmark::State& state) {
  const std::vector<double>& keys = Keys(state);
  std::vector<int32_t> start(keys.size());
  std::iota(start.begin(), start.end(), 0);
  std::vector<int32_t> index(keys.size());
  for (auto _ : state) {
    state.PauseTiming();
    index = start;
    state.ResumeTiming();
    StdSortOfPairs(keys.data(), index.data(), static_cast<int32_t>(index.size()));
    benchmark::DoNotOptimize(index.data());
  }
  SetCases(state, keys.size());
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"cases", "tied"});
  for (int64_t tied : {0, 1}) {
    for (int64_t n : kSizes) b->Args({n, tied});
  }
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_SortDoublePointers)->Apply(Sizes);
BENCHMARK(BM_StdSortOfPairs)->Apply(Sizes);
BENCHMARK(BM_SortDoublePointersInPlace)->Apply(Sizes);

}  // namespace
