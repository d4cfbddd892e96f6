// Every probability distribution against R's values over the body and tails of its domain,
// each within the error of its own algorithm.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string_view>

#include "numeric/chi_square_distribution.h"
#include "numeric/discrete_distributions.h"
#include "numeric/f_distribution.h"
#include "numeric/gamma_functions.h"
#include "numeric/incomplete_beta.h"
#include "numeric/normal_distribution.h"
#include "numeric/student_t_distribution.h"

namespace korvel {
namespace {

struct ReferenceRow {
  const char* routine;
  double a;
  double b;
  double c;
  double expected;
};

constexpr ReferenceRow kReference[] = {
#include "numeric/distribution_reference.inc"
};

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

double Evaluate(const ReferenceRow& row) {
  const std::string_view r = row.routine;
  double a = row.a;
  double b = row.b;
  double c = row.c;
  double out = 0.0;
  // Routines that replace their first argument.
  if (r == "LogFactorial") return LogFactorial(&a), a;
  if (r == "LogGamma") return LogGamma(&a), a;
  if (r == "GammaFunction") return GammaFunction(&a), a;
  if (r == "NormalDensity") return NormalDensity(&a), a;
  if (r == "Erfc") return Erfc(&a), a;
  if (r == "NormalCDF") return NormalCDF(&a), a;
  if (r == "NormalUpperTail") return NormalUpperTail(&a), a;
  if (r == "InverseErf") return InverseErf(&a), a;
  if (r == "NormalQuantile") return NormalQuantile(&a), a;
  if (r == "NormalPercentagePoint") return NormalPercentagePoint(&a), a;
  if (r == "StudentTTwoTailProb") return StudentTTwoTailProb(&a, &b), a;
  if (r == "StudentTCDF") return StudentTCDF(&a, &b), a;
  if (r == "StudentTQuantile") return StudentTQuantile(&a, &b), a;
  if (r == "FDistributionCDF") return FDistributionCDF(&a, &b, &c), a;
  if (r == "FDistributionQuantile") return FDistributionQuantile(&a, &b, &c), a;
  if (r == "ChiSquareCDF") return ChiSquareCDF(&a, &b), a;
  if (r == "ChiSquareQuantile") return ChiSquareQuantile(&a, &b), a;
  if (r == "BinomialProbability") return BinomialProbability(&a, &b, &c), a;
  if (r == "BinomialCDF") return BinomialCDF(&a, &b, &c), a;
  if (r == "PoissonProbability") return PoissonProbability(&a, &b), a;
  if (r == "PoissonCDF") return PoissonCDF(&a, &b), a;
  // Routines with a separate result.
  if (r == "IncompleteGammaRatio") return IncompleteGammaRatio(&a, &b, &out), out;
  if (r == "IncompleteBeta") return IncompleteBeta(&a, &out, &b, &c), out;
  if (r == "IncompleteBetaFraction") return IncompleteBetaFraction(&a, &out, &b, &c), out;
  if (r == "HillInverseT") return HillInverseT(&a, &out, &b), out;
  if (r == "LogBinomialCoefficient") return LogBinomialCoefficient(&a, &b, &out), out;
  ADD_FAILURE() << "no routine " << r;
  return 0.0;
}

// The smaller of a probability and its complement: most of these algorithms are accurate
// relative to whichever tail they compute.
double SmallerTail(double p) { return std::fmin(p, 1.0 - p); }

double StandardNormalDensity(double z) {
  return std::exp(-0.5 * z * z) / std::sqrt(2.0 * std::numbers::pi);
}

// The error each algorithm allows, and why.
double Tolerance(const ReferenceRow& row) {
  const std::string_view r = row.routine;
  const double v = row.expected;
  // The six-term log-gamma series is good to 2e-10 in ln Gamma; large values add rounding.
  constexpr double kLogGammaError = 2.5e-10;
  if (r == "LogFactorial" || r == "LogGamma") return kLogGammaError + 4 * kEpsilon * std::fabs(v);
  if (r == "GammaFunction") return 3e-10 * std::fabs(v);
  if (r == "IncompleteGammaRatio") {
    // The series and the continued fraction stop at a change of 1e-8, which the factor
    // f = x^a e^-x / Gamma(a) carries into the result; f's log-gamma adds 1e-9 relative.
    const double halfDf = row.b / 2.0;
    const double f = std::exp(halfDf * std::log(row.a) - row.a - std::lgamma(halfDf));
    return 1e-9 * v + 1e-8 * f;
  }
  if (r == "NormalDensity") return 4 * kEpsilon * v;
  // The fitted exponent of the complementary error function: fractional error 1.2e-7.
  if (r == "Erfc") return 1.2e-7 * std::fmin(v, 2.0 - v);
  if (r == "NormalCDF") return 1.2e-7 * SmallerTail(v) + kEpsilon;
  // AS 66's rational fits carry twelve digits and hold the smaller tail to about 1e-10.
  if (r == "NormalUpperTail") return 1e-10 * SmallerTail(v) + kEpsilon;
  // The inverse error function's rational forms carry eight digits (relative 2e-7 at most,
  // in the far tail). Forming q = 1 - 2p rounds p by up to 2^-55 below p = 1/4.
  if (r == "InverseErf") return 2e-7 * std::fabs(v);
  if (r == "NormalQuantile") {
    const double rounding = row.a < 0.25 && 1.0 - 2.0 * row.a < 1.0
                                ? 0x1p-55 / StandardNormalDensity(v)
                                : 0.0;
    return 2e-7 * std::fabs(v) + rounding;
  }
  if (r == "NormalPercentagePoint") {
    // AS 111: the central form is good to 1e-8; the tail form's relative error grows with
    // r = sqrt(-ln p), to 1e-5 at p = 1e-8 and 1e-3 at p = 1e-300.
    const double p = std::fmin(row.a, 1.0 - row.a);
    if (std::fabs(0.5 - row.a) <= 0.42) return 1e-8;
    return 2e-6 * -std::log(p) * std::fabs(v);
  }
  // The continued fraction stops at a relative change of 3e-14.
  if (r == "IncompleteBetaFraction") return 1e-13 * std::fabs(v);
  // The beta ratio's factor bt takes the errors of three log-gamma values.
  if (r == "IncompleteBeta" || r == "StudentTTwoTailProb" || r == "StudentTCDF" ||
      r == "FDistributionCDF") {
    return 1e-9 * SmallerTail(v) + kEpsilon;
  }
  if (r == "HillInverseT" || r == "StudentTQuantile") {
    // Hill's approximation holds t to about 1e-6 from 3 degrees of freedom; 1 and 2 are
    // closed forms (the first with pi/2 to nine digits).
    if (row.b <= 2) return 1e-8 * std::fabs(v) + 1e-9;
    return 1e-6 * std::fabs(v);
  }
  // Bisection to a bracket of 1e-6, plus the probability's own error carried into F.
  if (r == "FDistributionQuantile") return 1e-6 + 1e-9 * v;
  // Odd degrees of freedom start from AS 66's tail; the sums add rounding.
  if (r == "ChiSquareCDF") return 2e-11;
  // AS 91 iterates to a relative change of 1e-8 on a ratio itself good to 1e-8.
  if (r == "ChiSquareQuantile") return 5e-8 * v;
  if (r == "LogBinomialCoefficient") return 3 * kLogGammaError + 4 * kEpsilon * std::fabs(v);
  // Each term is exp of log-gammas: 3 x 2.5e-10 relative, plus rounding in exponents whose
  // parts grow like n ln n.
  if (r == "BinomialProbability" || r == "BinomialCDF") {
    const double n = row.b;
    return (1e-9 + 16 * kEpsilon * n * std::log(n + 2.0)) * v;
  }
  if (r == "PoissonProbability" || r == "PoissonCDF") {
    const double size = std::fmax(row.a, row.b);
    return (1e-9 + 16 * kEpsilon * size * std::log(size + 2.0)) * v;
  }
  ADD_FAILURE() << "no tolerance for " << r;
  return 0.0;
}

TEST(DistributionReference, EveryRoutineAgreesWithRWithinItsAlgorithm) {
  for (const ReferenceRow& row : kReference) {
    EXPECT_NEAR(Evaluate(row), row.expected, Tolerance(row))
        << row.routine << "(" << row.a << ", " << row.b << ", " << row.c << ")";
  }
}

}  // namespace
}  // namespace korvel
