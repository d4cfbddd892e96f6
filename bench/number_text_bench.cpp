// Number text on long columns: formatting a million doubles for a table or a text vector,
// and reading them back.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/bench_scale.h"
#include "foundation/number_parsing.h"
#include "foundation/number_text.h"

namespace {

// Times formatting a column of doubles in two number formats and parsing the text of one of them
// back. The values come from a fixed seed, so runs see the same numbers, either spread over -1000
// to 1000 or cut to eighths. Column owns the input bytes and the output buffers and is built
// before the loop, so neither making the values nor allocating those buffers is timed. Parsing
// needs Format to have run first, since it reads the text and lengths left there.
std::vector<double> Values(size_t n, bool halves) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> uniform(-1000.0, 1000.0);
  std::vector<double> values(n);
  for (double& v : values) {
    // Exact halves at the rounding digit take the slow, exact path.
    v = halves ? static_cast<double>(static_cast<int64_t>(uniform(random) * 8)) / 8.0
               : uniform(random);
  }
  return values;
}

const size_t kCount = static_cast<size_t>(korvel::bench::ScaledCount(1000000));

// A million doubles formatted into text and lengths.
struct Column {
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> lengths = std::vector<uint32_t>(kCount);
  // Gives 32 bytes to a value, 32,000,000 for a million, which still fits the int32_t size that
  // Format passes.
  std::vector<uint8_t> text = std::vector<uint8_t>(kCount * 32);

  explicit Column(bool halves) : bytes(kCount * sizeof(double)) {
    std::vector<double> values = Values(kCount, halves);
    std::memcpy(bytes.data(), values.data(), bytes.size());
  }
  int32_t Format(const korvel::NumberFormat& format) {
    // Both counters restart at zero, so each call formats the whole column again over the same
    // buffers.
    int32_t index = 0;
    int32_t position = 0;
    korvel::FormatValueBlock(format, korvel::kDoubleSizeCode, static_cast<int32_t>(kCount),
                             static_cast<int32_t>(text.size()), bytes, lengths, text, &index,
                             &position);
    return position;
  }
};

void FormatBlock(benchmark::State& state, const korvel::NumberFormat& format, bool halves) {
  Column column(halves);
  for (auto _ : state) benchmark::DoNotOptimize(column.Format(format));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCount));
}

void BM_FormatGeneral8Digits(benchmark::State& state) {
  FormatBlock(state, korvel::NumberFormat{4, 1, 8, 0, 0}, false);
}
BENCHMARK(BM_FormatGeneral8Digits)->Unit(benchmark::kMillisecond);

void BM_FormatFixed2DigitsOnHalves(benchmark::State& state) {
  // Odd eighths lie exactly halfway between two decimals of two digits: 12.375 is as far from
  // 12.37 as from 12.38.
  FormatBlock(state, korvel::NumberFormat{4, 2, 2, 0, 0}, true);
}
BENCHMARK(BM_FormatFixed2DigitsOnHalves)->Unit(benchmark::kMillisecond);

void BM_ParseFields(benchmark::State& state) {
  Column column(false);
  column.Format(korvel::NumberFormat{4, 1, 8, 0, 0});
  std::vector<uint32_t> ends(kCount);
  uint32_t end = 0;
  // Turns lengths into running end offsets: 3, 5, 2 give 3, 8, 10.
  for (size_t i = 0; i < kCount; ++i) ends[i] = end += column.lengths[i];
  std::vector<double> out(kCount);
  for (auto _ : state) {
    korvel::ParseNumberFields(column.text, ends, '.', out, 0, static_cast<int32_t>(kCount));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCount));
}
BENCHMARK(BM_ParseFields)->Unit(benchmark::kMillisecond);

}  // namespace
