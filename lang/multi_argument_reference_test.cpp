// Every three-number function against R's values at points in its body, at its edges, NaN
// and huge and negative arguments, each within the error of its algorithm; and corr against
// R's complete-case correlations. This checks how each function number maps its arguments
// onto its kernel too.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "lang/case_operations.h"
#include "lang/multi_argument_functions.h"
#include "store/cell_constructors.h"
#include "store/owned_value.h"
#include "testing/block_fixtures.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

struct ReferenceRow {
  int16_t function;
  double x;
  double y;
  double z;
  double expected;
};

constexpr ReferenceRow kReference[] = {
#include "lang/multi_argument_reference.inc"
};

struct CorrelationRow {
  std::vector<double> x;
  std::vector<double> y;
  double expected;
};

const CorrelationRow kCorrelations[] = {
#include "lang/correlation_reference.inc"
};

double SmallerTail(double p) { return std::fmin(p, 1.0 - p); }

// The size of the exponent of a binomial term, whose parts grow like n ln n.
double BinomialTolerance(double n, double v) {
  return (1e-9 + 16 * kEpsilon * n * std::log(n + 2.0)) * v;
}

// The error each function's algorithm allows, and why.
double Tolerance(const ReferenceRow& row) {
  const double v = std::fabs(row.expected);
  switch (row.function) {
    // The Mann-Whitney frequencies are integer counts summed exactly in doubles; only the
    // final division rounds. The quantiles are whole numbers.
    case 189: case 190: case 207: case 208: return 4e-16 + 1e-14 * v;
    case 191: case 234: return 0.0;
    // The incomplete beta ratio's factor carries three log-gamma errors; the upper tail is
    // 1 minus the lower one, so it keeps the lower tail's absolute rounding.
    case 203: case 230: return 1e-9 * SmallerTail(row.expected) + 2 * kEpsilon;
    // Bisection to a bracket of 1e-6, plus the probability's error carried into F.
    case 231: return 1e-6 + 1e-9 * v;
    case 229: {
      // Log-gamma terms (2.5e-10 each) and exponents whose parts grow with the degrees of
      // freedom; the fixed values at 0 and the infinities are exact.
      if (v == 0 || row.x == 0 || std::isinf(v)) return 0.0;
      const double parts = std::fabs(std::lgamma(row.y / 2)) + std::fabs(std::lgamma(row.z / 2)) +
                           std::fabs(std::lgamma((row.y + row.z) / 2)) +
                           (row.y + row.z) * std::fabs(std::log(row.y * row.x + row.z)) +
                           std::fabs(std::log(row.x));
      return (2e-9 + 16 * kEpsilon * parts) * v;
    }
    case 204: return BinomialTolerance(std::trunc(row.x), v);
    case 205: return BinomialTolerance(row.x, v) + 2 * kEpsilon;
    case 232: return BinomialTolerance(row.y, v);
    case 233: return BinomialTolerance(row.y, v) + 2 * kEpsilon;
    default:
      ADD_FAILURE() << "no tolerance for " << row.function;
      return 0.0;
  }
}

CellId Number(double x) {
  CellId cell = kNoCell;
  EXPECT_TRUE(NewNumberCell(&x, &cell));
  return cell;
}

double Evaluate(const ReferenceRow& row) {
  OwnedValue x(Number(row.x));
  OwnedValue y(Number(row.y));
  OwnedValue z(Number(row.z));
  OwnedValue result;
  const bool ok = ApplyThreeNumbers(x.id(), y.id(), z.id(), row.function, result.out());
  EXPECT_TRUE(ok);
  if (!ok) return kNan;
  EXPECT_EQ(GetCellKind(result.id()), CellKind::KindNumber);
  return GetCellNumber(result.id());
}

void ExpectAgrees(double expected, double got, double tolerance) {
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(got)) << "got " << got;
  } else if (std::isinf(expected)) {
    EXPECT_EQ(got, expected);
  } else {
    EXPECT_TRUE(std::isfinite(got)) << "got " << got;
    EXPECT_NEAR(got, expected, tolerance);
  }
}

