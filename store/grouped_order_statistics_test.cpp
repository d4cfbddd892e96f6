/*
 * Checks the order statistics, moments, biweight step, normal scores and range repair against
 * small cases worked by hand. The tests put values, sizes and permutations into blocks, call one
 * operation and compare its output or the posted error. Where the values are already ascending an
 * identity permutation stands in for the sort, so a wrong result points at the statistic and not
 * at the sorting.
 */
#include "store/grouped_order_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/error_state.h"
#include "numeric/special_values.h"
#include "testing/block_fixtures.h"

namespace korvel {
namespace {

using fixtures::MakeBlock;
using fixtures::ReadBlock;
using Doubles = std::vector<double>;
using Longs = std::vector<int32_t>;

class OrderStatistics : public fixtures::BlockStoreTest {
 protected:
  // Sorted values with the identity permutation.
  static BlockId Identity(size_t n) {
    Longs identity(n);
    for (size_t i = 0; i < n; ++i) identity[i] = static_cast<int32_t>(i);
    return MakeBlock(identity);
  }
};

TEST_F(OrderStatistics, MediansAndQuantilesOfTheExamples) {
  const BlockId four = MakeBlock(Doubles{1, 2, 3, 4});
  const BlockId order = Identity(4);
  double out = 0;
  ASSERT_TRUE(SortedMedian(four, order, 4, &out));
  EXPECT_EQ(out, 2.5);
  // A count below the block's size takes only the front of the permutation, here 1, 2, 3.
  ASSERT_TRUE(SortedMedian(four, order, 3, &out));
  EXPECT_EQ(out, 2);
  // No values is a success with a non-finite result, not a refusal.
  ASSERT_TRUE(SortedMedian(four, order, 0, &out));
  EXPECT_TRUE(IsNonFinite(out));
  const struct {
    double p;
    double expected;
  } quantiles[] = {{0.5, 2.5}, {0, 1}, {1, 4}, {0.3, 1.7}};
  // The values equal their positions counted from 1, so the results show the position rule: 0.3
  // gives 4 * 0.3 + 0.5 = 1.7, while 0 and 1 stop at the first and last value.
  for (const auto& q : quantiles) {
    ASSERT_TRUE(QuantileInRange(four, order, 0, 4, &q.p, &out));
    EXPECT_DOUBLE_EQ(out, q.expected) << q.p;
  }
  // An offset whose fraction is below 1e-10 gives the value itself, uninterpolated.
  const double offset = 1 + 1e-11;
  ASSERT_TRUE(InterpolatedSortedValue(four, order, 0, 4, &offset, &out));
  EXPECT_EQ(out, 2);
  // The same tolerance from the other side: a fraction this close to 1 gives the next value
  // exactly.
  const double nearlyNext = 2 - 1e-11;
  ASSERT_TRUE(InterpolatedSortedValue(four, order, 0, 4, &nearlyNext, &out));
  EXPECT_EQ(out, 3);
}

// The quartile positions of the rule, worked by hand: 9 values give 2 and 6, 8 give 1 and 6,
// 2 give 0 and 1, 5 give 1 and 3, 1 gives 0 and 0.
TEST_F(OrderStatistics, QuartilesTakeExactPositions) {
  const struct {
    int32_t count;
    int32_t lower;
    int32_t upper;
  } cases[] = {{9, 2, 6}, {8, 1, 6}, {2, 0, 1}, {5, 1, 3}, {1, 0, 0}, {4, 0, 3}, {6, 1, 4}};
  Doubles values;
  // Value i is 10 * i, so a result shows which position was taken, and an interpolated one would
  // not be a multiple of 10.
  for (int i = 0; i < 9; ++i) values.push_back(10.0 * i);
  const BlockId block = MakeBlock(values);
  const BlockId order = Identity(9);
  for (const auto& c : cases) {
    double lower = 0;
    double upper = 0;
    ASSERT_TRUE(QuartileInRange(block, order, 0, c.count, false, &lower));
    ASSERT_TRUE(QuartileInRange(block, order, 0, c.count, true, &upper));
    EXPECT_EQ(lower, 10.0 * c.lower) << c.count;
    EXPECT_EQ(upper, 10.0 * c.upper) << c.count;
  }
}

TEST_F(OrderStatistics, GroupsFollowEachOtherAndAnEmptyGroupIsMissing) {
  // Groups of 3, 0 and 2 values, sorted within each group.
  const BlockId values = MakeBlock(Doubles{5, 1, 3, 9, 7});
  const BlockId sizes = MakeBlock(Longs{3, 0, 2});
  const BlockId order = MakeBlock(Longs(5));
  ASSERT_TRUE(SortWithinGroups(5, 3, sizes, values, order));
  // Keys 5, 1, 3 sort to the indices 1, 2, 0, and keys 9, 7 to 4, 3, counted from the start of the
  // block.
  EXPECT_EQ(ReadBlock<int32_t>(order), (Longs{1, 2, 0, 4, 3}));
  const BlockId results = MakeBlock(Doubles(3));
  const double half = 0.5;
  ASSERT_TRUE(GroupQuantiles(3, sizes, values, order, results, &half));
  const Doubles medians = ReadBlock<double>(results);
  // The groups read 1, 3, 5 and 7, 9, so their medians are 3 and 8, and the empty group between
  // them takes no positions.
  EXPECT_EQ(medians[0], 3);
  EXPECT_TRUE(IsNonFinite(medians[1]));
  EXPECT_EQ(medians[2], 8);
  ASSERT_TRUE(GroupQuartiles(3, sizes, values, order, results, true));
  EXPECT_EQ(ReadBlock<double>(results)[0], 5);
  EXPECT_EQ(ReadBlock<double>(results)[2], 9);
  // Sizes that pass the cases are refused.
  EXPECT_FALSE(SortWithinGroups(5, 3, MakeBlock(Longs{3, 3, 0}), values, order));
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
}

TEST_F(OrderStatistics, PositionsOutsideTheBlocksAreRefused) {
  const BlockId values = MakeBlock(Doubles{1, 2});
  double out = 0;
  // Position 2 is the first one past a permutation of two.
  EXPECT_FALSE(SortedValueAt(values, MakeBlock(Longs{0, 1}), 2, &out));
  // Cleared so that the code checked below can only come from the second call.
  ClearError();
  // Here the range fits and the entry 5 is at fault, pointing past the two values.
  EXPECT_FALSE(SortedMedian(values, MakeBlock(Longs{0, 5}), 2, &out));
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
}

// Sums worked by hand: values 1, 2, 6 with mean 3 and sd 1 give z = -2, -1, 3.
TEST_F(OrderStatistics, SkewnessAndKurtosisOverARange) {
  // The 99 lies before the range and would spoil both sums if from were ignored.
  const BlockId values = MakeBlock(Doubles{99, 1, 2, 6});
  const double mean = 3;
  const double sd = 1;
  double out = 0;
  ASSERT_TRUE(SkewnessInRange(values, 1, 4, &mean, &sd, &out));
  // The cubes add up to 18 and give 6; the fourth powers below add up to 98.
  EXPECT_DOUBLE_EQ(out, (-8 - 1 + 27) / 3.0);
  ASSERT_TRUE(KurtosisInRange(values, 1, 4, &mean, &sd, &out));
  EXPECT_DOUBLE_EQ(out, (16 + 1 + 81) / 3.0 - 3);
}

// Values 1, 2, 3, 10 about centre 2 with scale factor 2: deviations 1, 0, 1, 8, median 1,
// u = 0.5, 0, 0.5, 4, weights 0.5625, 1, 0.5625, 0.
TEST_F(OrderStatistics, OneBiweightStepWeightsByTheMedianDeviation) {
  const BlockId values = MakeBlock(Doubles{1, 2, 3, 10});
  const double scale = 2;
  const double centre = 2;
  double out = 0;
  ASSERT_TRUE(BiweightLocationStep(values, 0, 0, 4, &scale, &centre, &out));
  EXPECT_DOUBLE_EQ(out, (0.5625 * 1 + 2 + 0.5625 * 3) / (0.5625 + 1 + 0.5625));
  // One value is too few, and the next call has a negative guard; both must fail without posting
  // an error.
  EXPECT_FALSE(BiweightLocationStep(values, 0, 0, 1, &scale, &centre, &out));
  EXPECT_FALSE(BiweightLocationStep(values, -1, 0, 4, &scale, &centre, &out));
  EXPECT_FALSE(ErrorPending());
}

TEST_F(OrderStatistics, NormalScoresOfThreeCasesAreTheQuantilesOfTheirPositions) {
  const BlockId keys = MakeBlock(Doubles{2, 1, 3, 0});
  // The excluded case has the lowest key, so counting it would shift the other ranks. Keys 2, 1, 3
  // have ranks 1, 0, 2 and therefore p = 0.5, 0.2, 0.8.
  const BlockId mask = MakeBlock(std::vector<uint8_t>{0, 0, 0, 1});
  const BlockId scores = MakeBlock(Doubles(4));
  ASSERT_TRUE(NormalScoresInBlocks(keys, mask, scores, 4));
  const Doubles got = ReadBlock<double>(scores);
  // The normal quantiles of 0.2, 0.5 and 0.8 (published table: 0.841621).
  EXPECT_NEAR(got[0], 0, 1e-9);
  EXPECT_NEAR(got[1], -0.8416212335729143, 2e-7);
  EXPECT_NEAR(got[2], 0.8416212335729143, 2e-7);
  EXPECT_TRUE(IsNonFinite(got[3]));
}

TEST_F(OrderStatistics, DegenerateRangesAreWidened) {
  const struct {
    double low, high, newLow, newHigh;
  } cases[] = {{5, 5, 0, 10},         {-2, -2, -4, 0},     {0, 0, -1, 1},
               {3, 1, 0, 1},          {1, 3, 1, 3},        {MissingValue, 3, 0, 1},
               {1, PlusInfinity, 0, 1}, {1, 1 + 1e-7, 0, 2 * (1 + 1e-7)}};
  // In the last case the bounds differ by 1e-7, less than 2^-20 (about 9.5e-7), so they count as
  // equal; the new upper bound is twice the old upper one, not twice the lower.
  for (const auto& c : cases) {
    double low = c.low;
    double high = c.high;
    WidenDegenerateRange(&low, &high);
    EXPECT_EQ(low, c.newLow) << c.low << " " << c.high;
    EXPECT_EQ(high, c.newHigh) << c.low << " " << c.high;
  }
}

}  // namespace
}  // namespace korvel
