/*
 * Evaluates Student's t: tail probabilities through the incomplete beta function, the density
 * through log-gamma, and quantiles by Hill's approximation. The public functions mostly work in
 * place, reading the argument and overwriting it with the result. The lower-tail versions are
 * built from the two-tailed ones by symmetry about zero.
 */
#include "numeric/student_t_distribution.h"

#include <cmath>

#include "numeric/gamma_functions.h"
#include "numeric/incomplete_beta.h"
#include "numeric/normal_distribution.h"
#include "numeric/special_values.h"

namespace korvel {

namespace {

constexpr double kHalfPi = 1.57079633;

double TwoTailProbability(double t, double df) {
  if (std::isnan(t)) return MissingValue;
  if (t == 0) return 1.0;
  if (t >= 1e10) return 0.0;
  const double a = df / 2.0;
  const double b = 0.5;
  // The two-tailed probability is the incomplete beta function at this x with parameters df/2 and
  // 1/2. t = 1 with df = 1 gives x = 0.5 and a probability of 0.5.
  const double x = df / (df + t * t);
  double result = 0.0;
  IncompleteBeta(&a, &result, &b, &x);
  return result;
}

double HillInverse(double p, double df) {
  if (p < 0 || p > 1) return MissingValue;
  if (df <= 2) {
    // Closed forms for 2 and 1 degrees of freedom; p = 0.5 gives about 0.816 and 1.
    if (df == 2) return std::sqrt(2.0 / (p * (2.0 - p)) - 2.0);
    if (df == 1) return 1.0 / std::tan(p * kHalfPi);
    return MissingValue;
  }
  const double a = 1.0 / (df - 0.5);
  const double b = 48.0 / (a * a);
  double h = ((20700.0 * a / b - 98.0) * a - 16.0) * a + 96.36;
  const double d = ((94.5 / (b + h) - 3.0) / b + 1.0) * std::sqrt(a * kHalfPi) * df;
  double x = d * p;
  double y = std::pow(x, 2.0 / df);
  // A small y means the far tail, where a series in y itself serves; otherwise the value is
  // expanded around the normal quantile of p/2.
  if (y <= 0.05 + a) {
    y = ((1.0 / (((df + 6.0) / (df * y) - 0.089 * d - 0.822) * (df + 2.0) * 3.0) +
          0.5 / (df + 4.0)) * y - 1.0) * (df + 1.0) / (df + 2.0) + 1.0 / y;
  } else {
    x = p / 2.0;
    NormalQuantile(&x);
    y = x * x;
    if (df < 5) h += 0.3 * (df - 4.5) * (x + 0.6);
    h = (((0.05 * d * x - 5.0) * x - 7.0) * x - 2.0) * x + b + h;
    y = (((((0.4 * y + 6.3) * y + 36.0) * y + 94.5) / h - y - 3.0) / b + 1.0) * x;
    y = a * y * y;
    // For tiny y, exp(y) - 1 would lose digits by cancellation, so the first two terms of its
    // series are used.
    y = y > 0.002 ? std::exp(y) - 1.0 : 0.5 * y * y + y;
  }
  return std::sqrt(df * y);
}

double LogGammaOf(double x) {
  LogGamma(&x);
  return x;
}

double Density(double t, double df) {
  if (std::isnan(t) || !(df > 0)) return MissingValue;
  const double halfDf = df / 2.0;
  // Worked in logarithms because the gamma functions themselves overflow for large df, though
  // their ratio does not.
  const double logScale =
      LogGammaOf(halfDf + 0.5) - LogGammaOf(halfDf) - 0.5 * std::log(df * Pi);
  return std::exp(logScale - (halfDf + 0.5) * std::log1p(t * t / df));
}

}  // namespace

void StudentTDensity(double* t, const double* df) { *t = Density(*t, *df); }

void StudentTTwoTailProb(double* t, const double* df) { *t = TwoTailProbability(*t, *df); }

void StudentTCDF(double* t, const double* df) {
  const double q = TwoTailProbability(*t, *df);
  *t = *t >= 0 ? 1.0 - 0.5 * q : 0.5 * q;
}

void HillInverseT(const double* p, double* out, const double* df) { *out = HillInverse(*p, *df); }

void StudentTQuantile(double* p, const double* df) {
  // Hill's function covers t >= 0, so the lower half is mirrored: p = 0.975 asks for 0.05 and
  // keeps the sign, p = 0.1 asks for 0.2 and negates it.
  const double q = 1.0 - *p;
  *p = q <= 0.5 ? HillInverse(2.0 * q, *df) : -HillInverse(2.0 * (1.0 - q), *df);
}

}  // namespace korvel
