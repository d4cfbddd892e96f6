/*
 * Computes the summary statistics of a number vector by one of two paths. Both entry points check
 * the function number, coerce their operands to blocks and then ask IsOnePassStatistic. Most
 * statistics go to StatisticOfBlocks, which locks the blocks and runs over the values directly.
 * The three moments go to StatisticUnderMask, which works from a mask block. The paths mark cases
 * in opposite senses: a non-zero flag byte takes a case in, while a non-zero mask byte leaves it
 * out.
 */
#include "lang/statistics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>

#include "lang/included_order_statistics.h"
#include "lang/value_coercions.h"
#include "numeric/double_sums.h"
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

// The enum has a fixed underlying type, so casting an arbitrary function number is well defined;
// one without an enumerator, such as 112, matches no case and reaches the final return. A new
// statistic must be listed here as well as in the enum, or both entry points refuse it.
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

// The mean is handed back too, because Moment needs it together with the deviation. The divisor is
// m: for 1 and 3 the mean is 2, the squares sum to 2 and the result is sqrt(2 / 2) = 1.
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
  // The included values are copied into a block of their own, so the range given to the kernels is
  // 0 to m and no longer refers to the original n positions.
  if (!PopulationStandardDeviation(v, &mean, &deviation) ||
      !NewBlockOfIncludedValues(v.values, v.mask, v.n, v.m, included.out())) {
    return false;
  }
  return kurtosis ? KurtosisInRange(included.id(), 0, v.m, &mean, &deviation, out)
                  : SkewnessInRange(included.id(), 0, v.m, &mean, &deviation, out);
}

// The moments about the mean, from the values under a mask.
bool MomentUnderMask(const MaskedValues& v, Statistic statistic, double* out) {
  double mean = 0.0;
  switch (statistic) {
    case Statistic::PopulationStandardDeviation:
      return PopulationStandardDeviation(v, &mean, out);
    case Statistic::Skewness: return Moment(v, false, out);
    case Statistic::Kurtosis: return Moment(v, true, out);
    default: return false;
  }
}

// The statistics computed in one pass over the values (two for the variance, whose
// deviations need the mean first) without a mask: what the masked kernels give under the
// mask bit for bit, since an excluded case adds +0.0 to their sums, which changes no sum
// that starts at +0.0, and is passed over by their extremes and their order statistics.
// The moments keep the mask.
bool IsOnePassStatistic(Statistic statistic) {
  // A statistic that returns false here must be handled in MomentUnderMask, and the others in
  // OnePassStatistic; each of those fails on what belongs to the other.
  switch (statistic) {
    case Statistic::PopulationStandardDeviation:
    case Statistic::Skewness:
    case Statistic::Kurtosis:
      return false;
    default:
      return true;
  }
}

// The chosen cases' sum and count.
void SumAndCount(const CaseChoice& cases, double* sum, int32_t* m) {
  // Null flags mean all cases, and the kernel itself passes over non-finite values. With flags the
  // flag byte alone decides, so an included missing value reaches the sum and is counted in m.
  const auto n = static_cast<int32_t>(cases.values.size());
  if (cases.flags == nullptr) {
    FiniteSumDoubles(sum, m, n, cases.values.data());
  } else {
    FlaggedSumDoubles(sum, m, n, cases.values.data(), cases.flags);
  }
}

// The squares are taken about whatever mean is given; OnePassStatistic passes 0.0 to get the plain
// sum of squares.
double SquaredDeviations(const CaseChoice& cases, double mean) {
  const auto n = static_cast<int32_t>(cases.values.size());
  double squares = 0.0;
  if (cases.flags == nullptr) {
    FiniteSquaredDeviationSum(&squares, n, cases.values.data(), &mean);
  } else {
    FlaggedSquaredDeviationSum(&squares, n, cases.values.data(), cases.flags, &mean);
  }
  return squares;
}

// The sample variance of m values whose sum is given; the statistic of nothing is missing.
double VarianceOf(const CaseChoice& cases, double sum, int32_t m) {
  // For 1, 2, 3 the sum is 6, the mean 2 and the squared deviations add to 2, giving 2 / 2 = 1. A
  // single finite value gives 0 / 0, which is NaN, so only m = 0 needs a branch, and it returns
  // MissingValue itself rather than whatever the division would produce.
  if (m < 1) return MissingValue;
  const double mean = sum / static_cast<double>(m);
  return SquaredDeviations(cases, mean) / (static_cast<double>(m) - 1.0);
}

// The bounds start crossed, low at plus infinity and high at minus infinity, so that the first
// value compared can replace both.
void Extremes(const CaseChoice& cases, double* low, double* high) {
  const auto n = static_cast<int32_t>(cases.values.size());
  *low = PlusInfinity;
  *high = MinusInfinity;
  if (cases.flags == nullptr) {
    FiniteMinMaxDoubles(low, high, n, cases.values.data());
  } else {
    FlaggedMinMaxDoubles(low, high, n, cases.values.data(), cases.flags);
  }
}

