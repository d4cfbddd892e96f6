// The numeric kernels a user waits on, each beside a plain loop that does the same work:
// sums, means and variances with missing values over 10 million doubles, a unary
// operation, the indirect sort, and Cholesky and solve of order 200. Each kernel's result
// is checked against its plain loop's once, before the timing; a difference stops the
// benchmark with an error.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "bench/bench_scale.h"
#include "numeric/double_kernels.h"
#include "numeric/double_sums.h"
#include "numeric/indirect_sort.h"
#include "numeric/integer_kernels.h"
#include "numeric/packed_matrix.h"
#include "numeric/special_values.h"

namespace {

// A variance needs two cases, a matrix to factor at least two rows.
const int32_t kCases = korvel::bench::ScaledCount32(10'000'000, 2);
const auto kOrder = static_cast<korvel::MatrixOrder>(korvel::bench::ScaledCount32(200, 2));

// Normal values with one case in fifty missing.
const std::vector<double>& ValuesWithMissing() {
  static const std::vector<double> values = [] {
    std::mt19937_64 random(42);
    std::normal_distribution<double> normal(3.0, 2.0);
    std::vector<double> v(kCases);
    for (double& x : v) x = random() % 50 == 0 ? korvel::MissingValue : normal(random);
    return v;
  }();
  return values;
}

const std::vector<uint8_t>& MissingMask() {
  static const std::vector<uint8_t> mask = [] {
    std::vector<uint8_t> m(kCases, 0);
    korvel::MarkMissingInMask(kCases, ValuesWithMissing().data(), m.data());
    return m;
  }();
  return mask;
}

void SetCases(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kCases); }

// False, stopping the benchmark with the error, when the kernel's result is not its plain
// loop's. The kernels add in case order, as the loops do, so their sums agree bit for bit.
bool Agrees(benchmark::State& state, bool same) {
  if (!same) state.SkipWithError("the kernel's result is not its plain loop's");
  return same;
}

// Sums.

// The plain loops read the mask where the kernel does, or test each value where the kernel
// marks the mask first.
double PlainMaskedSum(const std::vector<double>& x, const std::vector<uint8_t>& mask) {
  double sum = 0.0;
  for (int32_t i = 0; i < kCases; ++i) {
    if (mask[static_cast<size_t>(i)] == 0) sum += x[static_cast<size_t>(i)];
  }
  return sum;
}

double PlainSumSkippingMissing(const std::vector<double>& x) {
  double sum = 0.0;
  for (int32_t i = 0; i < kCases; ++i) {
    if (std::isfinite(x[static_cast<size_t>(i)])) sum += x[static_cast<size_t>(i)];
  }
  return sum;
}

double MaskedSum(const std::vector<double>& x, const std::vector<uint8_t>& mask) {
  double sum = 0.0;
  korvel::MaskedSumDoubles(&sum, kCases, x.data(), mask.data());
  return sum;
}

double MaskedSumWithMarking(const std::vector<double>& x, std::vector<uint8_t>& mask) {
  korvel::ZeroBytes(mask.data(), kCases);
  korvel::MarkMissingInMask(kCases, x.data(), mask.data());
  return MaskedSum(x, mask);
}

void BM_PlainSum(benchmark::State& state) {
  const std::vector<double>& x = ValuesWithMissing();
  const std::vector<uint8_t>& mask = MissingMask();
  for (auto _ : state) benchmark::DoNotOptimize(PlainMaskedSum(x, mask));
  SetCases(state);
}
BENCHMARK(BM_PlainSum)->Unit(benchmark::kMillisecond);

void BM_PlainSumSkippingMissing(benchmark::State& state) {
  const std::vector<double>& x = ValuesWithMissing();
  for (auto _ : state) benchmark::DoNotOptimize(PlainSumSkippingMissing(x));
  SetCases(state);
}
BENCHMARK(BM_PlainSumSkippingMissing)->Unit(benchmark::kMillisecond);

void BM_MaskedSum(benchmark::State& state) {
  const std::vector<double>& x = ValuesWithMissing();
  const std::vector<uint8_t>& mask = MissingMask();
  if (!Agrees(state, MaskedSum(x, mask) == PlainMaskedSum(x, mask))) return;
  for (auto _ : state) {
    double sum = 0.0;
    korvel::MaskedSumDoubles(&sum, kCases, x.data(), mask.data());
    benchmark::DoNotOptimize(sum);
  }
  SetCases(state);
}
BENCHMARK(BM_MaskedSum)->Unit(benchmark::kMillisecond);

