// The natural-order sort of a text variable of 1e6 items (words of mixed case with
// embedded numbers), beside std::stable_sort of the case indexes comparing the items in the
// same order (the baseline), and beside the same sort without memory for its sort keys,
// comparing the texts themselves. Each sort's order is checked against the baseline's once,
// before the timing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/order_store_for_bench.h"
#include "bench/plain_orders.h"
#include "foundation/handles.h"
#include "store/text_sorting.h"
#include "store/text_vectors.h"

namespace {

using korvel::BlockId;

// Times the store's natural-order sort of a text variable against a plain stable sort of the same
// strings. TextItems makes the strings once, TextBlocks copies them into the block store for one
// benchmark call, and SortText sorts them with or without a forced allocation failure. An order
// that differs from the baseline's stops the benchmark before any timing.
constexpr int64_t kItems = 1'000'000;

const std::vector<std::string>& TextItems() {
  static const std::vector<std::string> items = [] {
    std::mt19937 random(3);
    const char* stems[] = {"Plot", "site", "Well", "sample", "run", "Batch", "x", "Zone"};
    std::vector<std::string> v(static_cast<size_t>(korvel::bench::ScaledCount(kItems, 2)));
    for (std::string& item : v) {
      // Only 1.6 million different texts are possible (8 stems, 100,000 numbers, with or without
      // .5), so a million draws contain repeats. The sort therefore has to settle ties as the
      // stable baseline does.
      item = std::string(stems[random() % 8]) + "-" + std::to_string(random() % 100000) +
             (random() % 4 == 0 ? ".5" : "");
    }
    return v;
  }();
  return items;
}

// Owns the text vector and the mask for one SortText call; ok turns true only once both exist, and
// the destructor frees them only then.
struct TextBlocks {
  korvel::TextVector text;
  BlockId mask = korvel::kNoBlock;
  bool ok = false;
  TextBlocks() {
    if (!korvel::bench::StartBlockStoreForBench()) return;
    std::string characters;
    std::vector<int32_t> ends;
    for (const std::string& item : TextItems()) {
      characters += item;
      // Each entry is the offset just past its item in the joined characters: Plot-7 followed by
      // x-12 gives 6 and 10.
      ends.push_back(static_cast<int32_t>(characters.size()));
    }
    ok = korvel::NewTextVectorFromParts(
             std::span(reinterpret_cast<const uint8_t*>(characters.data()), characters.size()),
             ends, &text) &&
         korvel::bench::BlockOfVector(std::vector<uint8_t>(TextItems().size()), &mask);
  }
  ~TextBlocks() {
    if (!ok) return;
    korvel::FreeTextVector(text);
    korvel::FreeBlock(mask);
  }
};

void SortText(benchmark::State& state, bool withoutKeys) {
  TextBlocks blocks;
  if (!blocks.ok) {
    state.SkipWithError("the text vector and the mask could not be made");
    return;
  }
  const auto n = static_cast<int32_t>(TextItems().size());
  auto sort = [&](BlockId* order) {
    // Armed anew for every sort and cleared straight after it, so the failure hits an allocation
    // inside the sort and cannot carry over to later work.
    if (withoutKeys) korvel::FailNextAllocations(1);
    const bool sorted = korvel::SortIncludedTextCases(blocks.text, blocks.mask, n, true, false,
                                                      order);
    korvel::ClearAllocationFailures();
    return sorted;
  };
  BlockId first = korvel::kNoBlock;
  // The block is read only if the sort succeeded; otherwise first may still be kNoBlock, which is
  // why the release below uses FreeBlockIfAny.
  const bool same = sort(&first) && korvel::ElementsOfBlock<int32_t>(first) ==
                                        korvel::bench::PlainNaturalTextOrder(TextItems());
  korvel::FreeBlockIfAny(first);
  if (!same) {
    state.SkipWithError("the sort's order is not the baseline's");
    return;
  }
  for (auto _ : state) {
    BlockId order = korvel::kNoBlock;
    if (!sort(&order)) {
      state.SkipWithError("the sort failed");
      break;
    }
    korvel::FreeBlock(order);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_NaturalTextSort(benchmark::State& state) { SortText(state, false); }
void BM_NaturalTextSortWithoutKeys(benchmark::State& state) { SortText(state, true); }

void BM_StableSortInNaturalOrder(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<int32_t> order = korvel::bench::PlainNaturalTextOrder(TextItems());
    benchmark::DoNotOptimize(order.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(TextItems().size()));
}

BENCHMARK(BM_NaturalTextSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StableSortInNaturalOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NaturalTextSortWithoutKeys)->Unit(benchmark::kMillisecond);

}  // namespace
