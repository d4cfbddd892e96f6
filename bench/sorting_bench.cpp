// What a user waits on in ordering cases: ranks of a large variable with many ties, the
// natural-order sort of a text variable, its median and quartiles, and brushing a selection
// into the case-state words. Each is paired with a plain baseline that does the same work
// over the same data in the same run, and each routine's result is checked against its
// baseline's once, before the timing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/object_store_for_bench.h"
#include "bench/plain_orders.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/block_vector_operations.h"
#include "store/grouped_order_statistics.h"
#include "store/sorting_and_ranking.h"
#include "store/text_sorting.h"
#include "store/text_vectors.h"

namespace {

using korvel::BlockId;

const int32_t kCases = korvel::bench::ScaledCount32(10'000'000, 4);
const int32_t kTextItems = korvel::bench::ScaledCount32(1'000'000, 4);

// The block store, started once for every benchmark of the run.
bool StoreStarted() {
  static const bool started = korvel::StartBlockStoreForBench();
  return started;
}

template <typename Element>
BlockId BlockOf(const std::vector<Element>& elements) {
  if (!StoreStarted()) return korvel::kNoBlock;
  return korvel::BlockOf(elements);
}

bool AllMade(std::initializer_list<BlockId> blocks, benchmark::State& state) {
  for (BlockId block : blocks) {
    if (block == korvel::kNoBlock) {
      state.SkipWithError("a block of the set-up could not be made");
      return false;
    }
  }
  return true;
}

void FreeBlocks(std::initializer_list<BlockId> blocks) {
  for (BlockId block : blocks) korvel::FreeBlockIfAny(block);
}

// Values 0 to 999: every key is tied with about ten thousand others.
const std::vector<double>& TiedValues() {
  static const std::vector<double> values = [] {
    std::mt19937 random(1);
    std::vector<double> v(kCases);
    for (double& x : v) x = static_cast<double>(random() % 1000);
    return v;
  }();
  return values;
}

// A normal-looking sample with few ties.
const std::vector<double>& SpreadValues() {
  static const std::vector<double> values = [] {
    std::mt19937_64 random(2);
    std::normal_distribution<double> normal;
    std::vector<double> v(kCases);
    for (double& x : v) x = normal(random);
    return v;
  }();
  return values;
}

// Words of mixed case with embedded numbers, as a text variable holds them.
const std::vector<std::string>& TextItems() {
  static const std::vector<std::string> items = [] {
    std::mt19937 random(3);
    const char* stems[] = {"Plot", "site", "Well", "sample", "run", "Batch", "x", "Zone"};
    std::vector<std::string> v(kTextItems);
    for (std::string& item : v) {
      item = std::string(stems[random() % 8]) + "-" + std::to_string(random() % 100000) +
             (random() % 4 == 0 ? ".5" : "");
    }
    return v;
  }();
  return items;
}

// False, stopping the benchmark with the error, when the routine's result is not its
// baseline's.
bool Agrees(benchmark::State& state, bool same) {
  if (!same) state.SkipWithError("the routine's result is not its baseline's");
  return same;
}

bool RanksArePlain(BlockId keys, BlockId mask) {
  BlockId ranks = korvel::kNoBlock;
  const bool same = korvel::NewRankBlock(keys, mask, kCases, true, true, &ranks) &&
                    korvel::ElementsOfBlock<double>(ranks) ==
                        korvel::bench::PlainRanks(TiedValues(), true);
  korvel::FreeBlockIfAny(ranks);
  return same;
}

void BM_AveragedRanksWithManyTies(benchmark::State& state) {
  const BlockId keys = BlockOf(TiedValues());
  const BlockId mask = BlockOf(std::vector<uint8_t>(kCases));
  if (AllMade({keys, mask}, state) && Agrees(state, RanksArePlain(keys, mask))) {
    for (auto _ : state) {
      BlockId ranks = korvel::kNoBlock;
      if (!korvel::NewRankBlock(keys, mask, kCases, true, true, &ranks)) {
        state.SkipWithError("the ranks could not be made");
        break;
      }
      korvel::FreeBlock(ranks);
    }
  }
  FreeBlocks({keys, mask});
}
BENCHMARK(BM_AveragedRanksWithManyTies)->Unit(benchmark::kMillisecond);

// The averaged ranks from std::sort of (value, case) pairs.
void BM_PlainAveragedRanksWithManyTies(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<double> ranks = korvel::bench::PlainRanks(TiedValues(), true);
    benchmark::DoNotOptimize(ranks.data());
  }
}
BENCHMARK(BM_PlainAveragedRanksWithManyTies)->Unit(benchmark::kMillisecond);

