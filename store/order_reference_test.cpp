// Ranks, quantiles and normal scores against R (store/testdata/order_reference.inc, made by
// scripts/make_order_reference.R). Missing keys are excluded through the mask, as callers do.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "numeric/special_values.h"
#include "store/grouped_order_statistics.h"
#include "store/order_selection.h"
#include "store/sorting_and_ranking.h"
#include "testing/block_fixtures.h"

namespace korvel {
namespace {

using fixtures::MakeBlock;
using fixtures::ReadBlock;
using Doubles = std::vector<double>;

constexpr double kNA = MissingValue;

// The tables are filled by aggregate initialisation, so the member order has to match the order in
// which the included data lists its columns. The expected columns run parallel to keys.
struct RankTable {
  const char* name;
  Doubles keys, average, first, averageDown, firstDown;
};
struct QuantileTable {
  const char* name;
  Doubles values, quantiles;
};
struct ScoreTable {
  const char* name;
  Doubles keys, scores;
};

#include "store/testdata/order_reference.inc"

const std::vector<RankTable> kRankTables = {KORVEL_RANK_TABLES};
const std::vector<QuantileTable> kQuantileTables = {KORVEL_QUANTILE_TABLES};
const Doubles kProbabilities = KORVEL_QUANTILE_PROBABILITIES;
const std::vector<ScoreTable> kScoreTables = {KORVEL_SCORE_TABLES};

// One byte per key, in key order: 1 leaves the case out, 0 lets it take part.
std::vector<uint8_t> MissingMask(const Doubles& keys) {
  std::vector<uint8_t> mask;
  for (double key : keys) mask.push_back(IsNonFinite(key) ? 1 : 0);
  return mask;
}

// NaN compares unequal to everything, so a missing expected value gets its own check. Other values
// may differ by tolerance * (1 + |expected|), which is absolute near zero and relative for large
// values: with 1e-14 an expected 3 allows 4e-14. A size mismatch ends this helper only, not the
// calling test.
void ExpectSameOrBothMissing(const Doubles& actual, const Doubles& expected, double tolerance,
                             const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t i = 0; i < actual.size(); ++i) {
    if (std::isnan(expected[i])) {
      EXPECT_TRUE(std::isnan(actual[i])) << what << " [" << i << "]";
    } else {
      EXPECT_NEAR(actual[i], expected[i], tolerance * (1 + std::fabs(expected[i])))
          << what << " [" << i << "]";
    }
  }
}

class OrderReference : public fixtures::BlockStoreTest {};

TEST_F(OrderReference, RanksAgreeWithRAverageAndFirst) {
  for (const RankTable& table : kRankTables) {
    const auto n = static_cast<int32_t>(table.keys.size());
    const BlockId keys = MakeBlock(table.keys);
    const BlockId mask = MakeBlock(MissingMask(table.keys));
    // The entries refer to the table's own vectors rather than copying them, so they must not
    // outlive this pass of the loop.
    const struct {
      const char* how;
      bool average;
      bool ascending;
      const Doubles& expected;
    } ways[] = {{"average", true, true, table.average},
                {"first", false, true, table.first},
                {"average descending", true, false, table.averageDown},
                {"first descending", false, false, table.firstDown}};
    for (const auto& way : ways) {
      BlockId ranks = kNoBlock;
      ASSERT_TRUE(NewRankBlock(keys, mask, n, way.average, way.ascending, &ranks));
      // Tolerance 0 asks for exact equality. That is fair for ranks, since an average over ties is
      // a whole number or a half, such as 2.5 for ranks 2 and 3, and doubles hold both exactly.
      ExpectSameOrBothMissing(ReadBlock<double>(ranks), way.expected, 0,
                              std::string(table.name) + " " + way.how);
      FreeBlock(ranks);
    }
  }
}

TEST_F(OrderReference, QuantilesAgreeWithRTypeFive) {
  for (const QuantileTable& table : kQuantileTables) {
    const auto n = static_cast<int32_t>(table.values.size());
    const BlockId values = MakeBlock(table.values);
    // The whole table is one group, so the sort within groups orders all n values.
    const BlockId sizes = MakeBlock(std::vector<int32_t>{n});
    BlockId order = kNoBlock;
    ASSERT_TRUE(NewBlockOfLongs(n, &order));
    // The permutation has to be sorted before the quantiles are read through it.
    ASSERT_TRUE(SortWithinGroups(n, 1, sizes, values, order));
    Doubles quantiles;
    Doubles selected;
    for (double p : kProbabilities) {
      double q = 0;
      ASSERT_TRUE(QuantileInRange(values, order, 0, n, &p, &q));
      quantiles.push_back(q);
      // Selection takes the unsorted values and must meet the same reference. For n = 4 and p =
      // 0.3 it reads offset 4 * 0.3 - 0.5 = 0.7, which is 0.3 of the smallest value plus 0.7 of
      // the next.
      ASSERT_TRUE(QuantileBySelection(table.values, p, &q));
      selected.push_back(q);
    }
    ExpectSameOrBothMissing(quantiles, table.quantiles, 1e-14, table.name);
    ExpectSameOrBothMissing(selected, table.quantiles, 1e-14, table.name);
  }
}

// NormalQuantile's rational forms hold about 2e-7 relative.
TEST_F(OrderReference, NormalScoresAgreeWithRsPlottingPositions) {
  for (const ScoreTable& table : kScoreTables) {
    const auto n = static_cast<int32_t>(table.keys.size());
    const BlockId keys = MakeBlock(table.keys);
    const BlockId mask = MakeBlock(MissingMask(table.keys));
    BlockId scores = kNoBlock;
    // The scores go into a block the caller provides, unlike the ranks above, whose block the
    // routine creates.
    ASSERT_TRUE(NewBlockOfDoubles(n, &scores));
    ASSERT_TRUE(NormalScoresInBlocks(keys, mask, scores, n));
    ExpectSameOrBothMissing(ReadBlock<double>(scores), table.scores, 2e-7, table.name);
  }
}

}  // namespace
}  // namespace korvel
