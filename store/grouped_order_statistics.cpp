/*
 * Computes order statistics by reading values through a block of sorted indices, over one range or
 * group by group, and beside them moments, a robust location step and normal scores. The sorted
 * readers check a range of the permutation first and read it afterwards, because the reading
 * itself checks nothing. Groups lie back to back in the permutation, so it has to be sorted within
 * the same group sizes before the group statistics run over it. Blocks stay locked while their
 * spans are in use, and a failed lock ends the operation with false.
 */
#include "store/grouped_order_statistics.h"

#include <cmath>

#include "foundation/clamps.h"
#include "numeric/double_kernels.h"
#include "numeric/integer_kernels.h"
#include "numeric/normal_distribution.h"
#include "numeric/special_values.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/order_selection.h"
#include "store/order_statistic_positions.h"
#include "store/sorting_and_ranking.h"

namespace korvel {

namespace {

// The values and the permutation locked for reading; every position asked for is proved to
// lie in the permutation and to point into the values.
class SortedValues {
 public:
  // If either lock fails the spans stay empty and ok_ stays false, so callers ask ok() before they
  // check a range or read.
  SortedValues(BlockId values, BlockId permutation)
      : valueLock_(values, LockedBlock::Access::Read),
        orderLock_(permutation, LockedBlock::Access::Read) {
    if (!valueLock_.ok() || !orderLock_.ok()) return;
    values_ = ElementsOf<const double>(valueLock_.bytes());
    order_ = ElementsOf<const int32_t>(orderLock_.bytes());
    ok_ = true;
  }
  bool ok() const { return ok_; }

  // Positions [from, to) are usable; false (posting 712) when they are not.
  bool CheckRange(int32_t from, int32_t to) const {
    // A range with nothing in it reads nothing and passes, even when its bounds lie outside the
    // block; the statistic itself then has to answer for no values.
    if (to <= from) return true;
    if (from < 0 || static_cast<size_t>(to) > order_.size()) return RefuseBadArgument();
    // The entries are checked as well as the range: over two values, a permutation of 0, 5 is
    // refused at its second entry although the range [0, 2) fits.
    for (size_t i = static_cast<size_t>(from); i < static_cast<size_t>(to); ++i) {
      if (order_[i] < 0 || static_cast<size_t>(order_[i]) >= values_.size()) {
        return RefuseBadArgument();
      }
    }
    return true;
  }
  // Unchecked, so the position must come from a range that CheckRange has accepted.
  double At(int32_t position) const {
    return values_[static_cast<size_t>(order_[static_cast<size_t>(position)])];
  }
  // The function handed back refers to this object and must not outlive it, nor the locks it
  // holds.
  auto AtOf() const {
    return [this](int32_t position) { return At(position); };
  }

  double Interpolated(int32_t from, int32_t to, double offset) const {
    return InterpolatedOrderStatistic(from, to, offset, AtOf());
  }
  double Quantile(int32_t from, int32_t to, double p) const {
    return QuantileOrderStatistic(from, to, p, AtOf());
  }
  double Quartile(int32_t from, int32_t to, bool upper) const {
    return QuartileOrderStatistic(from, to, upper, AtOf());
  }
  double Median(int32_t count) const { return MedianOrderStatistic(0, count, AtOf()); }