// False when the store or the vector could not be made.
bool TextVectorOf(const std::vector<std::string>& items, korvel::TextVector* vector) {
  if (!StoreStarted()) return false;
  std::string characters;
  std::vector<int32_t> ends;
  for (const std::string& item : items) {
    characters += item;
    ends.push_back(static_cast<int32_t>(characters.size()));
  }
  return korvel::NewTextVectorFromParts(
      std::span(reinterpret_cast<const uint8_t*>(characters.data()), characters.size()), ends,
      vector);
}

void BM_NaturalTextSort(benchmark::State& state) {
  korvel::TextVector text;
  if (!TextVectorOf(TextItems(), &text)) {
    state.SkipWithError("the text vector could not be made");
    return;
  }
  const BlockId mask = BlockOf(std::vector<uint8_t>(kTextItems));
  BlockId first = korvel::kNoBlock;
  if (AllMade({mask}, state) &&
      Agrees(state, korvel::SortIncludedTextCases(text, mask, kTextItems, true, false, &first) &&
                        korvel::ElementsOfBlock<int32_t>(first) ==
                            korvel::bench::PlainNaturalTextOrder(TextItems()))) {
    for (auto _ : state) {
      BlockId order = korvel::kNoBlock;
      if (!korvel::SortIncludedTextCases(text, mask, kTextItems, true, false, &order)) {
        state.SkipWithError("the text could not be sorted");
        break;
      }
      korvel::FreeBlock(order);
    }
  }
  korvel::FreeTextVector(text);
  FreeBlocks({mask, first});
}
BENCHMARK(BM_NaturalTextSort)->Unit(benchmark::kMillisecond);

// The case indexes by std::stable_sort, comparing the items in the natural order.
void BM_StableSortInNaturalOrder(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<int32_t> order = korvel::bench::PlainNaturalTextOrder(TextItems());
    benchmark::DoNotOptimize(order.data());
  }
}
BENCHMARK(BM_StableSortInNaturalOrder)->Unit(benchmark::kMillisecond);

struct ThreeStatistics {
  double median = 0;
  double lower = 0;
  double upper = 0;
  bool operator==(const ThreeStatistics&) const = default;
};

// The order statistics work from a sorted permutation: sort the cases, then read three
// positions.
bool FromTheSortedPermutation(BlockId values, BlockId sizes, BlockId order, ThreeStatistics* out) {
  return korvel::SortWithinGroups(kCases, 1, sizes, values, order) &&
         korvel::SortedMedian(values, order, kCases, &out->median) &&
         korvel::QuartileInRange(values, order, 0, kCases, false, &out->lower) &&
         korvel::QuartileInRange(values, order, 0, kCases, true, &out->upper);
}

// The same three positions by selection on a copy: the median the middle value, or the
// mean of the two middle ones; the quartiles the values d places in from either end.
ThreeStatistics ByNthElement() {
  const int32_t m = kCases;
  const int32_t d = m % 2 != 0 ? (m - 1) / 4 : (m - 2) / 4;
  std::vector<double> copy = SpreadValues();
  auto at = [&copy](int32_t k) {
    std::nth_element(copy.begin(), copy.begin() + k, copy.end());
    return copy[static_cast<size_t>(k)];
  };
  ThreeStatistics statistics;
  statistics.median = at(m / 2);
  if (m % 2 == 0) {
    const double low = *std::max_element(copy.begin(), copy.begin() + m / 2);
    statistics.median = (statistics.median + low) * 0.5;
  }
  statistics.lower = at(d);
  statistics.upper = at(m - 1 - d);
  return statistics;
}

