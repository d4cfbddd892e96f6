// Every one-argument function and two-operand kernel against R's values at points in its
// body, its tails, NaN and the infinities, each within the error of its algorithm; this
// checks how each function number maps its arguments onto its kernel too.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <vector>

#include "lang/arithmetic.h"
#include "numeric/special_values.h"
#include "store/block_content.h"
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
  double a;
  double b;
  double expected;
};

constexpr ReferenceRow kReference[] = {
#include "lang/function_reference.inc"
};

bool IsUnary(int16_t function) {
  UnaryOperationCode code = 0;
  UnaryKernel kernel = nullptr;
  return UnaryOpCodeFor(function, &code) || UnaryKernelFor(function, &kernel);
}

double SmallerTail(double p) { return std::fmin(p, 1.0 - p); }

double StandardNormalDensity(double z) {
  return std::exp(-0.5 * z * z) / std::sqrt(2.0 * std::numbers::pi);
}

// The error each function's algorithm allows, and why.
double Tolerance(const ReferenceRow& row) {
  const double v = std::fabs(row.expected);
  switch (row.function) {
    // Rounding and sign functions are exact; the library's elementary functions agree with
    // R's to the last bit or two.
    case 3: case 4: case 5: case 36: case 39: case 40: case 41: case 106: case 85: case 86:
      return 0.0;
    // exp(x) - 1 and ln(x + 1) are formed without a small-argument form: the rounding of
    // exp(x) or of x + 1 stays in the result.
    case 8: case 9: return 2 * kEpsilon * (1 + v);
    // Inverse error function and normal quantile: the rational forms carry eight digits;
    // forming q = 1 - 2p rounds p by up to 2^-55 below p = 1/4.
    case 42: return 2e-7 * v;
    case 43: case 222: {
      const double rounding = row.a < 0.25 && 1.0 - 2.0 * row.a < 1.0
                                  ? 0x1p-55 / StandardNormalDensity(row.expected)
                                  : 0.0;
      return 2e-7 * v + rounding;
    }
    // AS 111's tail form loses relative accuracy as sqrt(-ln p) grows.
    case 44: {
      const double p = std::fmin(row.a, 1.0 - row.a);
      return std::fabs(0.5 - row.a) <= 0.42 ? 1e-8 : 2e-6 * -std::log(p) * v;
    }
    // The six-term log-gamma series: 2.5e-10 in ln Gamma.
    case 45: return 3e-10 * v;
    case 206: return 2.5e-10 + 4 * kEpsilon * v;
    // The fitted complementary error function: fractional error 1.2e-7.
    case 46: case 221: return 1.2e-7 * SmallerTail(row.expected) + kEpsilon;
    case 47: return 1.2e-7 * std::fmin(v, 2.0 - v);
    // The incomplete beta ratio's factor carries three log-gamma errors.
    case 200: case 201: case 224: return 1e-9 * SmallerTail(row.expected) + kEpsilon;
    case 220: return 4 * kEpsilon * v;
    // The chi-square sums: odd degrees of freedom start from AS 66's tail.
    case 89: case 202: case 227: return 2e-11;
    // AS 91 to a relative change of 1e-8.
    case 91: case 209: case 228: return 5e-8 * v;
    // Hill's t quantiles: about 1e-6 from 3 degrees of freedom; 1 and 2 are closed forms.
    case 90: case 225: return row.b <= 2 ? 1e-8 * v + 1e-9 : 1e-6 * v;
    // Poisson terms from log-factorials whose parts grow like k ln k.
    case 235: case 236: {
      const double size =
          std::isfinite(row.a) ? std::fmax(std::fabs(row.a), std::fabs(row.b)) : std::fabs(row.b);
      return (1e-9 + 16 * kEpsilon * size * std::log(size + 2.0)) * v;
    }
    // Densities from log-gamma terms (2.5e-10 each) and exponents whose parts grow with the
    // degrees of freedom and the argument; the fixed values at 0 and the infinities are exact.
    case 223: {
      if (v == 0) return 0.0;
      const double parts = std::fabs(std::lgamma((row.b + 1) / 2)) +
                           std::fabs((row.b + 1) / 2 * std::log1p(row.a * row.a / row.b));
      return (2e-9 + 16 * kEpsilon * parts) * v;
    }
    case 226: {
      if (v == 0 || row.a == 0) return 0.0;
      const double half = std::trunc(row.b) / 2;
      const double parts = std::fabs(std::lgamma(half)) +
                           std::fabs((half - 1) * std::log(row.a)) + row.a / 2;
      return (2e-9 + 16 * kEpsilon * parts) * v;
    }
    // A quantile of whole numbers is exact.
    case 237: return 0.0;
    default: return 2 * kEpsilon * v;
  }
}

