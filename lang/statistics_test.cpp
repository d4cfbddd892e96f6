/*
 * Tests the summary statistics on small worked vectors, on operands of other kinds and against
 * slower ways to the same results. The order statistics found by selection are compared with those
 * read from a sorted order, and the one-pass statistics with the masked block kernels, through the
 * reference function UnderMask. The random tests use fixed seeds, so a failing trial number can be
 * reproduced. Failures are checked in two forms, since some must leave an error pending and others
 * must not.
 */
#include "lang/statistics.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <vector>

#include "foundation/error_state.h"
#include "lang/included_order_statistics.h"
#include "lang/value_coercions.h"
#include "numeric/special_values.h"
#include "store/block_content.h"
#include "store/block_vector_operations.h"
#include "store/cell_constructors.h"
#include "store/grouped_order_statistics.h"
#include "store/masked_block_statistics.h"
#include "store/owned_value.h"
#include "store/sorting_and_ranking.h"
#include "testing/block_fixtures.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"
#include "testing/value_fixtures.h"

namespace korvel {
namespace {

using fixtures::MakeBlock;
using fixtures::NumbersOf;

using Statistics = ObjectStoreTest;

// A failure is recorded but does not stop the test, so the number is read from the result cell
// either way.
double Statistic(CellId value, BuiltinFunctionNumber function) {
  OwnedValue result;
  EXPECT_TRUE(StatisticOverAllCases(value, function, result.out()));
  return GetCellNumber(result.id());
}

TEST_F(Statistics, SumOfSquaresIsAboutZero) {
  OwnedValue values(NumbersOf({1, 2, 3}));
  // 1 + 4 + 9 = 14; about the mean of 2 it would be 2. The variance below is that 2 divided by m -
  // 1 = 2, and the standard error is the root of 1 / 3.
  EXPECT_EQ(Statistic(values.id(), 31), 14);
  EXPECT_DOUBLE_EQ(Statistic(values.id(), 54), std::sqrt(1.0 / 3));
  EXPECT_EQ(Statistic(values.id(), 35), 1);
}

TEST_F(Statistics, ConditionsAndValuesOfOtherKinds) {
  // A text vector through its numbers; the unreadable item is missing and left out.
  CellId texts = kNoCell;
  ASSERT_TRUE(NewTextVectorCell(fixtures::MakeTextVector({"1", "2", "x"}), &texts));
  // Only 1 and 2 are summed, and the item left out is the 3 - 2 = 1 counted by function 33.
  EXPECT_EQ(Statistic(texts, 28), 3);
  EXPECT_EQ(Statistic(texts, 33), 1);
  // A boolean condition of another count fails without an error.
  OwnedValue values(NumbersOf({1, 2}));
  CellId condition = kNoCell;
  ASSERT_TRUE(NewBooleanVectorCell(MakeBlock(std::vector<uint8_t>{1, 0, 1}), 3, &condition));
  OwnedValue result;
  // Three flags against two values: both operands convert, and the differing counts alone make the
  // call fail.
  EXPECT_FALSE(StatisticWhereCondition(values.id(), condition, 28, result.out()));
  EXPECT_FALSE(ErrorPending());
  // A list has no numbers.
  BlockId ids = kNoBlock;
  CellId list = kNoCell;
  ASSERT_TRUE(NewEmptyListCell(1, &ids, &list));
  // Function 28 is supported, so here the failure comes from coercing the list, and that does
  // raise an error.
  EXPECT_FALSE(StatisticOverAllCases(list, 28, result.out()));
  EXPECT_EQ(GetErrorState().errorCode, kUnknownOperandKindError);
  ClearError();
  for (const CellId cell : {texts, condition, list}) ReleaseCell(cell);
}

// Levels, the percentile family and the analyses' results need more than a vector.
TEST_F(Statistics, StatisticsThatNeedAWindowFailSilently) {
  OwnedValue values(NumbersOf({1, 2, 3}));
  OwnedValue result;
  // 112 sits in a gap of the enum between 111 and 113, and 51 is the length, which
  // StatisticOfValue answers without calling these functions.
  for (const int function : {112, 211, 215, 238, 251, 255, 280, 306, 0, 51}) {
    const auto number = static_cast<BuiltinFunctionNumber>(function);
    EXPECT_FALSE(StatisticOverAllCases(values.id(), number, result.out())) << function;
    // The values serve as their own condition, which keeps the counts equal and so rules out a
    // length mismatch as the cause.
    EXPECT_FALSE(StatisticWhereCondition(values.id(), values.id(), number, result.out()))
        << function;
  }
  EXPECT_FALSE(ErrorPending());
}

// The median and quantiles by selection against the sorted order's routines, on values
// with many ties, some excluded.
TEST_F(Statistics, SelectionGivesTheSortedOrderStatistics) {
  std::mt19937 random(7);
  for (int trial = 0; trial < 200; ++trial) {
    const int32_t n = 1 + static_cast<int32_t>(random() % 40);
    std::vector<double> values(static_cast<size_t>(n));
    std::vector<uint8_t> mask(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      // Nine possible values from -1.5 to 2.5 in steps of 0.5 are all exact doubles, so ties are
      // true ties and results can be compared with EXPECT_EQ.
      values[static_cast<size_t>(i)] = static_cast<double>(random() % 9) * 0.5 - 1.5;
      mask[static_cast<size_t>(i)] = random() % 4 == 0 ? 1 : 0;
    }
    const BlockId valueBlock = MakeBlock(values);
    const BlockId maskBlock = MakeBlock(mask);
    int32_t m = 0;
    // The sort needs the included count m, so the mask is counted first.
    ASSERT_TRUE(CountIncludedCases(maskBlock, n, &m));
    BlockId order = kNoBlock;
    ASSERT_TRUE(SortCaseIndicesByKey(valueBlock, maskBlock, n, m, true, false, false, &order));
    double sortedMedian = 0;
    ASSERT_TRUE(SortedMedian(valueBlock, order, m, &sortedMedian));
    double median = 0;
    ASSERT_TRUE(IncludedMedian(valueBlock, maskBlock, n, &median));
    // With short vectors and about a quarter of the cases left out, m can be 0. The order is then
    // empty, and the selection must answer NaN instead of matching it.
    if (m == 0) {
      EXPECT_TRUE(std::isnan(median));
    } else {
      EXPECT_EQ(median, sortedMedian) << trial;
    }
    // The ends 0 and 1 ask for positions outside the values: m p + 0.5 gives 0.5 and m + 0.5. One
    // third has no exact double, so it tests that both routines round alike.
    const std::vector<double> fractions = {0, 0.1, 0.25, 0.5, 0.75, 0.9, 1, 1.0 / 3};
    std::vector<double> quantiles(fractions.size());
    ASSERT_TRUE(IncludedQuantiles(valueBlock, maskBlock, n, fractions, quantiles));
    for (size_t i = 0; i < fractions.size(); ++i) {
      double sorted = 0;
      ASSERT_TRUE(QuantileInRange(valueBlock, order, 0, m, &fractions[i], &sorted));
      if (m == 0) {
        EXPECT_TRUE(std::isnan(quantiles[i]));
      } else {
        EXPECT_EQ(quantiles[i], sorted) << trial << " at " << fractions[i];
      }
    }
    FreeBlock(order);
  }
}

// A statistic as the masked block kernels give it under a mask (1 for a case left out), in
// the formulas the statistics read.
double UnderMask(BlockId values, BlockId mask, int32_t n, int function) {
  // m is counted from the mask, so both kinds of exclusion, missing values and unmet conditions,
  // go through the same formulas.
  int32_t m = 0;
  EXPECT_TRUE(CountIncludedCases(mask, n, &m));
  double r = 0;
  double lo = 0;
  double hi = 0;
  const std::vector<double> fractions = {0.25, 0.75};
  std::vector<double> q(2);
  // For m = 0 this returns MissingValue itself, as VarianceOf does, because the comparison is by
  // bits and another NaN would not match.
  const auto variance = [&] {
    double v = MissingValue;
    if (m >= 1) {
      EXPECT_TRUE(MaskedVarianceInBlocks(values, mask, n, m, &v));
    }
    return v;
  };
  switch (function) {
    case 26: EXPECT_TRUE(MaskedMaximumInBlocks(values, mask, n, &r)); return r;
    case 27: EXPECT_TRUE(MaskedMinimumInBlocks(values, mask, n, &r)); return r;
    case 28: EXPECT_TRUE(MaskedSumInBlocks(values, mask, n, &r)); return r;
    case 29: EXPECT_TRUE(MaskedMeanInBlocks(values, mask, n, m, &r)); return r;
    case 30: return std::sqrt(variance());
    case 31: EXPECT_TRUE(MaskedSumSquaresInBlocks(values, mask, n, 0.0, &r)); return r;
    case 32: return m;
    case 33: return n - m;
    // The median and the quartiles come from the selection routines under a mask, which
    // SelectionGivesTheSortedOrderStatistics checks against sorting.
    case 34: EXPECT_TRUE(IncludedMedian(values, mask, n, &r)); return r;
    case 35: return variance();
    case 54: return std::sqrt(variance() / m);
    case 111: EXPECT_TRUE(MaskedRangeInBlocks(values, mask, n, &lo, &hi)); return hi - lo;
    case 113: EXPECT_TRUE(MaskedRangeInBlocks(values, mask, n, &lo, &hi)); return (hi + lo) / 2;
    case 114:
      EXPECT_TRUE(IncludedQuantiles(values, mask, n, fractions, q));
      return (q[1] + q[0]) / 2;
    case 116:
      EXPECT_TRUE(IncludedQuantiles(values, mask, n, fractions, q));
      return q[1] - q[0];
    default: ADD_FAILURE() << function; return 0;
  }
}

// Over all cases and with a condition, the statistics come from passes over the values that
// take the cases as they go, with no mask; bit for bit they are what the mask of missing
// values (or of the condition's FALSE cases) and the masked kernels give. The values mix
// ties, zeros of both signs, infinities and NaNs of several payloads; the condition's bytes
// include 2, which counts as TRUE.
TEST_F(Statistics, OnePassStatisticsEqualTheMaskedKernels) {
  std::mt19937 random(11);
  const double specials[] = {MissingValue, std::nan(""), -std::nan("7"), PlusInfinity,
                             MinusInfinity, -0.0, 0.0};
  const int functions[] = {26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 54, 111, 113, 114, 116};
  // Comparing the bit patterns tells -0.0 from 0.0 and one NaN payload from another; with == the
  // zeros would be equal and a NaN would differ even from itself.
  const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
  for (int trial = 0; trial < 300; ++trial) {
    // Trials 0, 50, 100 and so on to 250 use 3000 to 3099 values; the rest use 0 to 59, so empty
    // vectors can occur.
    const int32_t n = trial % 50 == 0 ? 3000 + static_cast<int32_t>(random() % 100)
                                      : static_cast<int32_t>(random() % 60);
    // The share lies between 2 and 7, so from about half to one in seven of the values are
    // special.
    const auto specialShare = 2 + random() % 6;
    std::vector<double> x(static_cast<size_t>(n));
    std::vector<uint8_t> condition(static_cast<size_t>(n));
    for (size_t i = 0; i < x.size(); ++i) {
      // Every third trial draws whole numbers from -2 to 2 for many ties. The others scale a
      // random integer by a power of two from 2^0 down to 2^-39, so magnitudes vary widely and a
      // sum added in another order could round differently.
      double v = random() % specialShare == 0 ? specials[random() % 7]
                 : trial % 3 == 0            ? static_cast<double>(random() % 5) - 2
                                   : std::ldexp(static_cast<double>(random()),
                                                -static_cast<int>(random() % 40));
      // The negation also flips the sign of zeros, infinities and NaNs.
      if (random() % 2 == 0) v = -v;
      x[i] = v;
      condition[i] = static_cast<uint8_t>(random() % 3);
    }
    OwnedValue values(NumbersOf(x));
    OwnedValue truths(fixtures::BooleansOf(condition));
    const BlockId block = GetCellFcdr(values.id());
    BlockId missing = kNoBlock;
    ASSERT_TRUE(NewBlockOfBytes(n, &missing));
    ASSERT_TRUE(ZeroBytesInBlock(missing, n));
    ASSERT_TRUE(MarkMissingInMaskBlock(block, missing, n));
    std::vector<uint8_t> unmet(condition.size());
    // Rebuilt as exactly 0 or 1 in the mask's sense: condition bytes 0, 1, 2 become 1, 0, 0.
    for (size_t i = 0; i < unmet.size(); ++i) unmet[i] = condition[i] == 0 ? 1 : 0;
    const BlockId unmetMask = MakeBlock(unmet);
    for (const int function : functions) {
      const auto number = static_cast<BuiltinFunctionNumber>(function);
      OwnedValue all;
      OwnedValue where;
      ASSERT_TRUE(StatisticOverAllCases(values.id(), number, all.out()));
      ASSERT_TRUE(StatisticWhereCondition(values.id(), truths.id(), number, where.out()));
      // Over all cases the matching mask marks the missing values. The FOR comparison below uses
      // the unmet cases instead and leaves missing values included.
      EXPECT_EQ(bits(GetCellNumber(all.id())), bits(UnderMask(block, missing, n, function)))
          << "trial " << trial << " function " << function;
      EXPECT_EQ(bits(GetCellNumber(where.id())), bits(UnderMask(block, unmetMask, n, function)))
          << "trial " << trial << " function " << function << " FOR";
    }
    FreeBlock(missing);
    FreeBlock(unmetMask);
  }
  EXPECT_FALSE(ErrorPending());
}

// Calls the selection routine with a mask of its own making. StatisticOverAllCases would have
// marked the infinity as missing, but here the zero mask keeps it in.
TEST_F(Statistics, AnIncludedNonFiniteValueHasNoOrder) {
  const BlockId values = MakeBlock(std::vector<double>{1, PlusInfinity, 3});
  const BlockId mask = MakeBlock(std::vector<uint8_t>{0, 0, 0});
  double median = 0;
  ASSERT_TRUE(IncludedMedian(values, mask, 3, &median));
  EXPECT_TRUE(std::isnan(median));
  // Left out, it no longer counts.
  const BlockId excluded = MakeBlock(std::vector<uint8_t>{0, 1, 0});
  // With the infinity masked out, 1 and 3 remain and their median is 2.
  ASSERT_TRUE(IncludedMedian(values, excluded, 3, &median));
  EXPECT_EQ(median, 2);
  // Blocks shorter than the count are refused.
  EXPECT_FALSE(IncludedMedian(values, mask, 4, &median));
  // Three values against a count of 4 is treated as an internal inconsistency, so unlike vectors
  // of different counts it leaves an error code.
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
}

}  // namespace
}  // namespace korvel
