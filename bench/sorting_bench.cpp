// What a user waits on in ordering cases: ranks of a large variable with many ties, the
// natural-order sort of a text variable, its median and quartiles, and brushing a selection
// into the case-state words. Each is paired with a plain baseline over the same data in the
// same run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/object_store_for_bench.h"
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

void BM_AveragedRanksWithManyTies(benchmark::State& state) {
  const BlockId keys = BlockOf(TiedValues());
  const BlockId mask = BlockOf(std::vector<uint8_t>(kCases));
  if (AllMade({keys, mask}, state)) {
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

void BM_StdSortOfTheTiedValues(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<double> copy = TiedValues();
    std::sort(copy.begin(), copy.end());
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_StdSortOfTheTiedValues)->Unit(benchmark::kMillisecond);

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
  if (AllMade({mask}, state)) {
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
  FreeBlocks({mask});
}
BENCHMARK(BM_NaturalTextSort)->Unit(benchmark::kMillisecond);

void BM_StdSortOfTheStringsWithStrcmp(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<const char*> pointers;
    pointers.reserve(TextItems().size());
    for (const std::string& item : TextItems()) pointers.push_back(item.c_str());
    std::sort(pointers.begin(), pointers.end(),
              [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
    benchmark::DoNotOptimize(pointers.data());
  }
}
BENCHMARK(BM_StdSortOfTheStringsWithStrcmp)->Unit(benchmark::kMillisecond);

// The order statistics work from a sorted permutation: sort the cases, then read three
// positions.
void BM_MedianAndQuartilesFromTheSortedPermutation(benchmark::State& state) {
  const BlockId values = BlockOf(SpreadValues());
  const BlockId sizes = BlockOf(std::vector<int32_t>{kCases});
  BlockId order = korvel::kNoBlock;
  if (StoreStarted() && !korvel::NewBlockOfLongs(kCases, &order)) order = korvel::kNoBlock;
  if (AllMade({values, sizes, order}, state)) {
    for (auto _ : state) {
      double median = 0;
      double lower = 0;
      double upper = 0;
      if (!korvel::SortWithinGroups(kCases, 1, sizes, values, order) ||
          !korvel::SortedMedian(values, order, kCases, &median) ||
          !korvel::QuartileInRange(values, order, 0, kCases, false, &lower) ||
          !korvel::QuartileInRange(values, order, 0, kCases, true, &upper)) {
        state.SkipWithError("the order statistics failed");
        break;
      }
      benchmark::DoNotOptimize(median + lower + upper);
    }
  }
  FreeBlocks({values, sizes, order});
}
BENCHMARK(BM_MedianAndQuartilesFromTheSortedPermutation)->Unit(benchmark::kMillisecond);

// The same three positions by selection on a copy.
void BM_MedianAndQuartilesByNthElement(benchmark::State& state) {
  const int32_t m = kCases;
  const int32_t d = m % 2 != 0 ? (m - 1) / 4 : (m - 2) / 4;
  for (auto _ : state) {
    std::vector<double> copy = SpreadValues();
    auto at = [&copy](int32_t k) {
      std::nth_element(copy.begin(), copy.begin() + k, copy.end());
      return copy[static_cast<size_t>(k)];
    };
    const double high = at(m / 2);
    const double low = *std::max_element(copy.begin(), copy.begin() + m / 2);
    const double median = (high + low) * 0.5;
    const double lower = at(d);
    const double upper = at(m - 1 - d);
    benchmark::DoNotOptimize(median + lower + upper);
  }
}
BENCHMARK(BM_MedianAndQuartilesByNthElement)->Unit(benchmark::kMillisecond);

std::vector<uint8_t> BrushMask() {
  std::mt19937 random(4);
  std::vector<uint8_t> mask(kCases);
  for (uint8_t& byte : mask) byte = random() % 3 == 0 ? 1 : 0;
  return mask;
}

void BM_SelectionBitFromAMask(benchmark::State& state) {
  const BlockId words = BlockOf(std::vector<uint16_t>(kCases, 0x0A05));
  const BlockId flags = BlockOf(BrushMask());
  if (AllMade({words, flags}, state)) {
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
  std::vector<uint16_t> words(kCases, 0x0A05);
  const std::vector<uint8_t> flags = BrushMask();
  for (auto _ : state) {
    for (size_t i = 0; i < words.size(); ++i) {
      if (flags[i] != 0) {
        words[i] = static_cast<uint16_t>(words[i] | 0x0100);
      } else {
        words[i] = static_cast<uint16_t>(words[i] & ~0x0100);
      }
    }
    benchmark::DoNotOptimize(words.data());
  }
}
BENCHMARK(BM_SelectionBitByAPlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace
