// The mean and variance of a variable of 10 million doubles with missing values, kept in a
// block with its exclusion mask in another, through the block operations (which lock both
// blocks, check their sizes and run the masked kernels), against the same masked kernels
// called on plain arrays. Both make two passes: the masked sum, then the squared deviations
// from its mean; the block operations' own variance, which also forms the mean first, is
// measured beside them. The first 1000 cases of the same variable show what one call costs
// beyond its kernel.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/object_store_for_bench.h"
#include "numeric/double_kernels.h"
#include "numeric/double_sums.h"
#include "numeric/integer_kernels.h"
#include "numeric/special_values.h"
#include "store/block_store.h"
#include "store/block_vector_operations.h"

namespace korvel {
namespace {

// The one-call cost is measured on the first kCallCases.
constexpr int32_t kCallCases = 1000;
const int32_t kCases = bench::ScaledCount32(10'000'000, kCallCases);

struct Variable {
  std::vector<double> values;
  std::vector<uint8_t> mask;
  BlockId valuesBlock = kNoBlock;
  BlockId maskBlock = kNoBlock;
  bool ok = false;
};

// Normal values with one case in fifty missing, as the kernels' benchmarks use, in arrays
// and in blocks of a store started as the program starts it.
const Variable& TheVariable() {
  static const Variable variable = [] {
    Variable v;
    std::mt19937_64 random(42);
    std::normal_distribution<double> normal(3.0, 2.0);
    v.values.resize(kCases);
    for (double& x : v.values) x = random() % 50 == 0 ? MissingValue : normal(random);
    v.mask.assign(kCases, 0);
    MarkMissingInMask(kCases, v.values.data(), v.mask.data());
    if (!StartBlockStoreForBench()) return v;
    v.valuesBlock = BlockOf(v.values);
    v.maskBlock = BlockOf(v.mask);
    v.ok = v.valuesBlock != kNoBlock && v.maskBlock != kNoBlock;
    return v;
  }();
  return variable;
}

struct Moments {
  double mean = 0.0;
  double variance = 0.0;
};

// The included cases among the first n, counted outside the timing for both forms: the
// block operations are handed the count, as their callers hold it.
int32_t IncludedOf(const Variable& v, int32_t n) { return n - CountNonZeroBytes(v.mask.data(), n); }

Moments PlainKernels(const Variable& v, int32_t n, int32_t count) {
  Moments m;
  double sum = 0.0;
  MaskedSumDoubles(&sum, n, v.values.data(), v.mask.data());
  m.mean = sum / count;
  double squares = 0.0;
  MaskedSquaredDeviationSum(&squares, n, v.values.data(), v.mask.data(), &m.mean);
  m.variance = squares / (count - 1.0);
  return m;
}

bool BlockOperations(const Variable& v, int32_t n, int32_t count, Moments* m) {
  double squares = 0.0;
  if (!MaskedMeanInBlocks(v.valuesBlock, v.maskBlock, n, count, &m->mean) ||
      !MaskedSumSquaresInBlocks(v.valuesBlock, v.maskBlock, n, m->mean, &squares)) {
    return false;
  }
  m->variance = squares / (count - 1.0);
  return true;
}

void SetCases(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PlainKernelMeanAndVariance(benchmark::State& state) {
  const Variable& v = TheVariable();
  const auto n = static_cast<int32_t>(state.range(0));
  const int32_t count = IncludedOf(v, n);
  for (auto _ : state) {
    Moments m = PlainKernels(v, n, count);
    benchmark::DoNotOptimize(m);
  }
  SetCases(state);
}
BENCHMARK(BM_PlainKernelMeanAndVariance)
    ->Arg(kCases)
    ->Arg(kCallCases)
    ->Unit(benchmark::kMicrosecond);

void BM_BlockMeanAndVariance(benchmark::State& state) {
  const Variable& v = TheVariable();
  const auto n = static_cast<int32_t>(state.range(0));
  const int32_t count = IncludedOf(v, n);
  Moments m;
  const Moments plain = PlainKernels(v, n, count);
  if (!v.ok || !BlockOperations(v, n, count, &m) || m.mean != plain.mean ||
      m.variance != plain.variance) {
    state.SkipWithError("the block operations do not give the plain kernels' results");
    return;
  }
  for (auto _ : state) {
    BlockOperations(v, n, count, &m);
    benchmark::DoNotOptimize(m);
  }
  SetCases(state);
}
BENCHMARK(BM_BlockMeanAndVariance)
    ->Arg(kCases)
    ->Arg(kCallCases)
    ->Unit(benchmark::kMicrosecond);

void BM_BlockVariance(benchmark::State& state) {
  const Variable& v = TheVariable();
  const auto n = static_cast<int32_t>(state.range(0));
  const int32_t count = IncludedOf(v, n);
  double variance = 0.0;
  if (!v.ok || !MaskedVarianceInBlocks(v.valuesBlock, v.maskBlock, n, count, &variance) ||
      variance != PlainKernels(v, n, count).variance) {
    state.SkipWithError("the block variance does not give the plain kernels' result");
    return;
  }
  for (auto _ : state) {
    MaskedVarianceInBlocks(v.valuesBlock, v.maskBlock, n, count, &variance);
    benchmark::DoNotOptimize(variance);
  }
  SetCases(state);
}
BENCHMARK(BM_BlockVariance)
    ->Arg(kCases)
    ->Arg(kCallCases)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvel
