// The summary statistics against R and SciPy on fixtures with missing values, over all
// cases and where a condition holds; the fixtures and values come from
// scripts/make_statistic_reference.py.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "lang/statistics.h"
#include "store/cell_constructors.h"
#include "store/owned_value.h"
#include "testing/block_fixtures.h"
#include "testing/object_store.h"
#include "testing/statistic_reference.h"
#include "testing/value_fixtures.h"

namespace korvel {
namespace {

using fixtures::statistic_reference::kStatisticFixtures;
using fixtures::statistic_reference::kStatisticReference;
using fixtures::statistic_reference::StatisticFixture;
using fixtures::statistic_reference::StatisticRow;

CellId NumbersOf(const double* values, int32_t count) {
  return fixtures::NumbersOf(std::vector<double>(values, values + count));
}

using StatisticReference = ObjectStoreTest;

TEST_F(StatisticReference, AgreesWithRAndSciPy) {
  for (const StatisticRow& row : kStatisticReference) {
    const StatisticFixture& fixture = kStatisticFixtures[row.fixture];
    SCOPED_TRACE(testing::Message() << fixture.name << (row.withCondition ? " FOR" : "")
                                    << ", function " << row.function);
    OwnedValue values(NumbersOf(fixture.values, fixture.count));
    OwnedValue condition(NumbersOf(fixture.condition, fixture.count));
    OwnedValue result;
    ASSERT_TRUE(row.withCondition
                    ? StatisticWhereCondition(values.id(), condition.id(), row.function,
                                              result.out())
                    : StatisticOverAllCases(values.id(), row.function, result.out()));
    ASSERT_EQ(GetCellKind(result.id()), CellKind::KindNumber);
    const double got = GetCellNumber(result.id());
    if (std::isnan(row.expected)) {
      EXPECT_TRUE(std::isnan(got)) << got;
    } else if (std::isinf(row.expected)) {
      EXPECT_EQ(got, row.expected);
    } else {
      // R adds in extended precision and SciPy in its own order; ours adds in case order.
      EXPECT_NEAR(got, row.expected, 1e-12 * std::fabs(row.expected) + 1e-13);
    }
  }
}

}  // namespace
}  // namespace korvel