// The mask built from the values first, as a sum over a variable with missing values does.
void BM_MaskedSumWithMarking(benchmark::State& state) {
  const std::vector<double>& x = ValuesWithMissing();
  std::vector<uint8_t> mask(kCases);
  if (!Agrees(state, MaskedSumWithMarking(x, mask) == PlainSumSkippingMissing(x))) return;
  for (auto _ : state) benchmark::DoNotOptimize(MaskedSumWithMarking(x, mask));
  SetCases(state);
}
BENCHMARK(BM_MaskedSumWithMarking)->Unit(benchmark::kMillisecond);

// Mean and variance: two passes, the second over deviations from the first's mean.

// The plain loops count the included cases, as the kernels' caller does, reading the mask
// or testing each value.
double PlainMaskedVariance(const std::vector<double>& x, const std::vector<uint8_t>& mask) {
  double sum = 0.0;
  int32_t count = 0;
  for (int32_t i = 0; i < kCases; ++i) {
    if (mask[static_cast<size_t>(i)] == 0) {
      sum += x[static_cast<size_t>(i)];
      ++count;
    }
  }
  const double mean = sum / count;
  double squares = 0.0;
  for (int32_t i = 0; i < kCases; ++i) {
    if (mask[static_cast<size_t>(i)] == 0) {
      const double d = x[static_cast<size_t>(i)] - mean;
      squares += d * d;
    }
  }
  return squares / (count - 1);
}

double PlainVarianceSkippingMissing(const std::vector<double>& x) {
  double sum = 0.0;
  int32_t count = 0;
  for (int32_t i = 0; i < kCases; ++i) {
    const double v = x[static_cast<size_t>(i)];
    if (std::isfinite(v)) {
      sum += v;
      ++count;
    }
  }
  const double mean = sum / count;
  double squares = 0.0;
  for (int32_t i = 0; i < kCases; ++i) {
    const double v = x[static_cast<size_t>(i)];
    if (std::isfinite(v)) squares += (v - mean) * (v - mean);
  }
  return squares / (count - 1);
}

void BM_PlainMeanAndVariance(benchmark::State& state) {
  const std::vector<double>& x = ValuesWithMissing();
  const std::vector<uint8_t>& mask = MissingMask();
  for (auto _ : state) benchmark::DoNotOptimize(PlainMaskedVariance(x, mask));
  SetCases(state);
}
BENCHMARK(BM_PlainMeanAndVariance)->Unit(benchmark::kMillisecond);

// The same plain loops skipping missing values with a branch, as one would write them.
void BM_PlainMeanAndVarianceSkippingMissing(benchmark::State& state) {
  const std::vector<double>& x = ValuesWithMissing();
  for (auto _ : state) benchmark::DoNotOptimize(PlainVarianceSkippingMissing(x));
  SetCases(state);
}
BENCHMARK(BM_PlainMeanAndVarianceSkippingMissing)->Unit(benchmark::kMillisecond);

double MaskedVariance(const std::vector<double>& x, const std::vector<uint8_t>& mask) {
  int32_t count = kCases - korvel::CountNonZeroBytes(mask.data(), kCases);
  double sum = 0.0;
  korvel::MaskedSumDoubles(&sum, kCases, x.data(), mask.data());
  double mean = sum / count;
  double squares = 0.0;
  korvel::MaskedSquaredDeviationSum(&squares, kCases, x.data(), mask.data(), &mean);
  return squares / (count - 1);
}

// The mask given, as when one mask serves several statistics of a variable.
void BM_MaskedMeanAndVariance(benchmark::State& state) {
  const std::vector<double>& x = ValuesWithMissing();
  const std::vector<uint8_t>& mask = MissingMask();
  if (!Agrees(state, MaskedVariance(x, mask) == PlainMaskedVariance(x, mask))) return;
  for (auto _ : state) benchmark::DoNotOptimize(MaskedVariance(x, mask));
  SetCases(state);
}
BENCHMARK(BM_MaskedMeanAndVariance)->Unit(benchmark::kMillisecond);

