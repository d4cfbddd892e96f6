/*
 * Checks selection against full sorting, comparing bit patterns rather than values. The randomised
 * tests draw values and group sizes from fixed seeds, let the reference routines sort the same
 * data, and require identical answers from the combined form, the single forms and the bare
 * position lookup. Small worked examples and refused arguments follow. Blocks come from the shared
 * fixture, and the error state is cleared after expected failures so that one does not leak into
 * the next check.
 */
#include "store/order_selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "foundation/error_state.h"
#include "numeric/special_values.h"
#include "store/grouped_order_statistics.h"
#include "testing/block_fixtures.h"
#include "testing/order_references.h"

namespace korvel {
namespace {

using fixtures::MakeBlock;
using fixtures::ReadBlock;
using Doubles = std::vector<double>;
using Longs = std::vector<int32_t>;

class OrderSelectionTest : public fixtures::BlockStoreTest {};

// Comparing bits tells -0.0 from 0.0 and lets a missing value equal itself, neither of which ==
// would do.
uint64_t Bits(double x) { return std::bit_cast<uint64_t>(x); }

// Values of every kind a group meets: all tied, all distinct, few values, signed zeros that
// compare equal (where the sort's order of ties decides which one a position holds), and
// missing values left in.
Doubles RandomValues(std::mt19937* random, size_t n, int kind) {
  Doubles values(n);
  for (size_t i = 0; i < n; ++i) {
    const auto r = static_cast<uint32_t>((*random)());
    switch (kind) {
      case 0: values[i] = 2.5; break;
      case 1: values[i] = static_cast<double>(r % 1000000) / 3 - 1000; break;
      case 2: values[i] = static_cast<double>(r % 4); break;
      // The last branch runs from -2 to 2 and can itself give 0.0, so zeros of both signs sit
      // among negative and positive neighbours.
      case 3: values[i] = r % 3 == 0 ? -0.0 : r % 3 == 1 ? 0.0 : r % 5 - 2.0; break;
      case 4: values[i] = r % 2 == 0 ? -0.0 : 0.0; break;
      // About one value in seven is missing, which sends the larger groups through the sorting
      // fallback.
      default: values[i] = r % 7 == 0 ? MissingValue : static_cast<double>(r % 50); break;
    }
  }
  return values;
}

// Group sizes 0, 1, 2, odd and even, as groups of one case each and as a few large ones.
Longs RandomSizes(std::mt19937* random, size_t total) {
  Longs sizes;
  size_t left = total;
  while (left > 0) {
    const uint32_t pick = static_cast<uint32_t>((*random)()) % 6;
    const size_t size = pick == 0 ? 0 : pick == 1 ? 1 : pick == 2 ? 2 : (*random)() % 300;
    // Clipping to what is left makes the sizes add up to exactly total.
    sizes.push_back(static_cast<int32_t>(std::min(size, left)));
    left -= static_cast<size_t>(sizes.back());
  }
  // The closing empty group puts a group without values into every list, even when total is 0.
  sizes.push_back(0);
  return sizes;
}

// The median, both quartiles and a quantile of every group, by selection in one pass and
// by each single form, are bit for bit what sorting each group gave.
TEST_F(OrderSelectionTest, GroupStatisticsMatchTheSortedReference) {
  // A fixed seed makes a failing round repeatable.
  std::mt19937 random(1807);
  const double ps[] = {0.0, 0.01, 0.25, 1.0 / 3, 0.5, 0.9, 1.0, 0.37};
  for (int round = 0; round < 48; ++round) {
    const size_t total = round % 8 == 0 ? 1 : static_cast<size_t>(random() % 3000);
    // The kind of values, the shape of the groups and p cycle with different periods (6, 5 and 8),
    // so the rounds pair them in varying combinations.
    const Doubles values = RandomValues(&random, total, round % 6);
    const Longs sizes = round % 5 == 0 ? Longs(total, 1) : RandomSizes(&random, total);
    const double p = ps[round % 8];
    const auto groups = static_cast<int32_t>(sizes.size());
    const std::vector<reference::GroupOrderStatistics> expected =
        reference::OrderStatisticsOfGroups(values, sizes, p);

    const BlockId valueBlock = MakeBlock(values);
    const BlockId sizeBlock = MakeBlock(sizes);
    std::vector<BlockId> results;
    // Filled with 9.0 so that an element the routine failed to write stands out against the
    // reference.
    for (int i = 0; i < 4; ++i) results.push_back(MakeBlock(Doubles(sizes.size(), 9.0)));
    const OrderStatisticRequest requests[] = {{OrderStatisticKind::Median, 0.5},
                                              {OrderStatisticKind::LowerQuartile, 0.5},
                                              {OrderStatisticKind::UpperQuartile, 0.5},
                                              {OrderStatisticKind::Quantile, p}};
    ASSERT_TRUE(
        GroupOrderStatisticsBySelection(groups, sizeBlock, valueBlock, requests, results));
    // One block is reused by all four single forms. It is read back after each call, before the
    // next one overwrites it.
    const BlockId single = MakeBlock(Doubles(sizes.size(), 9.0));
    for (int which = 0; which < 4; ++which) {
      const Doubles together = ReadBlock<double>(results[static_cast<size_t>(which)]);
      bool ok = false;
      if (which == 0) {
        ok = GroupMediansBySelection(groups, sizeBlock, valueBlock, single);
      } else if (which == 3) {
        ok = GroupQuantilesBySelection(groups, sizeBlock, valueBlock, single, &p);
      } else {
        // Statistic 1 is the lower quartile and 2 the upper, in the order of the requests above.
        ok = GroupQuartilesBySelection(groups, sizeBlock, valueBlock, single, which == 2);
      }
      ASSERT_TRUE(ok);
      const Doubles alone = ReadBlock<double>(single);
      for (size_t g = 0; g < sizes.size(); ++g) {
        const reference::GroupOrderStatistics& e = expected[g];
        const double want = which == 0   ? e.median
                            : which == 1 ? e.lowerQuartile
                            : which == 2 ? e.upperQuartile
                                         : e.quantile;
        ASSERT_EQ(Bits(together[g]), Bits(want))
            << "round " << round << " group " << g << " of size " << sizes[g] << " statistic "
            << which << ": " << together[g] << " for " << want;
        ASSERT_EQ(Bits(alone[g]), Bits(want)) << "round " << round << " group " << g;
      }
    }
    // Falling back to the sort is a normal path and must not post an error.
    EXPECT_EQ(GetErrorState().errorCode, 0);
  }
}

// Any set of positions, each the value the indirect sort puts there.
TEST_F(OrderSelectionTest, SelectedPositionsAreTheSortedValues) {
  std::mt19937 random(31);
  // Kept across rounds so that a buffer grown for a long input also serves shorter ones, with old
  // values still lying beyond the current count.
  OrderSelection selection;
  for (int round = 0; round < 60; ++round) {
    const size_t n = 1 + random() % 2000;
    const Doubles values = RandomValues(&random, n, round % 6);
    Longs order(n);
    // The reference sort starts from case order, as the fallback does; otherwise tied zeros could
    // come out differently.
    for (size_t i = 0; i < n; ++i) order[i] = static_cast<int32_t>(i);
    reference::SortDoublePointers(values.data(), order.data(), static_cast<int32_t>(n));
    Longs positions;
    for (size_t k = 0; k < n; ++k) {
      // Both ends are always asked for, and others at a rate of about 1 in 97. Every fourth round
      // adds the first three positions, so that adjacent ones are covered too. Walking k upwards
      // keeps the list strictly ascending.
      if (random() % 97 == 0 || k == 0 || k + 1 == n || (round % 4 == 0 && k < 3)) {
        positions.push_back(static_cast<int32_t>(k));
      }
    }
    Doubles out(positions.size());
    ASSERT_TRUE(selection.SelectSortedPositions(values, positions, out));
    for (size_t i = 0; i < positions.size(); ++i) {
      const double want = values[static_cast<size_t>(order[static_cast<size_t>(positions[i])])];
      ASSERT_EQ(Bits(out[i]), Bits(want)) << "round " << round << " position " << positions[i];
    }
  }
}

TEST_F(OrderSelectionTest, TheStatisticsOfTheExamples) {
  double out = 0;
  ASSERT_TRUE(MedianBySelection(Doubles{4, 1, 3, 2}, &out));
  EXPECT_EQ(out, 2.5);
  ASSERT_TRUE(MedianBySelection(Doubles{3, 1, 2}, &out));
  EXPECT_EQ(out, 2);
  // With no values the call still succeeds, and the answer is missing.
  ASSERT_TRUE(MedianBySelection(Doubles{}, &out));
  EXPECT_TRUE(IsNonFinite(out));
  // Nine values: the quartiles are the values at positions 2 and 6.
  ASSERT_TRUE(QuartileBySelection(Doubles{9, 8, 7, 6, 5, 4, 3, 2, 1}, false, &out));
  EXPECT_EQ(out, 3);
  ASSERT_TRUE(QuartileBySelection(Doubles{9, 8, 7, 6, 5, 4, 3, 2, 1}, true, &out));
  EXPECT_EQ(out, 7);
  // The offset is 4 * 0.3 - 0.5 = 0.7, so the result is 1 * 0.3 + 2 * 0.7 = 1.7, compared with
  // room for rounding.
  ASSERT_TRUE(QuantileBySelection(Doubles{4, 3, 2, 1}, 0.3, &out));
  EXPECT_DOUBLE_EQ(out, 1.7);
}

TEST_F(OrderSelectionTest, PositionsAndGroupsOutsideTheValuesFail) {
  OrderSelection selection;
  const Doubles values = {3, 1, 2};
  Doubles out(2);
  // The positions descend, which is refused even though both lie within the values.
  EXPECT_FALSE(selection.SelectSortedPositions(values, Longs{2, 1}, out));
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
  ClearError();
  // Position 3 is one past the last of three values.
  EXPECT_FALSE(selection.SelectSortedPositions(values, Longs{0, 3}, out));
  ClearError();

  const BlockId valueBlock = MakeBlock(values);
  const BlockId results = MakeBlock(Doubles{9, 9, 9});
  // The second group would end at 4 with only three values there. The first group has been written
  // by then, so results no longer holds just nines.
  EXPECT_FALSE(GroupMediansBySelection(2, MakeBlock(Longs{2, 2}), valueBlock, results));
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
  ClearError();
  // Four groups do not fit a result block of three, which is refused before the short sizes block
  // matters.
  EXPECT_FALSE(GroupMediansBySelection(4, MakeBlock(Longs{1, 1}), valueBlock, results));
  ClearError();
  // Groups past the sizes block are skipped and keep their results.
  ASSERT_TRUE(GroupMediansBySelection(3, MakeBlock(Longs{1, 2}), valueBlock, results));
  // Group {3} gives 3 and group {1, 2} gives 1.5. The third element has not been written by any
  // call above, so its 9 survives.
  EXPECT_EQ(ReadBlock<double>(results), (Doubles{3, 1.5, 9}));
}

}  // namespace
}  // namespace korvel
