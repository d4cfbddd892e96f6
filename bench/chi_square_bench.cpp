// ChiSquareCDF from 10 to 1e6 degrees of freedom at x of half, once and one and a half
// times the degrees of freedom, to set beside R's pchisq at the same points: R's times
// come from scripts/time_pchisq.R and stand in bench/pchisq_times.txt. Below 40 degrees of
// freedom the sum of the distribution's terms runs; from 40 on the gamma ratio, whose cost
// does not grow with them.

#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/bench_scale.h"
#include "numeric/chi_square_distribution.h"

namespace {

void BM_ChiSquareCdf(benchmark::State& state) {
  const auto df = static_cast<double>(state.range(0));
  const double ratio = static_cast<double>(state.range(1)) / 100.0;
  // Neighbouring points, so that no call is answered from the one before.
  const double step = std::sqrt(df) * 1e-6;
  double x = df * ratio;
  for (auto _ : state) {
    double p = x;
    korvel::ChiSquareCDF(&p, &df);
    benchmark::DoNotOptimize(p);
    x += step;
  }
  double check = df * ratio;
  korvel::ChiSquareCDF(&check, &df);
  if (!(check >= 0.0 && check <= 1.0)) state.SkipWithError("not a probability");
  state.SetItemsProcessed(state.iterations());
}

void Points(benchmark::internal::Benchmark* b) {
  b->ArgNames({"df", "xPercentOfDf"});
  for (int64_t df : {10, 40, 100, 1000, 10000, 100000, 1000000}) {
    for (int64_t percent : {50, 100, 150}) b->Args({df, percent});
  }
  // At the tiny scale CI runs each point briefly.
  if (korvel::bench::BenchScale() < 1.0) b->Iterations(korvel::bench::ScaledCount(1000000));
}

BENCHMARK(BM_ChiSquareCdf)->Apply(Points);

}  // namespace
