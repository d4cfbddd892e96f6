// Averaged ranks of a variable of 1e7 cases, and the ranks with ties in case order, on
// values with few ties and on values of only 1000 values, each beside the plain way to the
// same ranks: std::sort of (value, case) pairs, then the positions, tied runs averaged.
// Each routine's ranks are checked against the plain ranks once, before the timing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/order_store_for_bench.h"
#include "bench/plain_orders.h"
#include "store/sorting_and_ranking.h"

namespace {

using korvel::BlockId;

constexpr int64_t kCases = 10'000'000;

// The values, tied (0 to 999) when state.range(0) is 1.
const std::vector<double>& Values(const benchmark::State& state) {
  static std::map<bool, std::vector<double>> made;
  const bool tied = state.range(0) != 0;
  std::vector<double>& values = made[tied];
  if (values.empty()) {
    std::mt19937_64 random(tied ? 7 : 8);
    std::normal_distribution<double> normal;
    values.resize(static_cast<size_t>(korvel::bench::ScaledCount(kCases, 2)));
    for (double& x : values) x = tied ? static_cast<double>(random() % 1000) : normal(random);
  }
  return values;
}

void Ranks(benchmark::State& state, bool averageTies) {
  const std::vector<double>& values = Values(state);
  const auto n = static_cast<int32_t>(values.size());
  BlockId keys = korvel::kNoBlock;
  BlockId mask = korvel::kNoBlock;
  if (!korvel::bench::BlockOfVector(values, &keys) ||
      !korvel::bench::BlockOfVector(std::vector<uint8_t>(values.size()), &mask)) {
    state.SkipWithError("the blocks of the keys and the mask could not be made");
    return;
  }
  BlockId first = korvel::kNoBlock;
  if (!korvel::NewRankBlock(keys, mask, n, averageTies, true, &first) ||
      korvel::ElementsOfBlock<double>(first) !=
          korvel::bench::PlainRanks(values, averageTies)) {
    state.SkipWithError("the ranks are not the plain ranks");
  }
  korvel::FreeBlockIfAny(first);
  // After an error the loop runs no turn; the blocks are freed below.
  for (auto _ : state) {
    BlockId ranks = korvel::kNoBlock;
    if (!korvel::NewRankBlock(keys, mask, n, averageTies, true, &ranks)) {
      state.SkipWithError("ranking failed");
      break;
    }
    korvel::FreeBlock(ranks);
  }
  korvel::FreeBlock(keys);
  korvel::FreeBlock(mask);
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_AveragedRanks(benchmark::State& state) { Ranks(state, true); }
void BM_RanksWithTiesInCaseOrder(benchmark::State& state) { Ranks(state, false); }

// The baselines: the ranks from std::sort of (value, case) pairs.
void PlainRanks(benchmark::State& state, bool averageTies) {
  const std::vector<double>& values = Values(state);
  for (auto _ : state) {
    std::vector<double> ranks = korvel::bench::PlainRanks(values, averageTies);
    benchmark::DoNotOptimize(ranks.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}

void BM_PlainAveragedRanks(benchmark::State& state) { PlainRanks(state, true); }
void BM_PlainRanksWithTiesInCaseOrder(benchmark::State& state) { PlainRanks(state, false); }

BENCHMARK(BM_AveragedRanks)->ArgName("tied")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainAveragedRanks)->ArgName("tied")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RanksWithTiesInCaseOrder)
    ->ArgName("tied")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRanksWithTiesInCaseOrder)
    ->ArgName("tied")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
