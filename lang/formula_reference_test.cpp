// Formula texts over variables evaluate to R's values: every statistic, with and without
// FOR, over the fixtures of scripts/make_statistic_reference.py, and every distribution
// function at the points of scripts/make_function_reference.R and
// scripts/make_multi_argument_reference.R. The texts name the functions as a user writes
// them, so this checks what each name parses to and where its arguments go.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/counted_strings.h"
#include "lang/builtin_catalogue.h"
#include "lang/formula_printer.h"
#include "lang/object_answers.h"
#include "store/owned_value.h"
#include "testing/counted_text.h"
#include "testing/evaluation_trees.h"
#include "testing/formula_fixtures.h"
#include "testing/object_store.h"
#include "testing/statistic_reference.h"

namespace korvel {
namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using fixtures::statistic_reference::kStatisticFixtures;
using fixtures::statistic_reference::kStatisticReference;
using fixtures::statistic_reference::StatisticFixture;
using fixtures::statistic_reference::StatisticRow;

struct TwoNumberRow {
  int16_t function;
  double a;
  double b;
  double expected;
};

constexpr TwoNumberRow kTwoNumberReference[] = {
#include "lang/function_reference.inc"
};

struct ThreeNumberRow {
  int16_t function;
  double x;
  double y;
  double z;
  double expected;
};

constexpr ThreeNumberRow kThreeNumberReference[] = {
#include "lang/multi_argument_reference.inc"
};

std::string NameOf(int16_t function) {
  CountedString name;
  BuiltinNameText(function, &name);
  return fixtures::TextOf(name);
}

std::string NumberText(double value) {
  CountedString text;
  ConstantNumberText(value, &text);
  return fixtures::TextOf(text);
}

// The text's value, as a number.
double ValueOfText(const std::string& text) {
  const fixtures::CompiledFormula compiled = fixtures::CompileFormula(text);
  EXPECT_EQ(compiled.error, 0) << text;
  OwnedValue value;
  if (compiled.tree == kNoCell || !ValueOfCell(compiled.tree, value.out())) return kNan - 1;
  EXPECT_EQ(GetCellKind(value.id()), CellKind::KindNumber) << text;
  return GetCellNumber(value.id());
}

void ExpectAgrees(double got, double expected, double tolerance) {
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(got)) << got;
  } else if (std::isinf(expected)) {
    EXPECT_EQ(got, expected);
  } else {
    EXPECT_NEAR(got, expected, tolerance) << got;
  }
}

bool IsDistribution(int16_t function) {
  return (function >= 89 && function <= 91) || (function >= 189 && function <= 191) ||
         (function >= 200 && function <= 209) || (function >= 220 && function <= 237) ||
         function == 43 || function == 44 || function == 46 || function == 47;
}

using FormulaReference = ObjectStoreTest;

TEST_F(FormulaReference, StatisticsOfVariablesAgreeWithR) {
  std::vector<std::string> names;
  for (size_t i = 0; i < std::size(kStatisticFixtures); ++i) {
    const StatisticFixture& fixture = kStatisticFixtures[i];
    const std::string values = "v" + std::to_string(i);
    const std::string condition = "c" + std::to_string(i);
    fixtures::NumberVariable(values, {fixture.values, fixture.values + fixture.count});
    fixtures::NumberVariable(condition,
                                {fixture.condition, fixture.condition + fixture.count});
  }
  for (const StatisticRow& row : kStatisticReference) {
    const std::string values = "'v" + std::to_string(row.fixture) + "'";
    const std::string condition = "'c" + std::to_string(row.fixture) + "'";
    // stderr is written by either name.
    const std::string name = row.function == 54 ? "STDERROR" : NameOf(row.function);
    const std::string text =
        name + "(" + values + (row.withCondition ? " FOR " + condition : "") + ")";
    SCOPED_TRACE(text);
    ExpectAgrees(ValueOfText(text), row.expected, 1e-12 * std::fabs(row.expected) + 1e-13);
  }
}

TEST_F(FormulaReference, DistributionFunctionsAgreeWithR) {
  int32_t checked = 0;
  // The kernels' own tests hold each algorithm to its error; written as formulas they give
  // the same values, within the loosest of those errors.
  auto tolerance = [](double expected) { return 2e-6 * std::fabs(expected) + 2e-6; };
  for (const TwoNumberRow& row : kTwoNumberReference) {
    if (!IsDistribution(row.function)) continue;
    const bool two = row.function >= 89 && row.function != 200 && row.function != 206 &&
                     !(row.function >= 220 && row.function <= 222);
    const std::string text = NameOf(row.function) + "(" + NumberText(row.a) +
                             (two ? ", " + NumberText(row.b) : "") + ")";
    SCOPED_TRACE(text);
    // The normal quantile's tail form loses relative accuracy as sqrt(-ln p) grows.
    const double p = std::fmin(row.a, 1 - row.a);
    const double tail =
        row.function == 44 && p > 0 ? 2e-6 * -std::log(p) * std::fabs(row.expected) : 0.0;
    ExpectAgrees(ValueOfText(text), row.expected, tolerance(row.expected) + tail);
    ++checked;
  }
  for (const ThreeNumberRow& row : kThreeNumberReference) {
    if (!IsDistribution(row.function)) continue;
    const std::string text = NameOf(row.function) + "(" + NumberText(row.x) + ", " +
                             NumberText(row.y) + ", " + NumberText(row.z) + ")";
    SCOPED_TRACE(text);
    ExpectAgrees(ValueOfText(text), row.expected, tolerance(row.expected));
    ++checked;
  }
  EXPECT_GT(checked, 200);
}

}  // namespace
}  // namespace korvel
