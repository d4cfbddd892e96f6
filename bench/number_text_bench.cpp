// Number text on long columns: formatting a million doubles for a table or a text vector,
// and reading them back.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "foundation/number_parsing.h"
#include "foundation/number_text.h"
#include "foundation/preferences_store.h"

namespace {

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

void FormatBlock(benchmark::State& state, const korvel::NumberFormat& format, bool halves) {
  const size_t n = 1000000;
  std::vector<double> values = Values(n, halves);
  std::vector<uint8_t> bytes(n * sizeof(double));
  std::memcpy(bytes.data(), values.data(), bytes.size());
  std::vector<uint32_t> lengths(n);
  std::vector<uint8_t> text(n * 32);
  for (auto _ : state) {
    int32_t index = 0;
    int32_t position = 0;
    korvel::FormatValueBlock(format, korvel::kDoubleSizeCode, static_cast<int32_t>(n),
                             static_cast<int32_t>(text.size()), bytes, lengths, text, &index,
                             &position);
    benchmark::DoNotOptimize(position);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}

void BM_FormatGeneral8Digits(benchmark::State& state) {
  FormatBlock(state, korvel::NumberFormat{4, 1, 8, 0, 0}, false);
}
BENCHMARK(BM_FormatGeneral8Digits)->Unit(benchmark::kMillisecond);

void BM_FormatFixed2DigitsOnHalves(benchmark::State& state) {
  FormatBlock(state, korvel::NumberFormat{4, 2, 2, 0, 0}, true);
}
BENCHMARK(BM_FormatFixed2DigitsOnHalves)->Unit(benchmark::kMillisecond);

void BM_ParseFields(benchmark::State& state) {
  const size_t n = 1000000;
  std::vector<double> values = Values(n, false);
  std::vector<uint8_t> bytes(n * sizeof(double));
  std::memcpy(bytes.data(), values.data(), bytes.size());
  std::vector<uint32_t> lengths(n);
  std::vector<uint8_t> text(n * 32);
  int32_t index = 0;
  int32_t position = 0;
  korvel::FormatValueBlock(korvel::NumberFormat{4, 1, 8, 0, 0}, korvel::kDoubleSizeCode,
                           static_cast<int32_t>(n), static_cast<int32_t>(text.size()), bytes,
                           lengths, text, &index, &position);
  std::vector<uint32_t> ends(n);
  uint32_t end = 0;
  for (size_t i = 0; i < n; ++i) ends[i] = end += lengths[i];
  std::vector<double> out(n);
  for (auto _ : state) {
    korvel::ParseNumberFields(text, ends, '.', out, 0, static_cast<int32_t>(n));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_ParseFields)->Unit(benchmark::kMillisecond);

}  // namespace
