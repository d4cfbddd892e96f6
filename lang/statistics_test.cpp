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

double Statistic(CellId value, BuiltinFunctionNumber function) {
  OwnedValue result;
  EXPECT_TRUE(StatisticOverAllCases(value, function, result.out()));
  return GetCellNumber(result.id());
}

TEST_F(Statistics, SumOfSquaresIsAboutZero) {
  OwnedValue values(NumbersOf({1, 2, 3}));
  EXPECT_EQ(Statistic(values.id(), 31), 14);
  EXPECT_DOUBLE_EQ(Statistic(values.id(), 54), std::sqrt(1.0 / 3));
  EXPECT_EQ(Statistic(values.id(), 35), 1);
}

TEST_F(Statistics, ConditionsAndValuesOfOtherKinds) {
  // A text vector through its numbers; the unreadable item is missing and left out.
  CellId texts = kNoCell;
  ASSERT_TRUE(NewTextVectorCell(fixtures::MakeTextVector({"1", "2", "x"}), &texts));
  EXPECT_EQ(Statistic(texts, 28), 3);
  EXPECT_EQ(Statistic(texts, 33), 1);
  // A boolean condition of another count fails without an error.
  OwnedValue values(NumbersOf({1, 2}));
  CellId condition = kNoCell;
  ASSERT_TRUE(NewBooleanVectorCell(MakeBlock(std::vector<uint8_t>{1, 0, 1}), 3, &condition));
  OwnedValue result;
  EXPECT_FALSE(StatisticWhereCondition(values.id(), condition, 28, result.out()));
  EXPECT_FALSE(ErrorPending());
  // A list has no numbers.
  BlockId ids = kNoBlock;
  CellId list = kNoCell;
  ASSERT_TRUE(NewEmptyListCell(1, &ids, &list));
  EXPECT_FALSE(StatisticOverAllCases(list, 28, result.out()));
  EXPECT_EQ(GetErrorState().errorCode, kUnknownOperandKindError);
  ClearError();
  for (const CellId cell : {texts, condition, list}) ReleaseCell(cell);
}

// Levels, the percentile family and the analyses' results need more than a vector.
TEST_F(Statistics, StatisticsThatNeedAWindowFailSilently) {
  OwnedValue values(NumbersOf({1, 2, 3}));
  OwnedValue result;
  for (const int function : {112, 211, 215, 238, 251, 255, 280, 306, 0, 51}) {
    const auto number = static_cast<BuiltinFunctionNumber>(function);
    EXPECT_FALSE(StatisticOverAllCases(values.id(), number, result.out())) << function;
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
      values[static_cast<size_t>(i)] = static_cast<double>(random() % 9) * 0.5 - 1.5;
      mask[static_cast<size_t>(i)] = random() % 4 == 0 ? 1 : 0;
    }
    const BlockId valueBlock = MakeBlock(values);
    const BlockId maskBlock = MakeBlock(mask);
    int32_t m = 0;
    ASSERT_TRUE(CountIncludedCases(maskBlock, n, &m));
    BlockId order = kNoBlock;
    ASSERT_TRUE(SortCaseIndicesByKey(valueBlock, maskBlock, n, m, true, false, false, &order));
    double sortedMedian = 0;
    ASSERT_TRUE(SortedMedian(valueBlock, order, m, &sortedMedian));
    double median = 0;
    ASSERT_TRUE(IncludedMedian(valueBlock, maskBlock, n, &median));
    if (m == 0) {
      EXPECT_TRUE(std::isnan(median));
    } else {
      EXPECT_EQ(median, sortedMedian) << trial;
    }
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

// Over all cases, sum, mean and the counts come from one pass that skips non-finite values;
// bit for bit they are what the missing-value mask and the masked kernels give.
TEST_F(Statistics, OnePassCountsEqualTheMaskedKernels) {
  std::mt19937 random(11);
  const double specials[] = {MissingValue, PlusInfinity, MinusInfinity, -0.0, 0.0};
  for (int trial = 0; trial < 50; ++trial) {
    const int32_t n = static_cast<int32_t>(random() % 100);
    std::vector<double> x(static_cast<size_t>(n));
    for (double& v : x) {
      v = random() % 5 == 0 ? specials[random() % 5]
                            : std::ldexp(static_cast<double>(random()), -static_cast<int>(random() % 40));
      if (random() % 2 == 0) v = -v;
    }
    OwnedValue values(NumbersOf(x));
    const BlockId block = GetCellFcdr(values.id());
    BlockId mask = kNoBlock;
    ASSERT_TRUE(NewBlockOfBytes(n, &mask));
    ASSERT_TRUE(ZeroBytesInBlock(mask, n));
    ASSERT_TRUE(MarkMissingInMaskBlock(block, mask, n));
    int32_t m = 0;
    double sum = 0;
    double mean = 0;
    ASSERT_TRUE(CountIncludedCases(mask, n, &m));
    ASSERT_TRUE(MaskedSumInBlocks(block, mask, n, &sum));
    ASSERT_TRUE(MaskedMeanInBlocks(block, mask, n, m, &mean));
    const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
    EXPECT_EQ(bits(Statistic(values.id(), 28)), bits(sum)) << trial;
    EXPECT_EQ(bits(Statistic(values.id(), 29)), bits(mean)) << trial;
    EXPECT_EQ(Statistic(values.id(), 32), m) << trial;
    EXPECT_EQ(Statistic(values.id(), 33), n - m) << trial;
    FreeBlock(mask);
  }
}

TEST_F(Statistics, AnIncludedNonFiniteValueHasNoOrder) {
  const BlockId values = MakeBlock(std::vector<double>{1, PlusInfinity, 3});
  const BlockId mask = MakeBlock(std::vector<uint8_t>{0, 0, 0});
  double median = 0;
  ASSERT_TRUE(IncludedMedian(values, mask, 3, &median));
  EXPECT_TRUE(std::isnan(median));
  // Left out, it no longer counts.
  const BlockId excluded = MakeBlock(std::vector<uint8_t>{0, 1, 0});
  ASSERT_TRUE(IncludedMedian(values, excluded, 3, &median));
  EXPECT_EQ(median, 2);
  // Blocks shorter than the count are refused.
  EXPECT_FALSE(IncludedMedian(values, mask, 4, &median));
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
}

}  // namespace
}  // namespace korvel
