/*
 * Computes ln Gamma, Gamma and the lower incomplete gamma ratio. Gamma(x) is taken as the
 * factorial of x - 1, so that the routines share one Lanczos sum, LogFactorialOf.
 * IncompleteGammaRatio uses it to build f = x^a e^-x / Gamma(a) with a = df / 2, then hands f to
 * the series for small x or to the continued fraction for the rest.
 */
#include "numeric/gamma_functions.h"

#include <array>
#include <cmath>

#include "numeric/special_values.h"

namespace korvel {

namespace {

constexpr std::array<double, 6> kLanczos = {76.18009173,  -86.50532033,   24.01409822,
                                            -1.231739516, 0.00120858003, -5.36382e-6};
constexpr double kLanczosFactor = 2.50662827465;

constexpr double kIncompleteGammaTolerance = 1e-8;
constexpr int32_t kIncompleteGammaTermLimit = 1000000;
// Multiplying all four recurrence terms by a power of two leaves their ratios exact.
constexpr double kRecurrenceRescaleAbove = 0x1p100;
constexpr double kRecurrenceRescale = 0x1p-100;

double LogFactorialOf(double x) {
  if (std::isnan(x)) return MissingValue;
  // Gamma(1 + x) Gamma(1 - x) = t / sin(t); -x is positive, so the recursion goes one level deep.
  if (x < 0) {
    const double t = -Pi * x;
    return std::log(t / std::sin(t)) - LogFactorialOf(-x);
  }
  const double u = (x + 0.5) * std::log(x + 5.5) - (x + 5.5);
  double s = 1.0;
  for (size_t j = 0; j < kLanczos.size(); ++j) s += kLanczos[j] / (x + static_cast<double>(j + 1));
  return std::log(kLanczosFactor * s) + u;
}

// sum f / a, or MissingValue when the terms have not fallen to the tolerance in time.
double IncompleteGammaSeries(double x, double a, double f) {
  double term = 1.0;
  double sum = 1.0;
  double m = a;
  for (int32_t n = 0; n < kIncompleteGammaTermLimit; ++n) {
    m += 1.0;
    term = term * x / m;
    sum += term;
    // For the x and a that IncompleteGammaRatio sends here x / m is below 1 from the first step,
    // and sum is at least 1, so a small term is small beside the sum too.
    if (term <= kIncompleteGammaTolerance) return sum * f / a;
  }
  return MissingValue;
}

// Takes the upper tail g f from 1. pn1 / pn2 and pn3 / pn4 are successive convergents: x = 2, a =
// 1 starts at g = 3/6, the next is 14/28, and the result is 1 - 0.5 * 2e^-2 = 0.8647.
double IncompleteGammaFraction(double x, double a, double f) {
  double aPrime = 1.0 - a;
  double bb = aPrime + x + 1.0;
  double j = 0.0;
  double pn1 = 1.0;
  double pn2 = x;
  double pn3 = x + 1.0;
  double pn4 = x * bb;
  double g = pn3 / pn4;
  for (int32_t n = 0; n < kIncompleteGammaTermLimit; ++n) {
    aPrime += 1.0;
    bb += 2.0;
    j += 1.0;
    const double an = aPrime * j;
    const double pn5 = bb * pn3 - an * pn1;
    const double pn6 = bb * pn4 - an * pn2;
    if (pn6 != 0.0) {
      const double rn = pn5 / pn6;
      const double dif = std::fabs(g - rn);
      if (dif > kIncompleteGammaTolerance) {
        g = rn;
      } else if (dif / rn <= 1.00000001) {
        return 1.0 - g * f;
      }
    }
    pn1 = pn3;
    pn2 = pn4;
    pn3 = pn5;
    pn4 = pn6;
    if (std::fabs(pn5) > kRecurrenceRescaleAbove) {
      pn1 *= kRecurrenceRescale;
      pn2 *= kRecurrenceRescale;
      pn3 *= kRecurrenceRescale;
      pn4 *= kRecurrenceRescale;
    }
  }
  return MissingValue;
}

}  // namespace

void LogFactorial(double* x) { *x = LogFactorialOf(*x); }

void LogGamma(double* x) { *x = LogFactorialOf(*x - 1.0); }

void GammaFunction(double* x) {
  const double y = *x - 1.0;
  // Dividing by sin(t) outside the logarithm keeps the sign: an argument of -0.5 gives t = 1.5 pi,
  // a sine of -1 and about -3.545.
  if (y < 0) {
    const double t = -Pi * y;
    *x = t / (std::exp(LogFactorialOf(-y)) * std::sin(t));
  } else {
    *x = std::exp(LogFactorialOf(y));
  }
}

void IncompleteGammaRatio(const double* x, const double* df, double* out) {
  const double xv = *x;
  const double dfv = *df;
  if (!std::isfinite(xv) || !std::isfinite(dfv) || dfv < 1 || xv < 0) {
    *out = MissingValue;
    return;
  }
  const double a = dfv / 2.0;
  // x = 0 makes the logarithm -infinity and f 0, so the series returns 0.
  const double f = std::exp(a * std::log(xv) - xv - LogFactorialOf(a - 1.0));
  if (xv <= 1.0 || xv < a) {
    *out = IncompleteGammaSeries(xv, a, f);
  } else {
    *out = IncompleteGammaFraction(xv, a, f);
  }
}

}  // namespace korvel