void BM_MedianAndQuartilesFromTheSortedPermutation(benchmark::State& state) {
  const BlockId values = BlockOf(SpreadValues());
  const BlockId sizes = BlockOf(std::vector<int32_t>{kCases});
  BlockId order = korvel::kNoBlock;
  if (StoreStarted() && !korvel::NewBlockOfLongs(kCases, &order)) order = korvel::kNoBlock;
  ThreeStatistics first;
  if (AllMade({values, sizes, order}, state) &&
      Agrees(state, FromTheSortedPermutation(values, sizes, order, &first) &&
                        first == ByNthElement())) {
    for (auto _ : state) {
      ThreeStatistics statistics;
      if (!FromTheSortedPermutation(values, sizes, order, &statistics)) {
        state.SkipWithError("the order statistics failed");
        break;
      }
      benchmark::DoNotOptimize(statistics);
    }
  }
  FreeBlocks({values, sizes, order});
}
BENCHMARK(BM_MedianAndQuartilesFromTheSortedPermutation)->Unit(benchmark::kMillisecond);

void BM_MedianAndQuartilesByNthElement(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ByNthElement());
}
BENCHMARK(BM_MedianAndQuartilesByNthElement)->Unit(benchmark::kMillisecond);

std::vector<uint8_t> BrushMask() {
  std::mt19937 random(4);
  std::vector<uint8_t> mask(kCases);
  for (uint8_t& byte : mask) byte = random() % 3 == 0 ? 1 : 0;
  return mask;
}

void PlainSelectionBit(std::vector<uint16_t>& words, const std::vector<uint8_t>& flags) {
  for (size_t i = 0; i < words.size(); ++i) {
    if (flags[i] != 0) {
      words[i] = static_cast<uint16_t>(words[i] | 0x0100);
    } else {
      words[i] = static_cast<uint16_t>(words[i] & ~0x0100);
    }
  }
}

// Words whose selection bit is set in every other case, so that both setting and clearing
// show in the check.
std::vector<uint16_t> StartingWords() {
  std::vector<uint16_t> words(kCases, 0x0A05);
  for (size_t i = 0; i < words.size(); i += 2) words[i] = 0x0B05;
  return words;
}

void BM_SelectionBitFromAMask(benchmark::State& state) {
  const BlockId words = BlockOf(StartingWords());
  const BlockId flags = BlockOf(BrushMask());
  std::vector<uint16_t> plain = StartingWords();
  PlainSelectionBit(plain, BrushMask());
  if (AllMade({words, flags}, state) &&
      Agrees(state, korvel::SetStateBitFromFlags(words, flags, kCases, 0x0100) &&
                        korvel::ElementsOfBlock<uint16_t>(words) == plain)) {
    for (auto _ : state) {
      if (!korvel::SetStateBitFromFlags(words, flags, kCases, 0x0100)) {
        state.SkipWithError("the selection bit could not be set");
        break;
      }
    }
  }
  FreeBlocks({words, flags});
}
BENCHMARK(BM_SelectionBitFromAMask)->Unit(benchmark::kMillisecond);

void BM_SelectionBitByAPlainLoop(benchmark::State& state) {
  std::vector<uint16_t> words = StartingWords();
  const std::vector<uint8_t> flags = BrushMask();
  for (auto _ : state) {
    PlainSelectionBit(words, flags);
    benchmark::DoNotOptimize(words.data());
  }
}
BENCHMARK(BM_SelectionBitByAPlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace
