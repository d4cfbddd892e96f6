#include "numeric/f_distribution.h"

#include <cmath>

#include "numeric/gamma_functions.h"
#include "numeric/incomplete_beta.h"
#include "numeric/special_values.h"

namespace korvel {

namespace {

constexpr double kCdfCutOff = 1e10;
constexpr double kBisectionTolerance = 1e-6;
// More than enough for doubling from 0.5 past the cut-off, halving a double down to zero, and
// bisecting a bracket of doubles to adjacent values.
constexpr int kBracketStepLimit = 2200;

double Cdf(double f, double df1, double df2) {
  if (f < 0 || df1 < 1 || df2 < 1) return MissingValue;
  if (f == 0) return 0.0;
  if (f >= kCdfCutOff) return 1.0;
  const double a = df2 / 2.0;
  const double b = df1 / 2.0;
  const double x = df2 / (df2 + df1 * f);
  double beta = 0.0;
  IncompleteBeta(&a, &beta, &b, &x);
  return 1.0 - beta;
}

double StartValue(double p, double df1, double df2) {
  if (df2 <= 4) return 0.0;
  const double pp = p < 0.5 ? p : 1.0 - p;
  const double t = std::sqrt(-std::log(pp * pp));
  double z = t - (2.30753 + 0.27061 * t) / (1.0 + 0.99229 * t + 0.04481 * t * t);
  if (p > 0.5) z = -z;
  const double s = df2 / (df2 - 2.0) +
                   z * std::sqrt(2.0 * df2 * df2 * (df2 + df1 - 2.0) /
                                 (df1 * (df2 - 2.0) * (df2 - 2.0) * (df2 - 4.0)));
  return s < 0 ? 0.0 : s;
}

double Quantile(double p, double df1, double df2) {
  if (!std::isfinite(p) || !std::isfinite(df1) || !std::isfinite(df2)) return MissingValue;
  if (df1 < 1 || df2 < 1 || p < 0 || p > 1) return MissingValue;
  if (p == 0) return 0.0;
  if (p == 1) return PlusInfinity;
  const double s = StartValue(p, df1, df2);
  double lower = s;
  double upper = s;
  int steps = 0;
  if (Cdf(s, df1, df2) <= p) {
    if (upper == 0) upper = 0.5;
    while (!(Cdf(upper, df1, df2) > p)) {
      if (++steps > kBracketStepLimit) return MissingValue;
      upper *= 2.0;
    }
  } else {
    while (!(Cdf(lower, df1, df2) <= p)) {
      if (++steps > kBracketStepLimit) return MissingValue;
      lower /= 2.0;
    }
  }
  double m = 0.0;
  steps = 0;
  do {
    if (++steps > kBracketStepLimit) return MissingValue;
    m = (lower + upper) / 2.0;
    // Between adjacent doubles the bracket cannot narrow further.
    if (m == lower || m == upper) break;
    if (Cdf(m, df1, df2) > p) {
      upper = m;
    } else {
      lower = m;
    }
  } while (upper - lower >= kBisectionTolerance);
  // The bracket closed on the cut-off, where the probability jumps to 1: the quantile lies
  // beyond what the probability can resolve.
  if (upper >= kCdfCutOff) return MissingValue;
  return m;
}

double LogGammaOf(double x) {
  LogGamma(&x);
  return x;
}

double Density(double f, double df1, double df2) {
  if (std::isnan(f) || std::isnan(df1) || std::isnan(df2)) return MissingValue;
  if (f < 0 || df1 < 1 || df2 < 1) return MissingValue;
  const double a = df1 / 2.0;
  const double b = df2 / 2.0;
  if (f == 0) {
    if (df1 < 2) return PlusInfinity;
    return df1 == 2 ? 1.0 : 0.0;
  }
  if (std::isinf(f)) return 0.0;
  // The two shares of d2 + d1 f, each formed without overflow for a large f.
  const double scaled = df1 * f;
  // Past the largest double the density has long underflowed.
  if (std::isinf(scaled)) return 0.0;
  const double total = df2 + scaled;
  const double logBeta = LogGammaOf(a) + LogGammaOf(b) - LogGammaOf(a + b);
  return std::exp(a * std::log(scaled / total) + b * std::log(df2 / total) - std::log(f) -
                  logBeta);
}

}  // namespace

void FDistributionDensity(double* f, const double* df1, const double* df2) {
  *f = Density(*f, *df1, *df2);
}

void FDistributionCDF(double* f, const double* df1, const double* df2) {
  *f = Cdf(*f, *df1, *df2);
}

void FDistributionQuantile(double* p, const double* df1, const double* df2) {
  *p = Quantile(*p, *df1, *df2);
}

}  // namespace korvel