using MultiArgumentReference = ObjectStoreTest;

TEST_F(MultiArgumentReference, EveryThreeNumberFunctionAgreesWithR) {
  for (const ReferenceRow& row : kReference) {
    SCOPED_TRACE(testing::Message() << "function " << row.function << " (" << row.x << ", "
                                    << row.y << ", " << row.z << ") expected " << row.expected);
    ExpectAgrees(row.expected, Evaluate(row), Tolerance(row));
  }
}

// The points of each function as three vectors: element by element the results are those
// of the scalar calls, bit for bit.
TEST_F(MultiArgumentReference, VectorsGiveTheScalarResults) {
  std::map<int16_t, std::vector<ReferenceRow>> byFunction;
  for (const ReferenceRow& row : kReference) byFunction[row.function].push_back(row);
  for (const auto& [function, rows] : byFunction) {
    SCOPED_TRACE(testing::Message() << "function " << function);
    std::vector<double> x;
    std::vector<double> y;
    std::vector<double> z;
    for (const ReferenceRow& row : rows) {
      x.push_back(row.x);
      y.push_back(row.y);
      z.push_back(row.z);
    }
    const auto count = static_cast<int32_t>(rows.size());
    OwnedValue a;
    OwnedValue b;
    OwnedValue c;
    ASSERT_TRUE(NewNumberVectorCell(fixtures::MakeBlock(x), count, a.out()));
    ASSERT_TRUE(NewNumberVectorCell(fixtures::MakeBlock(y), count, b.out()));
    ASSERT_TRUE(NewNumberVectorCell(fixtures::MakeBlock(z), count, c.out()));
    OwnedValue result;
    ASSERT_TRUE(ApplyThreeNumbers(a.id(), b.id(), c.id(), function, result.out()));
    const std::vector<double> got = fixtures::ReadBlock<double>(GetCellFcdr(result.id()));
    ASSERT_EQ(got.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      const double scalar = Evaluate(rows[i]);
      if (std::isnan(scalar)) {
        EXPECT_TRUE(std::isnan(got[i])) << i;
      } else {
        EXPECT_EQ(got[i], scalar) << i;
      }
    }
  }
}

// Two-pass sums about the means, as R forms them: agreement to a few roundings.
TEST_F(MultiArgumentReference, CorrAgreesWithRsCompleteCases) {
  for (const CorrelationRow& row : kCorrelations) {
    SCOPED_TRACE(testing::Message() << "expected " << row.expected << " over " << row.x.size());
    OwnedValue x;
    OwnedValue y;
    const auto n = static_cast<int32_t>(row.x.size());
    ASSERT_TRUE(NewNumberVectorCell(fixtures::MakeBlock(row.x), n, x.out()));
    ASSERT_TRUE(NewNumberVectorCell(fixtures::MakeBlock(row.y), n, y.out()));
    OwnedValue r;
    ASSERT_TRUE(CorrelateValues(x.id(), y.id(), r.out()));
    ASSERT_EQ(GetCellKind(r.id()), CellKind::KindNumber);
    ExpectAgrees(row.expected, GetCellNumber(r.id()), 1e-13);
  }
  // Vectors of different counts fail without an error.
  OwnedValue x;
  OwnedValue y;
  ASSERT_TRUE(NewNumberVectorCell(fixtures::MakeBlock(std::vector<double>{1, 2, 3}), 3, x.out()));
  ASSERT_TRUE(NewNumberVectorCell(fixtures::MakeBlock(std::vector<double>{1, 2}), 2, y.out()));
  OwnedValue r;
  EXPECT_FALSE(CorrelateValues(x.id(), y.id(), r.out()));
  EXPECT_FALSE(ErrorPending());
}

}  // namespace
}  // namespace korvel