bool OnePassStatistic(const CaseChoice& cases, Statistic statistic, double* out) {
  double sum = 0.0;
  int32_t m = 0;
  double low = 0.0;
  double high = 0.0;
  std::array<double, 2> quartiles{};
  // Only the statistics that need a sum or a count pay for this pass; the extremes, order
  // statistics and sum of squares read the values in their own way below.
  switch (statistic) {
    case Statistic::Sum:
    case Statistic::Mean:
    case Statistic::NumNum:
    case Statistic::NumNonNum:
    case Statistic::Variance:
    case Statistic::StandardDeviation:
    case Statistic::StandardError:
      SumAndCount(cases, &sum, &m);
      break;
    default:
      break;
  }
  switch (statistic) {
    case Statistic::Sum: *out = sum; return true;
    case Statistic::Mean: *out = sum / static_cast<double>(m); return true;
    case Statistic::NumNum: *out = m; return true;
    // The count of left-out cases is what remains of n: three values with one missing give 3 - 2 =
    // 1.
    case Statistic::NumNonNum: *out = static_cast<double>(cases.values.size()) - m; return true;
    case Statistic::Variance: *out = VarianceOf(cases, sum, m); return true;
    case Statistic::StandardDeviation: *out = std::sqrt(VarianceOf(cases, sum, m)); return true;
    // The variance is divided by m once more before the root, so 1, 2, 3 give sqrt(1 / 3).
    case Statistic::StandardError: *out = std::sqrt(VarianceOf(cases, sum, m) / m); return true;
    case Statistic::SumOfSquares: *out = SquaredDeviations(cases, 0.0); return true;
    case Statistic::Max:
    case Statistic::Min:
    case Statistic::Range:
    case Statistic::MidRange:
      Extremes(cases, &low, &high);
      *out = statistic == Statistic::Max   ? high
             : statistic == Statistic::Min ? low
             : statistic == Statistic::Range ? high - low
                                             : (high + low) / 2;
      return true;
    case Statistic::Median: return MedianOfChosen(cases, out);
    case Statistic::MidQuartileRange:
    case Statistic::InterQuartileRange:
      // Both fractions are found in one call, lower quartile first. For the values 1 and 5 the
      // positions are 2 * 0.25 + 0.5 = 1 and 2 * 0.75 + 0.5 = 2, so the quartiles are 1 and 5, the
      // range between them 4 and their middle 3.
      if (!QuantilesOfChosen(cases, kQuartileFractions, quartiles)) return false;
      *out = statistic == Statistic::MidQuartileRange ? (quartiles[1] + quartiles[0]) / 2
                                                      : quartiles[1] - quartiles[0];
      return true;
    default:
      return false;
  }
}

// The one-pass statistic of n values, over their finite ones or over the cases whose flag
// byte is non-zero.
bool StatisticOfBlocks(BlockId values, BlockId flags, int32_t n, Statistic statistic,
                       CellId* out) {
  // The spans taken below point into the locked blocks, so both locks must outlive the
  // computation. The flag lock is optional because over all cases there is no flag block to lock.
  LockedBlock valueLock(values, LockedBlock::Access::Read);
  if (!valueLock.ok()) return false;
  std::optional<LockedBlock> flagLock;
  if (flags != kNoBlock) {
    flagLock.emplace(flags, LockedBlock::Access::Read);
    if (!flagLock->ok()) return false;
  }
  const std::span<const double> x = ElementsOf<const double>(valueLock.bytes());
  // n comes from the caller and is checked against both blocks before a span is cut: n doubles in
  // the one, n bytes in the other. The sign is tested first because the cast would turn a negative
  // n into a huge size.
  if (n < 0 || static_cast<size_t>(n) > x.size() ||
      (flagLock && static_cast<size_t>(n) > flagLock->bytes().size())) {
    return RefuseBadArgument();
  }
  const CaseChoice cases{x.first(static_cast<size_t>(n)),
                         flagLock ? flagLock->bytes().data() : nullptr};
  double result = 0.0;
  return OnePassStatistic(cases, statistic, &result) && NewNumberCell(&result, out);
}

// The moment of the values under the mask block (n bytes, 0 for an included case).
bool StatisticUnderMask(BlockId values, BlockId mask, int32_t n, Statistic statistic,
                        CellId* out) {
  // m starts at 0 and is filled in by CountIncludedCases, which must run before MomentUnderMask
  // since the moments divide by it.
  MaskedValues v{values, mask, n, 0};
  double result = 0.0;
  return CountIncludedCases(mask, n, &v.m) && MomentUnderMask(v, statistic, &result) &&
         NewNumberCell(&result, out);
}

}  // namespace

bool StatisticOverAllCases(CellId value, BuiltinFunctionNumber function, CellId* out) {
  // Tested before the value is coerced, so an unsupported function fails without an error even on
  // an operand whose coercion would raise one.
  if (!IsComputedStatistic(function)) return false;
  OwnedValue numbers;
  BlockId values = kNoBlock;
  int32_t n = 0;
  if (!NumberVectorParts(value, numbers.out(), &values, &n)) return false;
  const auto statistic = static_cast<Statistic>(function);
  if (IsOnePassStatistic(statistic)) return StatisticOfBlocks(values, kNoBlock, n, statistic, out);
  OwnedBlock mask;
  // The mask is zeroed before the missing cases are marked: zero means included, and marking is
  // meant to touch only the others.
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
  // The lengths are compared only after both coercions have succeeded, as conditionCount is not
  // known before.
  if (!NumberVectorParts(value, numbers.out(), &values, &n) ||
      !BooleanVectorParts(condition, truths.out(), &flags, &conditionCount) ||
      conditionCount != n) {
    return false;
  }
  const auto statistic = static_cast<Statistic>(function);
  if (IsOnePassStatistic(statistic)) return StatisticOfBlocks(values, flags, n, statistic, out);
  OwnedBlock mask;
  // The inversion is done on a copy because the flags block came from the condition and must keep
  // its contents. Flags 1, 0, 1 become the mask 0, 1, 0, which leaves out the middle case.
  if (!DuplicateBlock(flags, mask.out()) || !InvertMaskBlock(mask.id(), n)) return false;
  return StatisticUnderMask(values, mask.id(), n, statistic, out);
}

}  // namespace korvel
