// The median and both quartiles of a variable of 1e7 cases, and of 1000 groups over it, by
// selection, beside three std::nth_element on a copy of the same values (the baseline), and
// beside the way through a sorted permutation that the selection replaces. Both routines'
// statistics of every group are checked against the baseline's once, before the timing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/order_store_for_bench.h"
#include "bench/plain_orders.h"
#include "store/block_content.h"
#include "store/grouped_order_statistics.h"
#include "store/order_selection.h"

namespace {

using korvel::BlockId;

// Finds the median and quartiles of each group in three ways over the same normally distributed
// values, drawn from a fixed seed. Groups are consecutive ranges of cases whose lengths come from
// GroupSizes. The two benchmarks that work on blocks fill them through MakeGroupBlocks, run their
// routine once, compare the result blocks with BaselineStatistics and only then time that same
// routine. The benchmark argument chooses between one group and many.
constexpr int64_t kCases = 10'000'000;
constexpr int64_t kGroups = 1000;

// Built on the first call and shared afterwards. The benchmarks reach it through GroupCount before
// their loops, so drawing the numbers is not timed.
const std::vector<double>& Values() {
  static const std::vector<double> values = [] {
    std::mt19937_64 random(2);
    std::normal_distribution<double> normal;
    std::vector<double> v(static_cast<size_t>(korvel::bench::ScaledCount(kCases, 4)));
    for (double& x : v) x = normal(random);
    return v;
  }();
  return values;
}

// Group sizes that share the cases out as evenly as they go.
std::vector<int32_t> GroupSizes(int64_t groups) {
  const auto n = static_cast<int64_t>(Values().size());
  std::vector<int32_t> sizes;
  for (int64_t g = 0; g < groups; ++g) {
    // Each size is the difference of two rounded-down bounds, so the sizes add up to n exactly.
    // Ten cases in 4 groups have bounds 0, 2, 5, 7, 10 and sizes 2, 3, 2, 3. The products reach
    // 10,000,000,000, which needs 64 bits.
    sizes.push_back(static_cast<int32_t>(n * (g + 1) / groups - n * g / groups));
  }
  return sizes;
}

int64_t GroupCount(const benchmark::State& state) {
  const auto n = static_cast<int64_t>(Values().size());
  // Argument 0 means a single group. Otherwise the limit of n / 4 keeps at least four cases in a
  // group when the data is scaled down: 2000 cases make 500 groups, not 1000.
  return state.range(0) == 0 ? 1 : std::min<int64_t>(kGroups, n / 4);
}

struct ThreeStatistics {
  double median = 0;
  double lower = 0;
  double upper = 0;
  // Compares the doubles exactly, so a routine must produce the same values as the baseline, with
  // no tolerance for rounding.
  bool operator==(const ThreeStatistics&) const = default;
};

// The three statistics of one group by three nth_element and a maximum on a copy.
ThreeStatistics ThreeNthElements(std::vector<double>& copy, size_t from, size_t to) {
  const auto m = static_cast<int32_t>(to - from);
  // d is how far each quartile lies from its end of the sorted group. Ten values give d = 2 and
  // positions 2 and 7; nine values also give 2, with positions 2 and 6. The group must not be
  // empty.
  const int32_t d = m % 2 != 0 ? (m - 1) / 4 : (m - 2) / 4;
  const auto first = copy.begin() + static_cast<std::ptrdiff_t>(from);
  const auto last = copy.begin() + static_cast<std::ptrdiff_t>(to);
  auto at = [first, last](int32_t k) {
    // Reorders only this group's range, so the other groups keep their values. Each call selects
    // afresh from the same numbers, whatever order the last one left.
    std::nth_element(first, first + k, last);
    return first[k];
  };
  ThreeStatistics statistics;
  statistics.median = at(m / 2);
  if (m % 2 == 0) {
    // After the selection at m / 2, the elements before it are no larger than it, so their maximum
    // is the other middle value. For 1, 2, 3, 4 the selection gives 3, the maximum gives 2 and the
    // median is 2.5. This must come before the quartile selections, which move elements again.
    statistics.median = (statistics.median + *std::max_element(first, first + m / 2)) * 0.5;
  }
  statistics.lower = at(d);
  statistics.upper = at(m - 1 - d);
  return statistics;
}

std::vector<ThreeStatistics> BaselineStatistics(const std::vector<int32_t>& sizes) {
  // Selection reorders its input, so each call starts from a new copy of the shared values. The
  // copy is part of the baseline's measured time.
  std::vector<double> copy = Values();
  std::vector<ThreeStatistics> statistics;
  size_t from = 0;
  for (int32_t size : sizes) {
    statistics.push_back(ThreeNthElements(copy, from, from + static_cast<size_t>(size)));
    from += static_cast<size_t>(size);
  }
  return statistics;
}

void BM_ThreeNthElements(benchmark::State& state) {
  const std::vector<int32_t> sizes = GroupSizes(GroupCount(state));
  for (auto _ : state) benchmark::DoNotOptimize(BaselineStatistics(sizes).data());
}

// Owns its blocks and frees them when it goes out of scope, also after a setup that stopped
// halfway. Pass it by pointer or reference, since a copy would free the same blocks a second time.
struct GroupBlocks {
  BlockId values = korvel::kNoBlock;
  BlockId sizes = korvel::kNoBlock;
  BlockId results[3] = {korvel::kNoBlock, korvel::kNoBlock, korvel::kNoBlock};
  BlockId order = korvel::kNoBlock;
  bool ok = false;
  ~GroupBlocks() {
    for (BlockId id : {values, sizes, results[0], results[1], results[2], order}) {
      korvel::FreeBlockIfAny(id);
    }
  }
};

// False, skipping the benchmark, when a block could not be made.
bool MakeGroupBlocks(benchmark::State& state, int64_t groups, GroupBlocks* blocks) {
  const std::vector<int32_t> sizes = GroupSizes(groups);
  // The chain stops at the first failure, and ids not reached stay kNoBlock. The order block is
  // used only by the sorted permutation.
  blocks->ok = korvel::bench::BlockOfVector(Values(), &blocks->values) &&
               korvel::bench::BlockOfVector(sizes, &blocks->sizes) &&
               korvel::NewBlockOfLongs(static_cast<int32_t>(Values().size()), &blocks->order);
  for (BlockId& result : blocks->results) {
    // Each result block has room for one double per group before any routine runs.
    blocks->ok = blocks->ok &&
                 korvel::bench::BlockOfVector(std::vector<double>(sizes.size()), &result);
  }
  if (!blocks->ok) state.SkipWithError("the blocks of the values and results could not be made");
  return blocks->ok;
}

// False, stopping the benchmark with the error, when the result blocks do not hold the
// baseline's statistics of every group.
bool ResultsAreTheBaselines(benchmark::State& state, const GroupBlocks& blocks, int64_t groups) {
  const std::vector<double> medians = korvel::ElementsOfBlock<double>(blocks.results[0]);
  const std::vector<double> lower = korvel::ElementsOfBlock<double>(blocks.results[1]);
  const std::vector<double> upper = korvel::ElementsOfBlock<double>(blocks.results[2]);
  std::vector<ThreeStatistics> statistics;
  // An unreadable block yields an empty vector, which cuts this loop short. The comparison below
  // then fails on the number of groups.
  for (size_t g = 0; g < medians.size() && g < lower.size() && g < upper.size(); ++g) {
    statistics.push_back({medians[g], lower[g], upper[g]});
  }
  if (statistics == BaselineStatistics(GroupSizes(groups))) return true;
  state.SkipWithError("the statistics are not the baseline's");
  return false;
}

void BM_MedianAndQuartilesBySelection(benchmark::State& state) {
  const int64_t groups = GroupCount(state);
  GroupBlocks blocks;
  if (!MakeGroupBlocks(state, groups, &blocks)) return;
  // The order of the requests matches the result blocks: median, lower quartile, upper quartile,
  // as ResultsAreTheBaselines reads them.
  const korvel::OrderStatisticRequest requests[] = {
      {korvel::OrderStatisticKind::Median, 0.5},
      {korvel::OrderStatisticKind::LowerQuartile, 0.5},
      {korvel::OrderStatisticKind::UpperQuartile, 0.5}};
  auto select = [&] {
    return korvel::GroupOrderStatisticsBySelection(static_cast<int32_t>(groups), blocks.sizes,
                                                   blocks.values, requests, blocks.results);
  };
  if (!select()) {
    state.SkipWithError("the selection failed");
    return;
  }
  // Needs the untimed run above, which fills the result blocks; the timed turns overwrite them
  // without a further comparison.
  if (!ResultsAreTheBaselines(state, blocks, groups)) return;
  for (auto _ : state) {
    if (!select()) {
      state.SkipWithError("the selection failed");
      break;
    }
  }
}

// Sorting within the groups, then reading the three positions of each.
void BM_MedianAndQuartilesFromTheSortedPermutation(benchmark::State& state) {
  const int64_t groups = GroupCount(state);
  GroupBlocks blocks;
  if (!MakeGroupBlocks(state, groups, &blocks)) return;
  const auto n = static_cast<int32_t>(Values().size());
  const auto count = static_cast<int32_t>(groups);
  auto sorted = [&] {
    const double half = 0.5;
    // The sort must come first, because it fills the order block that the three reads after it
    // use. The chain also keeps them from running on an order that failed.
    return korvel::SortWithinGroups(n, count, blocks.sizes, blocks.values, blocks.order) &&
           korvel::GroupQuantiles(count, blocks.sizes, blocks.values, blocks.order,
                                  blocks.results[0], &half) &&
           korvel::GroupQuartiles(count, blocks.sizes, blocks.values, blocks.order,
                                  blocks.results[1], false) &&
           korvel::GroupQuartiles(count, blocks.sizes, blocks.values, blocks.order,
                                  blocks.results[2], true);
  };
  if (!sorted()) {
    state.SkipWithError("the sorted forms failed");
    return;
  }
  if (!ResultsAreTheBaselines(state, blocks, groups)) return;
  for (auto _ : state) {
    if (!sorted()) {
      state.SkipWithError("the sorted forms failed");
      break;
    }
  }
}

// Registers each benchmark twice, with 0 for one group and 1 for many; GroupCount turns the
// argument into a number of groups.
void Grouping(benchmark::internal::Benchmark* b) {
  b->ArgName("grouped")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_MedianAndQuartilesBySelection)->Apply(Grouping);
BENCHMARK(BM_ThreeNthElements)->Apply(Grouping);
BENCHMARK(BM_MedianAndQuartilesFromTheSortedPermutation)->Apply(Grouping);

}  // namespace
