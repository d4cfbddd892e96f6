#include "lang/statistics.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <span>

#include "lang/included_order_statistics.h"
#include "lang/value_coercions.h"
#include "numeric/special_values.h"
#include "store/block_content.h"
#include "store/block_vector_operations.h"
#include "store/block_views.h"
#include "store/cell_constructors.h"
#include "store/grouped_order_statistics.h"
#include "store/owned_value.h"

namespace korvel {

namespace {

enum class Statistic : BuiltinFunctionNumber {
  Max = 26,
  Min = 27,
  Sum = 28,
  Mean = 29,
  StandardDeviation = 30,
  SumOfSquares = 31,
  NumNum = 32,
  NumNonNum = 33,
  Median = 34,
  Variance = 35,
  StandardError = 54,
  Range = 111,
  MidRange = 113,
  MidQuartileRange = 114,
  PopulationStandardDeviation = 115,
  InterQuartileRange = 116,
  Skewness = 117,
  Kurtosis = 118,
};

bool IsComputedStatistic(BuiltinFunctionNumber function) {
  switch (static_cast<Statistic>(function)) {
    case Statistic::Max: case Statistic::Min: case Statistic::Sum: case Statistic::Mean:
    case Statistic::StandardDeviation: case Statistic::SumOfSquares: case Statistic::NumNum:
    case Statistic::NumNonNum: case Statistic::Median: case Statistic::Variance:
    case Statistic::StandardError: case Statistic::Range: case Statistic::MidRange:
    case Statistic::MidQuartileRange: case Statistic::PopulationStandardDeviation:
    case Statistic::InterQuartileRange: case Statistic::Skewness: case Statistic::Kurtosis:
      return true;
  }
  return false;
}

constexpr std::array<double, 2> kQuartileFractions = {0.25, 0.75};

// The vector's values with its mask, n of each, and m the included count.
struct MaskedValues {
  BlockId values = kNoBlock;
  BlockId mask = kNoBlock;
  int32_t n = 0;
  int32_t m = 0;
};

// The sample variance; with no included case the kernel's sum of no squares over -1 would
// give -0, where the statistic of nothing is missing.
bool Variance(const MaskedValues& v, double* out) {
  if (v.m < 1) {
    *out = MissingValue;
    return true;
  }
  return MaskedVarianceInBlocks(v.values, v.mask, v.n, v.m, out);
}

bool PopulationStandardDeviation(const MaskedValues& v, double* mean, double* out) {
  double squares = 0.0;
  if (!MaskedMeanInBlocks(v.values, v.mask, v.n, v.m, mean) ||
      !MaskedSumSquaresInBlocks(v.values, v.mask, v.n, *mean, &squares)) {
    return false;
  }
  *out = std::sqrt(squares / v.m);
  return true;
}

// Skewness or kurtosis about the mean in units of the population standard deviation.
bool Moment(const MaskedValues& v, bool kurtosis, double* out) {
  double mean = 0.0;
  double deviation = 0.0;
  OwnedBlock included;
  if (!PopulationStandardDeviation(v, &mean, &deviation) ||
      !NewBlockOfIncludedValues(v.values, v.mask, v.n, v.m, included.out())) {
    return false;
  }
  return kurtosis ? KurtosisInRange(included.id(), 0, v.m, &mean, &deviation, out)
                  : SkewnessInRange(included.id(), 0, v.m, &mean, &deviation, out);
}

bool ComputeStatistic(const MaskedValues& v, Statistic statistic, double* out) {
  double low = 0.0;
  double high = 0.0;
  std::array<double, 2> quartiles{};
  switch (statistic) {
    case Statistic::Max: return MaskedMaximumInBlocks(v.values, v.mask, v.n, out);
    case Statistic::Min: return MaskedMinimumInBlocks(v.values, v.mask, v.n, out);
    case Statistic::Sum: return MaskedSumInBlocks(v.values, v.mask, v.n, out);
    case Statistic::Mean: return MaskedMeanInBlocks(v.values, v.mask, v.n, v.m, out);
    case Statistic::StandardDeviation:
      if (!Variance(v, out)) return false;
      *out = std::sqrt(*out);
      return true;
    case Statistic::SumOfSquares: return MaskedSumSquaresInBlocks(v.values, v.mask, v.n, 0.0, out);
    case Statistic::NumNum: *out = v.m; return true;
    case Statistic::NumNonNum: *out = v.n - v.m; return true;
    case Statistic::Median: return IncludedMedian(v.values, v.mask, v.n, out);
    case Statistic::Variance: return Variance(v, out);
    case Statistic::StandardError:
      if (!Variance(v, out)) return false;
      *out = std::sqrt(*out / v.m);
      return true;
    case Statistic::Range:
      if (!MaskedRangeInBlocks(v.values, v.mask, v.n, &low, &high)) return false;
      *out = high - low;
      return true;
    case Statistic::MidRange:
      if (!MaskedRangeInBlocks(v.values, v.mask, v.n, &low, &high)) return false;
      *out = (high + low) / 2;
      return true;
    case Statistic::MidQuartileRange:
      if (!IncludedQuantiles(v.values, v.mask, v.n, kQuartileFractions, quartiles)) return false;
      *out = (quartiles[1] + quartiles[0]) / 2;
      return true;
    case Statistic::PopulationStandardDeviation:
      return PopulationStandardDeviation(v, &low, out);
    case Statistic::InterQuartileRange:
      if (!IncludedQuantiles(v.values, v.mask, v.n, kQuartileFractions, quartiles)) return false;
      *out = quartiles[1] - quartiles[0];
      return true;
    case Statistic::Skewness: return Moment(v, false, out);
    case Statistic::Kurtosis: return Moment(v, true, out);
  }
  return false;
}

// The sum of the finite values in case order and their count, in one pass: over all cases
// this is what the missing-value mask and the masked kernels give, bit for bit (an excluded
// case adds +0.0 there, which changes no sum that starts at +0.0), without the mask's own
// two passes.
bool FiniteSumAndCount(BlockId values, int32_t n, double* sum, int32_t* count) {
  LockedBlock locked(values, LockedBlock::Access::Read);
  if (!locked.ok()) return false;
  const std::span<const double> x = ElementsOf<const double>(locked.bytes());
  if (n < 0 || static_cast<size_t>(n) > x.size()) return RefuseBadArgument();
  constexpr size_t kRun = 16;
  double terms[kRun];
  double total = 0.0;
  int64_t finite = 0;
  for (size_t start = 0; start < static_cast<size_t>(n); start += kRun) {
    const size_t length = std::min(kRun, static_cast<size_t>(n) - start);
    for (size_t k = 0; k < length; ++k) {
      const double value = x[start + k];
      const uint64_t keep = uint64_t{0} - static_cast<uint64_t>(!IsNonFinite(value));
      terms[k] = std::bit_cast<double>(std::bit_cast<uint64_t>(value) & keep);
      finite += static_cast<int64_t>(keep & 1);
    }
    for (size_t k = 0; k < length; ++k) total += terms[k];
  }
  *sum = total;
  *count = static_cast<int32_t>(finite);
  return true;
}

// Sum, mean and the counts over all cases, from the one pass above.
bool CountingStatistic(BlockId values, int32_t n, Statistic statistic, double* out) {
  double sum = 0.0;
  int32_t m = 0;
  if (!FiniteSumAndCount(values, n, &sum, &m)) return false;
  switch (statistic) {
    case Statistic::Sum: *out = sum; return true;
    case Statistic::Mean: *out = sum / static_cast<double>(m); return true;
    case Statistic::NumNum: *out = m; return true;
    default: *out = n - m; return true;
  }
}

bool IsCountingStatistic(Statistic statistic) {
  return statistic == Statistic::Sum || statistic == Statistic::Mean ||
         statistic == Statistic::NumNum || statistic == Statistic::NumNonNum;
}

// The statistic of the values under the mask block (n bytes, 0 for an included case).
bool StatisticUnderMask(BlockId values, BlockId mask, int32_t n, Statistic statistic,
                        CellId* out) {
  MaskedValues v{values, mask, n, 0};
  double result = 0.0;
  return CountIncludedCases(mask, n, &v.m) && ComputeStatistic(v, statistic, &result) &&
         NewNumberCell(&result, out);
}

}  // namespace

bool StatisticOverAllCases(CellId value, BuiltinFunctionNumber function, CellId* out) {
  if (!IsComputedStatistic(function)) return false;
  OwnedValue numbers;
  BlockId values = kNoBlock;
  int32_t n = 0;
  if (!NumberVectorParts(value, numbers.out(), &values, &n)) return false;
  const auto statistic = static_cast<Statistic>(function);
  if (IsCountingStatistic(statistic)) {
    double result = 0.0;
    return CountingStatistic(values, n, statistic, &result) && NewNumberCell(&result, out);
  }
  OwnedBlock mask;
  if (!NewBlockOfBytes(n, mask.out()) || !ZeroBytesInBlock(mask.id(), n) ||
      !MarkMissingInMaskBlock(values, mask.id(), n)) {
    return false;
  }
  return StatisticUnderMask(values, mask.id(), n, statistic, out);
}

bool StatisticWhereCondition(CellId value, CellId condition, BuiltinFunctionNumber function,
                             CellId* out) {
  if (!IsComputedStatistic(function)) return false;
  OwnedValue numbers;
  OwnedValue truths;
  BlockId values = kNoBlock;
  BlockId flags = kNoBlock;
  int32_t n = 0;
  int32_t conditionCount = 0;
  if (!NumberVectorParts(value, numbers.out(), &values, &n) ||
      !BooleanVectorParts(condition, truths.out(), &flags, &conditionCount) ||
      conditionCount != n) {
    return false;
  }
  OwnedBlock mask;
  if (!DuplicateBlock(flags, mask.out()) || !InvertMaskBlock(mask.id(), n)) return false;
  return StatisticUnderMask(values, mask.id(), n, static_cast<Statistic>(function), out);
}

}  // namespace korvel
