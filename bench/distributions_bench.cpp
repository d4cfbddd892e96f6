// What a user waits on among the distributions: the long sums, the exact tests of large
// samples and tables, and filling a variable with random deviates.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_scale.h"
#include "foundation/preferences_store.h"
#include "numeric/chi_square_distribution.h"
#include "numeric/discrete_distributions.h"
#include "numeric/fisher_exact.h"
#include "numeric/random_deviates.h"
#include "numeric/random_generators.h"
#include "numeric/rank_distributions.h"
#include "startup/module_lists.h"

namespace {

// Times distribution functions, with the arguments of the sums and rank tests at or next to the
// centre of their distribution, and the filling of arrays with random deviates. The chi-square,
// Poisson and binomial calls take their first argument by pointer and leave the result in it, so
// the loops set it afresh on each pass; otherwise the next pass would start from a probability.
// The rank tests and deviate fills reset the module states before their timed loop, so that setup
// is not measured.
void BM_ChiSquareCdfLargeDf(benchmark::State& state) {
  const double df = static_cast<double>(state.range(0));
  for (auto _ : state) {
    double x = df;
    korvel::ChiSquareCDF(&x, &df);
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_ChiSquareCdfLargeDf)->Arg(100)->Arg(10000)->Arg(1000000);

void BM_PoissonCdfLargeMean(benchmark::State& state) {
  const double mean = static_cast<double>(state.range(0));
  for (auto _ : state) {
    double k = mean;
    korvel::PoissonCDF(&k, &mean);
    benchmark::DoNotOptimize(k);
  }
}
BENCHMARK(BM_PoissonCdfLargeMean)->Arg(10)->Arg(10000)->Arg(1000000);

void BM_BinomialCdfLargeN(benchmark::State& state) {
  const double n = static_cast<double>(state.range(0));
  const double p = 0.5;
  for (auto _ : state) {
    // The mean of the distribution when p is 0.5: n = 100 gives k = 50.
    double k = n / 2;
    korvel::BinomialCDF(&k, &n, &p);
    benchmark::DoNotOptimize(k);
  }
}
BENCHMARK(BM_BinomialCdfLargeN)->Arg(100)->Arg(1000000);

void BM_FisherExactTest(benchmark::State& state) {
  // The four counts add up to 4 * count + 4, so the largest argument, 1000000, makes a total of
  // 4000004, well within int32_t.
  const auto count = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    double p = 0.0;
    // Close to independence, so that both tails are walked far.
    korvel::FisherExactTest(count, count + 3, count + 1, count, &p);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_FisherExactTest)->Arg(10)->Arg(10000)->Arg(1000000);

void BM_MannWhitneyLargest(benchmark::State& state) {
  korvel::ResetModuleStates();
  for (auto _ : state) {
    double out = 0.0;
    // Samples of 25 and 40 give U a range of 0 to 25 * 40 = 1000, so 500 is its exact middle.
    const double u = 500.0;
    korvel::MannWhitneyNullCDF(&out, 25, 40, &u);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_MannWhitneyLargest);

void BM_SignedRankThirtyRanks(benchmark::State& state) {
  korvel::ResetModuleStates();
  for (auto _ : state) {
    double out = 0.0;
    // Thirty ranks sum to 30 * 31 / 2 = 465, so 232 lies just below the middle, 232.5.
    korvel::WilcoxonSignedRankTail(&out, 30, 232);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_SignedRankThirtyRanks);

void BM_FillNormalDeviates(benchmark::State& state) {
  korvel::ResetModuleStates();
  // The order matters: the kind is stored after the module reset and before the generator reset,
  // and the seed is set last, so that neither reset comes after the seed.
  korvel::SetWordPreference(korvel::kGeneratorKindPreference,
                            static_cast<uint16_t>(state.range(0)));
  korvel::ResetRandomGenerator();
  const double seed = 12345;
  korvel::SetRandomSeed(&seed);
  std::vector<double> values(static_cast<size_t>(korvel::bench::ScaledCount(1000000)));
  for (auto _ : state) {
    korvel::FillNormalDeviates(values.data(), static_cast<int32_t>(values.size()));
    benchmark::DoNotOptimize(values.data());
  }
  // Counts deviates, not fills, so the reported rate stays comparable when ScaledCount changes the
  // array's size.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
// The argument is the generator kind stored in the preference, not a size.
BENCHMARK(BM_FillNormalDeviates)->Arg(0)->Arg(1)->Arg(2);

void BM_PoissonDeviates(benchmark::State& state) {
  korvel::ResetModuleStates();
  // The kind is held at 1 here, so the two runs differ only in their mean.
  korvel::SetWordPreference(korvel::kGeneratorKindPreference, 1);
  korvel::ResetRandomGenerator();
  const double mean = static_cast<double>(state.range(0));
  std::vector<double> values(static_cast<size_t>(korvel::bench::ScaledCount(100000)));
  for (auto _ : state) {
    korvel::PoissonDeviates(values.data(), &mean, static_cast<int32_t>(values.size()));
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_PoissonDeviates)->Arg(5)->Arg(50);

}  // namespace