double MaskedVarianceWithMarking(const std::vector<double>& x, std::vector<uint8_t>& mask) {
  korvel::ZeroBytes(mask.data(), kCases);
  korvel::MarkMissingInMask(kCases, x.data(), mask.data());
  return MaskedVariance(x, mask);
}

void BM_MaskedMeanAndVarianceWithMarking(benchmark::State& state) {
  const std::vector<double>& x = ValuesWithMissing();
  std::vector<uint8_t> mask(kCases);
  if (!Agrees(state, MaskedVarianceWithMarking(x, mask) == PlainVarianceSkippingMissing(x))) {
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(MaskedVarianceWithMarking(x, mask));
  SetCases(state);
}
BENCHMARK(BM_MaskedMeanAndVarianceWithMarking)->Unit(benchmark::kMillisecond);

// Beside a plain loop that marks each value that is not finite.
void BM_MarkMissingInMask(benchmark::State& state) {
  const std::vector<double>& x = ValuesWithMissing();
  std::vector<uint8_t> mask(kCases);
  std::vector<uint8_t> plain(kCases);
  for (int32_t i = 0; i < kCases; ++i) {
    plain[static_cast<size_t>(i)] = std::isfinite(x[static_cast<size_t>(i)]) ? 0 : 1;
  }
  korvel::MarkMissingInMask(kCases, x.data(), mask.data());
  for (uint8_t& byte : mask) byte = byte != 0 ? 1 : 0;
  if (!Agrees(state, mask == plain)) return;
  for (auto _ : state) {
    korvel::MarkMissingInMask(kCases, x.data(), mask.data());
    benchmark::DoNotOptimize(mask.data());
  }
  SetCases(state);
}
BENCHMARK(BM_MarkMissingInMask)->Unit(benchmark::kMillisecond);

// A unary operation: the natural logarithm. Both copy the input back first.

const std::vector<double>& PositiveValues() {
  static const std::vector<double> values = [] {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> uniform(0.001, 1000.0);
    std::vector<double> v(kCases);
    for (double& x : v) x = uniform(random);
    return v;
  }();
  return values;
}

void PlainLog(const std::vector<double>& source, std::vector<double>& x) {
  std::memcpy(x.data(), source.data(), kCases * sizeof(double));
  for (int32_t i = 0; i < kCases; ++i) {
    x[static_cast<size_t>(i)] = std::log(x[static_cast<size_t>(i)]);
  }
}

void UnaryLog(const std::vector<double>& source, std::vector<double>& x) {
  std::memcpy(x.data(), source.data(), kCases * sizeof(double));
  korvel::ApplyUnaryOperationToArray(x.data(), kCases, korvel::kLogOperation);
}

void BM_PlainLog(benchmark::State& state) {
  const std::vector<double>& source = PositiveValues();
  std::vector<double> x(kCases);
  for (auto _ : state) {
    PlainLog(source, x);
    benchmark::DoNotOptimize(x.data());
  }
  SetCases(state);
}
BENCHMARK(BM_PlainLog)->Unit(benchmark::kMillisecond);

void BM_UnaryLog(benchmark::State& state) {
  const std::vector<double>& source = PositiveValues();
  std::vector<double> x(kCases);
  std::vector<double> plain(kCases);
  UnaryLog(source, x);
  PlainLog(source, plain);
  if (!Agrees(state, x == plain)) return;
  for (auto _ : state) {
    UnaryLog(source, x);
    benchmark::DoNotOptimize(x.data());
  }
  SetCases(state);
}
BENCHMARK(BM_UnaryLog)->Unit(benchmark::kMillisecond);

// The indirect sort of 10 million case indexes: random keys, and keys with many ties
// (100 distinct values). The input order is restored outside the timing.

const std::vector<double>& SortKeys(bool ties) {
  static const std::vector<double> random = [] {
    std::mt19937_64 generator(11);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::vector<double> v(kCases);
    for (double& x : v) x = uniform(generator);
    return v;
  }();
  static const std::vector<double> tied = [] {
    std::mt19937_64 generator(13);
    std::vector<double> v(kCases);
    for (double& x : v) x = static_cast<double>(generator() % 100);
    return v;
  }();
  return ties ? tied : random;
}

void BM_StdSortPointers(benchmark::State& state) {
  const std::vector<double>& keys = SortKeys(state.range(0) != 0);
  std::vector<const double*> start(kCases);
  for (int32_t i = 0; i < kCases; ++i) start[static_cast<size_t>(i)] = keys.data() + i;
  std::vector<const double*> pointers(kCases);
  for (auto _ : state) {
    state.PauseTiming();
    pointers = start;
    state.ResumeTiming();
    std::sort(pointers.begin(), pointers.end(),
              [](const double* a, const double* b) { return *a < *b; });
    benchmark::DoNotOptimize(pointers.data());
  }
  SetCases(state);
}
BENCHMARK(BM_StdSortPointers)->Arg(0)->Arg(1)->ArgName("ties")->Unit(benchmark::kMillisecond);

// The keys in the order of the sorted indexes, which std::sort of the pointers must give too.
void BM_SortDoublePointers(benchmark::State& state) {
  const std::vector<double>& keys = SortKeys(state.range(0) != 0);
  std::vector<int32_t> start(kCases);
  std::iota(start.begin(), start.end(), 0);
  std::vector<int32_t> index = start;
  korvel::SortDoublePointers(keys.data(), index.data(), kCases);
  std::vector<const double*> pointers(kCases);
  for (int32_t i = 0; i < kCases; ++i) pointers[static_cast<size_t>(i)] = keys.data() + i;
  std::sort(pointers.begin(), pointers.end(),
            [](const double* a, const double* b) { return *a < *b; });
  bool same = true;
  for (int32_t i = 0; i < kCases; ++i) {
    same = same && keys[static_cast<size_t>(index[static_cast<size_t>(i)])] ==
                       *pointers[static_cast<size_t>(i)];
  }
  // Each index once (std::is_permutation would take quadratic time on the reordering).
  std::vector<int32_t> sorted = index;
  std::sort(sorted.begin(), sorted.end());
  if (!Agrees(state, same && sorted == start)) return;
  for (auto _ : state) {
    state.PauseTiming();
    index = start;
    state.ResumeTiming();
    korvel::SortDoublePointers(keys.data(), index.data(), kCases);
    benchmark::DoNotOptimize(index.data());
  }
  SetCases(state);
}
BENCHMARK(BM_SortDoublePointers)->Arg(0)->Arg(1)->ArgName("ties")->Unit(benchmark::kMillisecond);

// Cholesky and solve of order 200: a well-conditioned matrix (X'X / m + I / 2 with m = 400,
// twice the order, rows of normal values) and one right-hand side.

struct Spd {
  std::vector<double> dense;   // n by n
  std::vector<double> packed;  // lower triangle by rows
  std::vector<double> b;
};

const Spd& SpdMatrix() {
  static const Spd spd = [] {
    const int rows = 2 * kOrder;
    std::mt19937_64 random(17);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::vector<double> x(static_cast<size_t>(rows) * kOrder);
    for (double& v : x) v = normal(random);
    Spd s;
    s.dense.assign(static_cast<size_t>(kOrder) * kOrder, 0.0);
    for (int i = 0; i < kOrder; ++i) {
      for (int j = 0; j < kOrder; ++j) {
        double sum = 0.0;
        for (int r = 0; r < rows; ++r) {
          sum += x[static_cast<size_t>(r * kOrder + i)] * x[static_cast<size_t>(r * kOrder + j)];
        }
        s.dense[static_cast<size_t>(i * kOrder + j)] = sum / rows + (i == j ? 0.5 : 0.0);
      }
    }
    for (int i = 0; i < kOrder; ++i) {
      for (int j = 0; j <= i; ++j) s.packed.push_back(s.dense[static_cast<size_t>(i * kOrder + j)]);
    }
    for (int i = 0; i < kOrder; ++i) s.b.push_back(normal(random));
    return s;
  }();
  return spd;
}

// The textbook row-by-row factor on a full square matrix, then the two triangular solves,
// in the packed routines' order of operations: each sum of products added from k = 0 and
// then subtracted, and the back solve's subtractions from the last row up, as the packed
// one makes them column by column.
void PlainDenseCholeskyAndSolve(const Spd& spd, std::vector<double>& l, std::vector<double>& x) {
  auto at = [](std::vector<double>& m, int i, int j) -> double& {
    return m[static_cast<size_t>(i * kOrder + j)];
  };
  std::fill(l.begin(), l.end(), 0.0);
  for (int i = 0; i < kOrder; ++i) {
    for (int j = 0; j <= i; ++j) {
      double sum = 0.0;
      for (int k = 0; k < j; ++k) sum += at(l, j, k) * at(l, i, k);
      const double rest = spd.dense[static_cast<size_t>(i * kOrder + j)] - sum;
      at(l, i, j) = i == j ? std::sqrt(rest) : rest / at(l, j, j);
    }
  }
  for (int i = 0; i < kOrder; ++i) {
    double sum = 0.0;
    for (int k = 0; k < i; ++k) sum += at(l, i, k) * x[static_cast<size_t>(k)];
    x[static_cast<size_t>(i)] = (spd.b[static_cast<size_t>(i)] - sum) / at(l, i, i);
  }
  for (int i = kOrder - 1; i >= 0; --i) {
    double rest = x[static_cast<size_t>(i)];
    for (int k = kOrder - 1; k > i; --k) rest = rest - x[static_cast<size_t>(k)] * at(l, k, i);
    x[static_cast<size_t>(i)] = rest / at(l, i, i);
  }
}

void BM_PlainDenseCholeskyAndSolve(benchmark::State& state) {
  const Spd& spd = SpdMatrix();
  std::vector<double> l(spd.dense.size());
  std::vector<double> x(kOrder);
  for (auto _ : state) {
    PlainDenseCholeskyAndSolve(spd, l, x);
    benchmark::DoNotOptimize(x.data());
  }
}
BENCHMARK(BM_PlainDenseCholeskyAndSolve)->Unit(benchmark::kMicrosecond);

void PackedCholeskyAndSolve(const Spd& spd, std::vector<double>& a, std::vector<double>& x) {
  std::copy(spd.packed.begin(), spd.packed.end(), a.begin());
  std::copy(spd.b.begin(), spd.b.end(), x.begin());
  korvel::CholeskyPacked(a.data(), kOrder);
  korvel::ForwardSolvePacked(a.data(), x.data(), kOrder);
  korvel::BackSolvePackedTransposed(a.data(), kOrder, x.data());
}

// The packed factor and the textbook one take the same steps in the same order, so the
// solutions agree bit for bit.
void BM_PackedCholeskyAndSolve(benchmark::State& state) {
  const Spd& spd = SpdMatrix();
  std::vector<double> a(spd.packed.size());
  std::vector<double> x(kOrder);
  std::vector<double> l(spd.dense.size());
  std::vector<double> plain(kOrder);
  PackedCholeskyAndSolve(spd, a, x);
  PlainDenseCholeskyAndSolve(spd, l, plain);
  if (!Agrees(state, x == plain)) return;
  for (auto _ : state) {
    PackedCholeskyAndSolve(spd, a, x);
    benchmark::DoNotOptimize(x.data());
  }
}
BENCHMARK(BM_PackedCholeskyAndSolve)->Unit(benchmark::kMicrosecond);

// The factor alone, whose lower triangle is the textbook factor's.
void BM_PackedCholesky(benchmark::State& state) {
  const Spd& spd = SpdMatrix();
  std::vector<double> a(spd.packed.begin(), spd.packed.end());
  korvel::CholeskyPacked(a.data(), kOrder);
  std::vector<double> l(spd.dense.size());
  std::vector<double> x(kOrder);
  PlainDenseCholeskyAndSolve(spd, l, x);
  std::vector<double> lower;
  for (int i = 0; i < kOrder; ++i) {
    for (int j = 0; j <= i; ++j) lower.push_back(l[static_cast<size_t>(i * kOrder + j)]);
  }
  if (!Agrees(state, a == lower)) return;
  for (auto _ : state) {
    std::copy(spd.packed.begin(), spd.packed.end(), a.begin());
    korvel::CholeskyPacked(a.data(), kOrder);
    benchmark::DoNotOptimize(a.data());
  }
}
BENCHMARK(BM_PackedCholesky)->Unit(benchmark::kMicrosecond);

}  // namespace
