// The colours palette's marks counted from 10 million case-state words (UpdateColourMarks
// with flags 5: the used and the selected colours), against a plain loop over the same words
// that sets the same two tables. Goal: at most 1.5 times the plain loop.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "bench/bench_scale.h"
#include "platform/colour_marks.h"

namespace korvel {
namespace {

const int64_t kWords = bench::ScaledCount(10'000'000, 64);

// Colours cycle through 0-62 and none; every seventh case is selected.
std::vector<uint16_t> CaseWords() {
  std::vector<uint16_t> words(static_cast<size_t>(kWords));
  for (size_t i = 0; i < words.size(); ++i) {
    const uint16_t colour = i % 64 == 63 ? 0xFF : static_cast<uint16_t>(i % 63);
    words[i] = static_cast<uint16_t>(colour | (i % 7 == 0 ? 0x0100 : 0) | (2 << 9));
  }
  return words;
}

void BM_UpdateColourMarks(benchmark::State& state) {
  const std::vector<uint16_t> words = CaseWords();
  for (auto _ : state) {
    UpdateColourMarksFromWords(5, words);
    benchmark::DoNotOptimize(GetColourMarks().used.data());
  }
  state.SetItemsProcessed(state.iterations() * kWords);
  ForgetColourMarks();
}

void BM_PlainLoopOverCaseWords(benchmark::State& state) {
  const std::vector<uint16_t> words = CaseWords();
  std::array<uint8_t, 64> used{};
  std::array<uint8_t, 64> selected{};
  for (auto _ : state) {
    used.fill(0);
    selected.fill(0);
    for (const uint16_t word : words) {
      used[word & 63] = 1;
      if ((word & 0x0100) != 0) selected[word & 63] = 1;
    }
    benchmark::DoNotOptimize(used.data());
    benchmark::DoNotOptimize(selected.data());
  }
  state.SetItemsProcessed(state.iterations() * kWords);
}

BENCHMARK(BM_UpdateColourMarks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoopOverCaseWords)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvel
