#include "store/pair_correlations.h"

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

class PairCorrelations : public fixtures::BlockStoreTest {};

double Pearson(const Doubles& x, const Doubles& y) {
  const auto n = static_cast<int32_t>(x.size());
  const BlockId mask = MakeBlock(std::vector<uint8_t>(x.size(), 7));
  double r = -2;
  EXPECT_TRUE(PearsonCorrelationOfBlocks(mask, MakeBlock(x), MakeBlock(y), n, &r));
  return r;
}

// The values are exact: y = 2x + 1 correlates 1, y = -x - 1, and the other pair's sums are
// small integers (Sxy = 1, Sxx = 2, Syy = 2, so r = 1/2).
TEST_F(PairCorrelations, PearsonOverTheCasesWhereBothAreThere) {
  EXPECT_DOUBLE_EQ(Pearson({1, 2, 3, 4}, {3, 5, 7, 9}), 1.0);
  EXPECT_DOUBLE_EQ(Pearson({1, 2, 3}, {-2, -3, -4}), -1.0);
  EXPECT_DOUBLE_EQ(Pearson({0, 1, 2}, {1, 0, 2}), 0.5);
  // A missing value in either leaves its case out, whichever variable it is in.
  EXPECT_DOUBLE_EQ(Pearson({0, MissingValue, 1, 2, 5}, {1, 8, 0, 2, MissingValue}), 0.5);
  // A constant variable, one case or none: no correlation.
  EXPECT_TRUE(std::isnan(Pearson({1, 1, 1}, {1, 2, 3})));
  EXPECT_TRUE(std::isnan(Pearson({1}, {2})));
  EXPECT_TRUE(std::isnan(Pearson({MissingValue, 2}, {1, MissingValue})));
}

TEST_F(PairCorrelations, TheScratchMaskHoldsTheExcludedCases) {
  const BlockId mask = MakeBlock(std::vector<uint8_t>{5, 5, 5});
  double r = 0;
  ASSERT_TRUE(PearsonCorrelationOfBlocks(mask, MakeBlock(Doubles{1, MissingValue, 3}),
                                         MakeBlock(Doubles{1, 2, 4}), 3, &r));
  EXPECT_EQ(ReadBlock<uint8_t>(mask), (std::vector<uint8_t>{0, 1, 0}));
  EXPECT_DOUBLE_EQ(r, 1.0);
}

TEST_F(PairCorrelations, AShortBlockFails) {
  double r = 0;
  EXPECT_FALSE(PearsonCorrelationOfBlocks(MakeBlock(std::vector<uint8_t>(3)),
                                          MakeBlock(Doubles{1, 2}), MakeBlock(Doubles{1, 2, 3}),
                                          3, &r));
  EXPECT_TRUE(ErrorPending());
  ClearError();
}

}  // namespace
}  // namespace korvel