double Evaluate(const ReferenceRow& row) {
  OwnedValue a;
  OwnedValue result;
  double x = row.a;
  EXPECT_TRUE(NewNumberCell(&x, a.out()));
  bool ok = false;
  if (IsUnary(row.function)) {
    ok = ApplyUnaryFunction(a.id(), row.function, result.out());
  } else {
    OwnedValue b;
    double y = row.b;
    EXPECT_TRUE(NewNumberCell(&y, b.out()));
    ok = ApplyArithmeticOperator(a.id(), b.id(), row.function, result.out());
  }
  EXPECT_TRUE(ok);
  if (!ok) return kNan;
  EXPECT_EQ(GetCellKind(result.id()), CellKind::KindNumber);
  return GetCellNumber(result.id());
}

void ExpectAgrees(const ReferenceRow& row, double got) {
  if (std::isnan(row.expected)) {
    EXPECT_TRUE(std::isnan(got)) << "got " << got;
  } else if (std::isinf(row.expected)) {
    EXPECT_EQ(got, row.expected);
  } else {
    EXPECT_TRUE(std::isfinite(got)) << "got " << got;
    EXPECT_NEAR(got, row.expected, Tolerance(row));
  }
}

using FunctionReference = ObjectStoreTest;

TEST_F(FunctionReference, EveryFunctionAgreesWithRWithinItsAlgorithm) {
  for (const ReferenceRow& row : kReference) {
    SCOPED_TRACE(testing::Message() << "function " << row.function << " (" << row.a << ", "
                                    << row.b << ") expected " << row.expected);
    ExpectAgrees(row, Evaluate(row));
  }
}

// The points of each function as one vector (and, for two operands, as two vectors):
// element by element the results are those of the scalar calls, bit for bit.
TEST_F(FunctionReference, VectorsGiveTheScalarResults) {
  std::map<int16_t, std::vector<ReferenceRow>> byFunction;
  for (const ReferenceRow& row : kReference) byFunction[row.function].push_back(row);
  for (const auto& [function, rows] : byFunction) {
    SCOPED_TRACE(testing::Message() << "function " << function);
    std::vector<double> a;
    std::vector<double> b;
    for (const ReferenceRow& row : rows) {
      a.push_back(row.a);
      b.push_back(row.b);
    }
    const auto count = static_cast<int32_t>(rows.size());
    OwnedValue left;
    OwnedValue right;
    ASSERT_TRUE(NewNumberVectorCell(fixtures::MakeBlock(a), count, left.out()));
    ASSERT_TRUE(NewNumberVectorCell(fixtures::MakeBlock(b), count, right.out()));
    OwnedValue result;
    ASSERT_TRUE(IsUnary(function)
                    ? ApplyUnaryFunction(left.id(), function, result.out())
                    : ApplyArithmeticOperator(left.id(), right.id(), function, result.out()));
    ASSERT_EQ(GetCellKind(result.id()), CellKind::KindTypedVector);
    const std::vector<double> got =
        fixtures::ReadBlock<double>(GetCellFcdr(result.id()));
    ASSERT_EQ(got.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      const double scalar = Evaluate(rows[i]);
      if (std::isnan(scalar)) {
        EXPECT_TRUE(std::isnan(got[i])) << i;
      } else {
        EXPECT_EQ(got[i], scalar) << i;
      }
    }
    // The operands' own data is unchanged.
    EXPECT_EQ(fixtures::ReadBlock<double>(GetCellFcdr(left.id())).size(), a.size());
    for (size_t i = 0; i < a.size(); ++i) {
      const double stored = fixtures::ReadBlock<double>(GetCellFcdr(right.id()))[i];
      EXPECT_TRUE(stored == b[i] || (std::isnan(stored) && std::isnan(b[i]))) << i;
    }
  }
}

}  // namespace
}  // namespace korvel