 private:
  LockedBlock valueLock_;
  LockedBlock orderLock_;
  std::span<const double> values_;
  std::span<const int32_t> order_;
  bool ok_ = false;
};

// For each group in turn, statistic(from, to) into element g of the results.
template <typename Statistic>
bool ForEachGroup(int32_t groupCount, BlockId sizes, BlockId values, BlockId permutation,
                  BlockId results, Statistic statistic) {
  SortedValues sorted(values, permutation);
  LockedBlock sizeLock(sizes, LockedBlock::Access::Read);
  LockedBlock resultLock(results, LockedBlock::Access::Write);
  if (!sorted.ok() || !sizeLock.ok() || !resultLock.ok()) return false;
  std::span<const int32_t> groupSizes = ElementsOf<const int32_t>(sizeLock.bytes());
  std::span<double> out = ElementsOf<double>(resultLock.bytes());
  // The result block must hold an element for every group before the first one is computed.
  if (groupCount < 0 || static_cast<size_t>(groupCount) > out.size()) return RefuseBadArgument();
  // The running start is 64 bits wide so that adding a size cannot wrap before the sum is compared
  // with INT32_MAX; after that test the casts below lose nothing.
  int64_t from = 0;
  for (size_t g = 0; g < static_cast<size_t>(groupCount); ++g) {
    // A group whose size cannot be read is skipped.
    if (g >= groupSizes.size()) continue;
    const int64_t to = from + groupSizes[g];
    if (groupSizes[g] < 0 || to > INT32_MAX) return RefuseBadArgument();
    const auto first = static_cast<int32_t>(from);
    const auto end = static_cast<int32_t>(to);
    // A refusal here ends the whole run, and the results of earlier groups stay written.
    if (!sorted.CheckRange(first, end)) return false;
    out[g] = statistic(sorted, first, end);
    // The next group starts where this one ended: sizes 3, 0, 2 give the ranges [0, 3), [3, 3) and
    // [3, 5).
    from = to;
  }
  return true;
}

// Values [from, to) of a block, locked for reading.
bool ReadRange(const LockedBlock& locked, int32_t from, int32_t to,
               std::span<const double>* range) {
  // The span points into the locked block, so the range handed back is usable only while the
  // caller keeps that lock.
  std::span<const double> all = ElementsOf<const double>(locked.bytes());
  if (from < 0 || to < from || static_cast<size_t>(to) > all.size()) return RefuseBadArgument();
  *range = all.subspan(static_cast<size_t>(from), static_cast<size_t>(to - from));
  return true;
}

// The mean of power(z) over the range, where z is a value's distance from the given mean in
// standard deviations. Both parameters are taken as the caller supplies them and are not worked
// out again from the range.
template <typename Power>
bool StandardisedMoment(BlockId values, int32_t from, int32_t to, const double* mean,
                        const double* standardDeviation, double* out, Power power) {
  LockedBlock locked(values, LockedBlock::Access::Read);
  std::span<const double> range;
  if (!locked.ok() || !ReadRange(locked, from, to, &range)) return false;
  double sum = 0;
  for (double x : range) sum += power((x - *mean) / *standardDeviation);
  *out = sum / static_cast<double>(to - from);
  return true;
}

}  // namespace

bool SortedValueAt(BlockId values, BlockId permutation, int32_t position, double* out) {
  SortedValues sorted(values, permutation);
  // A single position is checked as the range [position, position + 1), which covers both the
  // position and the index stored there.
  if (!sorted.ok() || position < 0 || !sorted.CheckRange(position, position + 1)) {
    // A negative position has not reached CheckRange, so the refusal is made here; after a failed
    // lock the answer is a plain false.
    return sorted.ok() ? RefuseBadArgument() : false;
  }
  *out = sorted.At(position);
  return true;
}

// Uses the first count positions of the permutation, so count may be smaller than the block: for
// 1, 2, 3, 4 in order, a count of 3 gives 2.
bool SortedMedian(BlockId values, BlockId permutation, int32_t count, double* out) {
  SortedValues sorted(values, permutation);
  if (!sorted.ok() || !sorted.CheckRange(0, count)) return false;
  *out = sorted.Median(count);
  return true;
}

// The offset counts from the start of the range, not of the permutation. Only the bounds are
// checked here; the offset goes on to the interpolation as it is.
bool InterpolatedSortedValue(BlockId values, BlockId permutation, int32_t from, int32_t to,
                             const double* offset, double* out) {
  SortedValues sorted(values, permutation);
  if (!sorted.ok() || !sorted.CheckRange(from, to)) return false;
  *out = sorted.Interpolated(from, to, *offset);
  return true;
}

bool QuantileInRange(BlockId values, BlockId permutation, int32_t from, int32_t to,
                     const double* p, double* out) {
  SortedValues sorted(values, permutation);
  if (!sorted.ok() || !sorted.CheckRange(from, to)) return false;
  *out = sorted.Quantile(from, to, *p);
  return true;
}

bool QuartileInRange(BlockId values, BlockId permutation, int32_t from, int32_t to, bool upper,
                     double* out) {
  SortedValues sorted(values, permutation);
  if (!sorted.ok() || !sorted.CheckRange(from, to)) return false;
  *out = sorted.Quartile(from, to, upper);
  return true;
}

bool GroupQuartiles(int32_t groupCount, BlockId sizes, BlockId values, BlockId permutation,
                    BlockId results, bool upper) {
  return ForEachGroup(groupCount, sizes, values, permutation, results,
                      [upper](const SortedValues& sorted, int32_t from, int32_t to) {
                        return sorted.Quartile(from, to, upper);
                      });
}

bool GroupQuantiles(int32_t groupCount, BlockId sizes, BlockId values, BlockId permutation,
                    BlockId results, const double* p) {
  // Copied once, so that the lambda carries the number itself and all groups use the same
  // probability.
  const double probability = *p;
  return ForEachGroup(groupCount, sizes, values, permutation, results,
                      [probability](const SortedValues& sorted, int32_t from, int32_t to) {
                        return sorted.Quantile(from, to, probability);
                      });
}

bool SortWithinGroups(int32_t caseCount, int32_t groupCount, BlockId sizes, BlockId keys,
                      BlockId permutation) {
  LockedBlock keyLock(keys, LockedBlock::Access::Read);
  LockedBlock sizeLock(sizes, LockedBlock::Access::Read);
  LockedBlock orderLock(permutation, LockedBlock::Access::Write);
  if (!keyLock.ok() || !sizeLock.ok() || !orderLock.ok()) return false;
  std::span<const double> keySpan = ElementsOf<const double>(keyLock.bytes());
  std::span<const int32_t> groupSizes = ElementsOf<const int32_t>(sizeLock.bytes());
  std::span<int32_t> order = ElementsOf<int32_t>(orderLock.bytes());
  // The groups may cover fewer cases than caseCount, but both the keys and the permutation must
  // hold all the cases.
  if (caseCount < 0 || static_cast<size_t>(caseCount) > order.size() ||
      static_cast<size_t>(caseCount) > keySpan.size() || groupCount < 0 ||
      static_cast<size_t>(groupCount) > groupSizes.size()) {
    return RefuseBadArgument();
  }
  // The sizes are all checked before the permutation is written, so a refusal leaves it as it was.
  // The 64-bit total cannot wrap on its way to the comparison.
  int64_t total = 0;
  for (int32_t size : groupSizes.first(static_cast<size_t>(groupCount))) {
    total += size;
    if (size < 0 || total > caseCount) return RefuseBadArgument();
  }
  // The indices count from the start of the block, not of the group, which is what lets the
  // statistics read the values directly. Positions beyond the last group keep their own index.
  FillIdentityPermutation(order.data(), caseCount);
  int32_t from = 0;
  // Keys 5, 1, 3, 9, 7 with sizes 3, 0, 2 have [0, 3) and [3, 5) sorted, giving the permutation 1,
  // 2, 0, 4, 3.
  for (int32_t size : groupSizes.first(static_cast<size_t>(groupCount))) {
    SortIndexRange(keySpan, order, from, from + size);
    from += size;
  }
  return true;
}

bool SkewnessInRange(BlockId values, int32_t from, int32_t to, const double* mean,
                     const double* standardDeviation, double* out) {
  return StandardisedMoment(values, from, to, mean, standardDeviation, out,
                            [](double z) { return z * z * z; });
}

bool KurtosisInRange(BlockId values, int32_t from, int32_t to, const double* mean,
                     const double* standardDeviation, double* out) {
  // On failure out has not been written, so the subtraction must wait for success. A normal
  // distribution has a fourth standardised moment of 3, and taking 3 off puts it at 0.
  if (!StandardisedMoment(values, from, to, mean, standardDeviation, out,
                          [](double z) { return z * z * z * z; })) {
    return false;
  }
  *out -= 3;
  return true;
}

// Values far from the centre, measured against the median distance, count for less in the mean.
// The guard id is only tested for its sign; its block is not opened.
bool BiweightLocationStep(BlockId values, BlockId guard, int32_t from, int32_t to,
                          const double* scaleFactor, const double* centre, double* out) {
  // Subtracted in 64 bits, since the bounds have not been checked yet and their difference might
  // not fit in 32.
  const int64_t n = static_cast<int64_t>(to) - from;
  // Too few values is the caller's condition for stopping, not an error.
  if (n < 2 || guard < 0) return false;
  LockedBlock locked(values, LockedBlock::Access::Read);
  std::span<const double> range;
  if (!locked.ok() || !ReadRange(locked, from, to, &range)) return false;
  const auto count = static_cast<int32_t>(n);
  OwnedBlock deviations;
  if (!NewBlockOfDoubles(count, deviations.out())) return false;
  LockedBlock deviationLock(deviations.id(), LockedBlock::Access::Write);
  if (!deviationLock.ok()) return false;
  std::span<double> w = ElementsOf<double>(deviationLock.bytes());
  for (size_t i = 0; i < w.size(); ++i) {
    w[i] = range[i] - *centre;
    ApplyUnaryOperation(&w[i], kAbsOperation);
  }
  double median = 0;
  // The last loop pairs w[i] with range[i], so finding the median must leave the deviations in
  // their order.
  if (!MedianBySelection(w, &median)) return false;
  const double divisor = median * *scaleFactor;
  for (double& weight : w) {
    double u = weight / divisor;
    u = u * u;
    u = 1 - u;
    // Clamped before the squaring: a value at twice the divisor has 1 - 4 = -3, which squared
    // would give an outlier the weight 9 instead of 0.
    if (u < 0) u = 0;
    weight = u * u;
  }
  double weightSum = 0;
  for (double weight : w) weightSum += weight;
  double weighted = 0;
  for (size_t i = 0; i < w.size(); ++i) weighted += range[i] * w[i];
  *out = weighted / weightSum;
  return true;
}

bool NormalScoresInBlocks(BlockId keys, BlockId mask, BlockId results, int32_t n) {
  int32_t m = 0;
  {
    // This lock ends with the inner block, before the ranking takes the mask by its id; it is
    // taken again for the scores. A nonzero mask byte excludes its case, so m counts the included
    // ones.
    LockedBlock maskLock(mask, LockedBlock::Access::Read);
    if (!maskLock.ok()) return false;
    if (n < 0 || static_cast<size_t>(n) > maskLock.bytes().size()) return RefuseBadArgument();
    m = n - CountNonZeroBytes(maskLock.bytes().data(), n);
  }
  // The ranks are written into the result block and turned into scores there, so no second block
  // is needed.
  if (!RankCasesByKey(results, keys, mask, n, m, false, true)) return false;
  LockedBlock maskLock(mask, LockedBlock::Access::Read);
  LockedBlock scoreLock(results, LockedBlock::Access::Write);
  if (!maskLock.ok() || !scoreLock.ok()) return false;
  std::span<double> scores = ElementsOf<double>(scoreLock.bytes());
  if (static_cast<size_t>(n) > scores.size()) return RefuseBadArgument();
  const double divisor = m + 0.3333333333333333;
  for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
    if (maskLock.bytes()[i] != 0) {
      scores[i] = MissingValue;
      continue;
    }
    // With three included cases the ranks 0, 1, 2 give 0.2, 0.5 and 0.8. The lowest p is above 0
    // and the highest, (m - 1/3) / (m + 1/3), is below 1, so the quantile stays finite.
    double p = (scores[i] + 0.6666666666666666) / divisor;
    NormalQuantile(&p);
    scores[i] = p;
  }
  return true;
}

void WidenDegenerateRange(double* low, double* high) {
  // Comes first so that the comparisons below see finite numbers.
  if (IsNonFinite(*low) || IsNonFinite(*high)) {
    *low = 0;
    *high = 1;
    return;
  }
  if (DoublesDiffer(low, high, 20)) {
    // Distinct bounds in ascending order already make a scale and are left untouched.
    if (*low < *high) return;
    *low = 0;
    *high = 1;
    return;
  }
  // Bounds that are nearly equal get zero as one end and double the value as the other: 5, 5
  // becomes 0, 10 and -2, -2 becomes -4, 0. Doubling cannot widen zero, which therefore gets -1,
  // 1.
  if (*low > 0) {
    *low = 0;
    *high = 2 * *high;
  } else if (*low < 0) {
    *low = 2 * *low;
    *high = 0;
  } else {
    *low = -1;
    *high = 1;
  }
}

}  // namespace korvel
