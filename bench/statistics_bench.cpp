// The statistics of the formula language over big vectors, against the plain loops a
// programmer would write on arrays, each pair's results checked equal bit for bit once
// before either is timed:
// - mean of 10 million values (one in fifty missing) through StatisticOverAllCases, which
//   coerces the value and sums and counts the finite values, against one loop that skips the
//   non-finite values;
// - their variance, the same pass then one over the deviations from the mean, against the
//   same two loops;
// - their median, which copies the finite values and selects, against std::nth_element on
//   a copy of them;
// - CorrelationMatrixOfList of 20 items of 1 million cases, each entry a masked kernel over
//   two locked blocks, against the same masked loops over arrays.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/object_store_for_bench.h"
#include "foundation/memory_areas.h"
#include "startup/module_lists.h"
#include "foundation/scratch_file.h"
#include "lang/list_statistics.h"
#include "lang/statistics.h"
#include "numeric/special_values.h"
#include "os/backend.h"
#include "os/headless/headless.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/cell_space.h"
#include "store/link_table.h"
#include "store/property_table.h"

namespace korvel {
namespace {

// Twenty items give a packed triangle of 20 * 21 / 2 = 210 entries, 20 of them on the diagonal.
constexpr int kItems = 20;

// A document's object store as the program starts it, the block operation table included.
bool StartStore() { return NewObjectStoreForBench(); }

// A number vector cell holding the values; -1 when it cannot be made.
CellId NumberVector(const std::vector<double>& values) {
  return TypedVectorCellForBench(ElementType::Double, values);
}

// The same numbers as a plain array and as a store cell; ok tells whether the cell can be used.
struct Variable {
  std::vector<double> values;
  CellId cell = kNoCell;
  bool ok = false;
};

// Built on the first call and shared by every benchmark here. It is also the place where the
// object store is started, which TheItems depends on.
const Variable& TheVariable() {
  static const Variable variable = [] {
    Variable v;
    const int64_t n = bench::ScaledCount(10'000'000);
    std::mt19937_64 random(42);
    std::normal_distribution<double> normal(3.0, 2.0);
    v.values.resize(static_cast<size_t>(n));
    // About one value in fifty is missing. The fixed seed gives the same values and the same gaps
    // on each run.
    for (double& x : v.values) x = random() % 50 == 0 ? MissingValue : normal(random);
    // The array is filled before the store is started, so the plain loops have their data even
    // when the store fails.
    if (!StartStore()) return v;
    v.cell = NumberVector(v.values);
    v.ok = v.cell != kNoCell;
    return v;
  }();
  return variable;
}

// The number is read out before the result cell is released, and the release is part of each timed
// call, so turns do not pile up cells. A failed call gives MissingValue, which cannot match a
// finite plain result.
double StatisticOf(CellId value, BuiltinFunctionNumber function) {
  CellId result = kNoCell;
  if (!StatisticOverAllCases(value, function, &result)) return MissingValue;
  const double x = GetCellNumber(result);
  ReleaseCell(result);
  return x;
}

// Adds in case order, since another order could round differently and break the bit-for-bit check.
// For 1, missing, 4 the sum is 5 over a count of 2, giving 2.5. With no finite value it is 0 / 0,
// a NaN.
double PlainMean(const std::vector<double>& values) {
  double sum = 0.0;
  int64_t count = 0;
  for (const double x : values) {
    if (!std::isfinite(x)) continue;
    sum += x;
    ++count;
  }
  return sum / static_cast<double>(count);
}

// Takes the mean in a first pass, then the squared deviations over the finite count less one. For
// 1, missing, 4 the mean is 2.5, the squares add to 4.5 and the result is 4.5 / 1. A single finite
// value gives 0 / 0, a NaN.
double PlainVariance(const std::vector<double>& values) {
  const double mean = PlainMean(values);
  double squares = 0.0;
  int64_t count = 0;
  for (const double x : values) {
    if (!std::isfinite(x)) continue;
    const double d = x - mean;
    squares += d * d;
    ++count;
  }
  return squares / (static_cast<double>(count) - 1.0);
}

// Selects in a copy because nth_element reorders what it works on, and leaves out non-finite
// values because a NaN has no place in the ordering. At least one finite value is needed, since
// the middle element is read.
double PlainMedian(const std::vector<double>& values) {
  std::vector<double> copy;
  copy.reserve(values.size());
  for (const double x : values) {
    if (std::isfinite(x)) copy.push_back(x);
  }
  const size_t m = copy.size();
  const auto middle = copy.begin() + static_cast<ptrdiff_t>(m / 2);
  std::nth_element(copy.begin(), middle, copy.end());
  if (m % 2 != 0) return *middle;
  // After the selection nothing before middle is greater than it, so the largest element there is
  // the lower of the two middle values. For 1, 3, 7, 9 middle is 7, the largest before it 3, and
  // the median 5.
  return (*middle + *std::max_element(copy.begin(), middle)) * 0.5;
}

// Stricter than ==: 0.0 and -0.0 differ here, while two NaNs with the same bits agree.
bool SameBits(double a, double b) {
  return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

void BM_MeanThroughStatistic(benchmark::State& state) {
  const Variable& v = TheVariable();
  // Function number 29 is the one compared with PlainMean; the timed loop below must pass the same
  // number. Testing ok first keeps a missing cell from reaching the statistic.
  if (!v.ok || !SameBits(StatisticOf(v.cell, 29), PlainMean(v.values))) {
    state.SkipWithError("the statistic's mean is not the plain loop's");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(StatisticOf(v.cell, 29));
  // Counts every case, missing ones included, as the plain loop's benchmark does, so the two rates
  // compare.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(v.values.size()));
}
BENCHMARK(BM_MeanThroughStatistic)->Unit(benchmark::kMillisecond);

void BM_MeanPlainLoop(benchmark::State& state) {
  const Variable& v = TheVariable();
  for (auto _ : state) benchmark::DoNotOptimize(PlainMean(v.values));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(v.values.size()));
}
BENCHMARK(BM_MeanPlainLoop)->Unit(benchmark::kMillisecond);

void BM_VarianceThroughStatistic(benchmark::State& state) {
  const Variable& v = TheVariable();
  // Number 35 is the variance with the count less one as divisor, as the comparison with
  // PlainVariance requires.
  if (!v.ok || !SameBits(StatisticOf(v.cell, 35), PlainVariance(v.values))) {
    state.SkipWithError("the statistic's variance is not the plain loops'");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(StatisticOf(v.cell, 35));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(v.values.size()));
}
BENCHMARK(BM_VarianceThroughStatistic)->Unit(benchmark::kMillisecond);

void BM_VariancePlainLoops(benchmark::State& state) {
  const Variable& v = TheVariable();
  // Each turn computes the mean again inside PlainVariance, so both passes are timed.
  for (auto _ : state) benchmark::DoNotOptimize(PlainVariance(v.values));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(v.values.size()));
}
BENCHMARK(BM_VariancePlainLoops)->Unit(benchmark::kMillisecond);

void BM_MedianThroughStatistic(benchmark::State& state) {
  const Variable& v = TheVariable();
  // Number 34 is checked against PlainMedian, whose even-count case averages the two middle
  // values.
  if (!v.ok || !SameBits(StatisticOf(v.cell, 34), PlainMedian(v.values))) {
    state.SkipWithError("the statistic's median is not the plain selection's");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(StatisticOf(v.cell, 34));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(v.values.size()));
}
BENCHMARK(BM_MedianThroughStatistic)->Unit(benchmark::kMillisecond);

void BM_MedianPlainSelection(benchmark::State& state) {
  const Variable& v = TheVariable();
  // The copy of the finite values is made again each turn, so its cost is part of the time and
  // every selection starts from the unsorted order.
  for (auto _ : state) benchmark::DoNotOptimize(PlainMedian(v.values));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(v.values.size()));
}
BENCHMARK(BM_MedianPlainSelection)->Unit(benchmark::kMillisecond);

// Twenty correlated items with a mask leaving out one case in fifty, their means and
// reciprocal root sums of squares, as arrays and as the cells an analysis passes.
struct Items {
  int32_t n = 0;
  std::vector<std::vector<double>> columns;
  // One byte per case: 0 takes the case in, 1 leaves it out.
  std::vector<uint8_t> mask;
  std::vector<double> means;
  // Reciprocals of the root sums of squares, so a correlation needs only multiplications.
  std::vector<double> scales;
  CellId list = kNoCell;
  CellId maskCell = kNoCell;
  CellId meansCell = kNoCell;
  CellId scalesCell = kNoCell;
  // The number of cases the mask takes in, not the number of cases n.
  int32_t m = 0;
  bool ok = false;
};

// Made once and kept for the run. Columns, means, scales and list slots share the index k, and ok
// is set only after the last cell is made.
const Items& TheItems() {
  static const Items items = [] {
    Items it;
    it.n = bench::ScaledCount32(1'000'000, 2);
    std::mt19937_64 random(7);
    std::normal_distribution<double> normal(0.0, 1.0);
    const auto n = static_cast<size_t>(it.n);
    it.mask.resize(n);
    for (uint8_t& byte : it.mask) byte = random() % 50 == 0 ? 1 : 0;
    std::vector<double> common(n);
    for (double& x : common) x = normal(random);
    for (int k = 0; k < kItems; ++k) {
      std::vector<double> column(n);
      // The shared part grows with k: item 0 has none of it, while items 18 and 19, at weights 1.8
      // and 1.9, have an expected correlation of about 0.77.
      for (size_t i = 0; i < n; ++i) column[i] = 0.1 * k * common[i] + normal(random);
      it.columns.push_back(std::move(column));
    }
    // Calling TheVariable starts the store if no benchmark has yet done so; the cells below cannot
    // be made without it.
    if (!TheVariable().ok) return it;
    for (const uint8_t byte : it.mask) it.m += byte == 0 ? 1 : 0;
    BlockId ids = kNoBlock;
    if (!NewEmptyListCell(kItems, &ids, &it.list)) return it;
    for (int k = 0; k < kItems; ++k) {
      const CellId column = NumberVector(it.columns[static_cast<size_t>(k)]);
      // Slot k of the list must hold column k, because the check compares entries by position.
      if (column == kNoCell || !WriteBlockLong(ids, k, column)) return it;
    }
    BlockId maskBlock = kNoBlock;
    if (!NewBooleanVector(it.n, &maskBlock, &it.maskCell)) return it;
    {
      LockedBlock locked(maskBlock, LockedBlock::Access::Write);
      if (!locked.ok()) return it;
      // The boolean vector takes the mask byte for byte, n bytes in all. The lock ends with this
      // scope, before the mask cell is used.
      std::memcpy(locked.bytes().data(), it.mask.data(), n);
    }
    CellId roots = kNoCell;
    // The means come first because the root sums of squares are taken about them. Both calls get
    // the mask and its count m, which must agree.
    if (!ReduceEachListVector(it.list, it.maskCell, it.m, &it.meansCell) ||
        !RootSumSquaresOfEachListVector(it.list, it.m, it.maskCell, it.meansCell, &roots)) {
      return it;
    }
    for (int k = 0; k < kItems; ++k) {
      double mean = 0;
      double root = 0;
      // The means and roots are read back from the cells, not computed again, so the plain loops
      // work from exactly the same bits as the matrix call.
      if (!ReadBlockDouble(GetCellFcdr(it.meansCell), k, &mean) ||
          !ReadBlockDouble(GetCellFcdr(roots), k, &root)) {
        return it;
      }
      it.means.push_back(mean);
      it.scales.push_back(1 / root);
    }
    // The roots were needed only for their reciprocals; the list, mask, means and scales cells
    // stay, since every matrix call takes them.
    ReleaseCell(roots);
    it.scalesCell = NumberVector(it.scales);
    it.ok = it.scalesCell != kNoCell;
    return it;
  }();
  return items;
}

// Packs the lower triangle row by row, diagonal included, so entry (i, j) with j <= i lands at i *
// (i + 1) / 2 + j; (2, 1) is at 4.
std::vector<double> PlainCorrelations(const Items& it) {
  std::vector<double> packed;
  for (size_t i = 0; i < kItems; ++i) {
    for (size_t j = 0; j <= i; ++j) {
      if (i == j) {
        // The diagonal is set to exactly 1, as a computed sum could be off in the last bit.
        packed.push_back(1.0);
        continue;
      }
      const std::vector<double>& x = it.columns[j];
      const std::vector<double>& y = it.columns[i];
      double sum = 0.0;
      for (size_t k = 0; k < x.size(); ++k) {
        if (it.mask[k] == 0) sum += (x[k] - it.means[j]) * (y[k] - it.means[i]);
      }
      // The two scales are multiplied together first; another grouping could round differently and
      // fail the bit check. With a sum of 6 and roots 2 and 4 this is 6 * (0.5 * 0.25) = 0.75.
      packed.push_back(sum * (it.scales[i] * it.scales[j]));
    }
  }
  return packed;
}

// On success out receives a matrix cell that the caller releases.
bool MatrixCall(const Items& it, CellId* out) {
  return CorrelationMatrixOfList(it.list, it.m, it.maskCell, it.meansCell, it.scalesCell, out);
}

void BM_CorrelationMatrixOfList(benchmark::State& state) {
  const Items& it = TheItems();
  CellId matrix = kNoCell;
  if (!it.ok || !MatrixCall(it, &matrix)) {
    state.SkipWithError("the correlation matrix could not be set up");
    return;
  }
  const std::vector<double> plain = PlainCorrelations(it);
  for (size_t e = 0; e < plain.size(); ++e) {
    double got = 0;
    // The matrix is read as one run of doubles in the same packed order as plain, so a single
    // index e serves both.
    if (!ReadBlockDouble(GetCellFcdr(matrix), static_cast<int32_t>(e), &got) ||
        !SameBits(got, plain[e])) {
      state.SkipWithError("the correlation matrix is not the plain loops'");
      return;
    }
  }
  // The checked matrix is released before the variable is used again for the timed ones.
  ReleaseCell(matrix);
  for (auto _ : state) {
    MatrixCall(it, &matrix);
    ReleaseCell(matrix);
  }
  // Counts cases, not matrix entries: one turn adds n, although it covers 190 pairs of different
  // items.
  state.SetItemsProcessed(state.iterations() * it.n);
}
BENCHMARK(BM_CorrelationMatrixOfList)->Unit(benchmark::kMillisecond);

void BM_CorrelationPlainLoops(benchmark::State& state) {
  const Items& it = TheItems();
  for (auto _ : state) benchmark::DoNotOptimize(PlainCorrelations(it));
  state.SetItemsProcessed(state.iterations() * it.n);
}
BENCHMARK(BM_CorrelationPlainLoops)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvel
