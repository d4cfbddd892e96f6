#include "numeric/gamma_ratio_large_shape.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace korvel {

namespace {

constexpr double kOneOverSqrtPi = 0.56418958354775628695;
constexpr double kSqrtHalf = 0.70710678118654752440;
constexpr double kSqrtTwoPi = 2.50662827463100050242;

// Where each method takes over, in lambda = y / a: the series below 1/2, the continued
// fraction above 3/2, Temme's expansion between; for shapes below kTemmeFrom the series,
// whose length there grows with y - a, is the shorter way up to 3/2.
constexpr double kSeriesBelow = 0.5;
constexpr double kFractionAbove = 1.5;
constexpr double kTemmeFrom = 50.0;
// e^-750 times any factor the tails carry is below the least double.
constexpr double kVanishingExponent = 750.0;

// Exponents a (lambda - 1 - ln lambda) up to this are computed in double, within 7e-16 of
// their size, so within 4e-14; larger ones (results below about 1e-21) in extended
// precision.
constexpr double kDoubleExponentLimit = 48.0;
// Up to this exponent erfc at the rounded argument keeps P to a few units of 1e-15.
constexpr double kDirectErfcExponent = 8.0;

constexpr double kSeriesTolerance = 0x1p-56;
constexpr double kFractionTolerance = 4e-16;
constexpr int kIterationLimit = 1000;
constexpr double kTiny = 1e-300;

// The terms c_k(eta) of Temme's expansion as Taylor polynomials in eta, and how many terms
// a shape from kTemmeFrom on needs for a truncation error below 2e-17 on lambda in
// [0.5, 1.5], where |eta| is at most 0.62.
constexpr size_t kTemmeTerms = 11;
constexpr size_t kTemmeCoefficients = 19;
constexpr double kTemmeTable[kTemmeTerms][kTemmeCoefficients] = {
#include "numeric/temme_coefficients.inc"
};

struct TermsFrom {
  double shape;
  size_t terms;
};
constexpr std::array<TermsFrom, 6> kTermsNeeded = {
    {{1e5, 3}, {3000, 4}, {500, 5}, {200, 6}, {75, 7}, {0, 9}}};

size_t TemmeTermsFor(double a) {
  for (const TermsFrom& from : kTermsNeeded) {
    if (a >= from.shape) return from.terms;
  }
  return kTemmeTerms;
}

// t - ln(1 + t) for small |t|, without the cancellation of the difference: with
// u = t / (2 + t), ln(1 + t) = 2 (u + u^3/3 + u^5/5 + ...) and t - 2u = t u. The terms
// kept fall below 1e-17 of the sum in double and 1e-20 in extended precision: fewer of them
// the smaller u is.
constexpr size_t kOddReciprocalCount = 22;
template <typename Real>
constexpr std::array<Real, kOddReciprocalCount> OddReciprocals() {
  std::array<Real, kOddReciprocalCount> reciprocals{};
  for (size_t k = 0; k < reciprocals.size(); ++k) reciprocals[k] = Real{1} / Real(2 * k + 3);
  return reciprocals;
}
constexpr std::array<double, kOddReciprocalCount> kOddReciprocals = OddReciprocals<double>();
constexpr std::array<long double, kOddReciprocalCount> kExtendedOddReciprocals =
    OddReciprocals<long double>();

// Below this |t| the series; above it (lambda - 1) - ln lambda, whose cancellation there
// costs at most a factor of 5.
constexpr double kSeriesDeficitBelow = 0.5;

// The terms needed for u^2 below 1e-10, 4e-4, 1.3e-2 (|t| up to 1/4) and 1/9 (|t| up to 1/2).
using TermCounts = std::array<size_t, 4>;
constexpr TermCounts kDoubleTerms = {2, 5, 9, 18};
constexpr TermCounts kExtendedTerms = {3, 6, 11, 22};

template <typename Real>
Real LogOnePlusDeficit(Real t, const std::array<Real, kOddReciprocalCount>& reciprocals,
                       const TermCounts& counts) {
  const Real u = t / (Real{2} + t);
  const Real u2 = u * u;
  const size_t terms = u2 < Real(1e-10)   ? counts[0]
                       : u2 < Real(4e-4)  ? counts[1]
                       : u2 < Real(1.3e-2) ? counts[2]
                                           : counts[3];
  // The sum of reciprocals[k] u^2k as four interleaved Horner chains in u^8, which do not
  // wait on each other.
  const Real u4 = u2 * u2;
  const Real u8 = u4 * u4;
  Real p0 = 0;
  Real p1 = 0;
  Real p2 = 0;
  Real p3 = 0;
  for (size_t k = (terms + 3) / 4 * 4; k > 0; k -= 4) {
    const auto at = [&](size_t i) { return i < terms ? reciprocals[i] : Real{0}; };
    p0 = p0 * u8 + at(k - 4);
    p1 = p1 * u8 + at(k - 3);
    p2 = p2 * u8 + at(k - 2);
    p3 = p3 * u8 + at(k - 1);
  }
  const Real sum = (p0 + u2 * p1) + u4 * (p2 + u2 * p3);
  return t * u - Real{2} * u * u2 * sum;
}

// lambda - 1 - ln lambda with t = lambda - 1 = (y - a) / a.
double Deficit(double a, double y, double t) {
  if (std::fabs(t) < kSeriesDeficitBelow) {
    return LogOnePlusDeficit(t, kOddReciprocals, kDoubleTerms);
  }
  const double lambda = y / a;
  return (lambda - 1.0) - std::log(lambda);
}

// The exponent a (lambda - 1 - ln lambda) in extended precision, for the small results
// whose relative precision follows its absolute error.
long double ExtendedExponent(double a, double y) {
  const long double la = a;
  const long double t = (static_cast<long double>(y) - la) / la;
  if (std::fabs(t) < 0.5L) {
    return la * LogOnePlusDeficit(t, kExtendedOddReciprocals, kExtendedTerms);
  }
  const long double lambda = static_cast<long double>(y) / la;
  return la * ((lambda - 1.0L) - std::log(lambda));
}

// exp(-(exponent + extra)). Past kDoubleExponentLimit the exponent is taken in extended
// precision and split into a double and a small rest: exp(-(high + low)) is
// exp(-high) (1 - low) to within low^2.
double ScaleFactor(double a, double y, double exponent, double extra) {
  if (exponent <= kDoubleExponentLimit) return std::exp(-(exponent + extra));
  const long double extended = ExtendedExponent(a, y) + extra;
  const auto high = static_cast<double>(extended);
  const auto low = static_cast<double>(extended - high);
  return std::exp(-high) * (1.0 - low);
}

// ln(Gamma(a + 1) / (sqrt(2 pi a) (a / e)^a)) = 1/(12a) - 1/(360a^3) + ..., a >= 20.
double StirlingCorrection(double a) {
  const double r = 1.0 / a;
  const double r2 = r * r;
  return r * (1.0 / 12 - r2 * (1.0 / 360 - r2 * (1.0 / 1260 - r2 * (1.0 / 1680 - r2 / 1188))));
}

// y^a e^-y / Gamma(a + 1) = e^-exponent / (sqrt(2 pi a) e^StirlingCorrection(a)).
double PoissonFactor(double a, double y, double exponent) {
  return ScaleFactor(a, y, exponent, StirlingCorrection(a)) / (std::sqrt(a) * kSqrtTwoPi);
}

// P = factor * (1 + y/(a+1) + y^2/((a+1)(a+2)) + ...). The terms rise while a + k < y and
// fall after, so the sum is short below the mean and grows with y - a above it.
double LowerBySeries(double a, double y, double exponent) {
  double term = 1.0;
  double sum = 1.0;
  for (int k = 1; k < kIterationLimit; ++k) {
    term *= y / (a + k);
    sum += term;
    if (term <= sum * kSeriesTolerance && a + k > y) break;
  }
  return PoissonFactor(a, y, exponent) * sum;
}

// Q = a * factor * 1/(y + 1 - a - 1(1 - a)/(y + 3 - a - 2(2 - a)/(y + 5 - a - ...))), by the
// modified Lentz method, for y above a.
double UpperByContinuedFraction(double a, double y, double exponent) {
  double b = y + 1.0 - a;
  double c = 1.0 / kTiny;
  double d = 1.0 / b;
  double h = d;
  for (int i = 1; i < kIterationLimit; ++i) {
    const double an = -i * (i - a);
    b += 2.0;
    d = an * d + b;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = b + an / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1.0 / d;
    const double step = d * c;
    h *= step;
    if (std::fabs(step - 1.0) < kFractionTolerance) break;
  }
  return a * PoissonFactor(a, y, exponent) * h;
}

// sum over k < terms of c_k(eta) a^-k from the first `coefficients` coefficients of each
// polynomial, as a polynomial in eta whose coefficients are polynomials in 1/a: those are
// independent of each other and of the Horner steps in eta, so they do not wait in line.
// The smaller |eta| is, the fewer coefficients are needed for a truncation error below
// 1e-18.
double TemmeSum(double a, double eta) {
  const size_t terms = TemmeTermsFor(a);
  const double size = std::fabs(eta);
  const size_t coefficients = size <= 0.1 ? 12 : size <= 0.3 ? 16 : kTemmeCoefficients;
  const double r = 1.0 / a;
  double sum = 0.0;
  for (size_t j = coefficients; j-- > 0;) {
    double coefficient = kTemmeTable[terms - 1][j];
    for (size_t k = terms - 1; k-- > 0;) coefficient = coefficient * r + kTemmeTable[k][j];
    sum = sum * eta + coefficient;
  }
  return sum;
}

// P = erfc(-eta sqrt(a/2)) / 2 - R and Q = erfc(eta sqrt(a/2)) / 2 + R, with
// R = e^(-a eta^2/2) / sqrt(2 pi a) * sum c_k(eta) a^-k. Where P is small both its parts
// carry the factor e^(-a eta^2/2), which is taken out of erfc through the scaled erfc; Q
// is at most a half beside P, and near the centre neither needs it.
double LowerByTemme(double a, double y, double deficit, double exponent) {
  const double eta = std::copysign(std::sqrt(2.0 * deficit), y - a);
  const double root = std::sqrt(a);
  const double z = std::fabs(eta) * root * kSqrtHalf;
  const double rest = TemmeSum(a, eta) / (root * kSqrtTwoPi);
  if (y >= a) return 1.0 - (0.5 * std::erfc(z) + std::exp(-exponent) * rest);
  if (exponent <= kDirectErfcExponent) return 0.5 * std::erfc(z) - std::exp(-exponent) * rest;
  return ScaleFactor(a, y, exponent, 0.0) * (0.5 * ScaledErfc(z) - rest);
}

}  // namespace

double ScaledErfc(double z) {
  if (z < 0.5) return std::exp(z * z) * std::erfc(z);
  if (z < 26.0) {
    // z^2 split exactly into hi + lo, so that exp(z^2) is exp(hi) (1 + lo).
    const double split = 134217729.0 * z;
    const double high = split - (split - z);
    const double low = z - high;
    const double square = z * z;
    const double error = ((high * high - square) + 2.0 * high * low) + low * low;
    return std::erfc(z) * std::exp(square) * (1.0 + error);
  }
  // The asymptotic series 1 - 1/(2z^2) + 3/(2z^2)^2 - 15/(2z^2)^3 + ..., whose terms fall
  // below 1e-18 within eight from z = 26.
  const double w = 1.0 / (2.0 * z * z);
  double term = 1.0;
  double sum = 1.0;
  for (int k = 1; k <= 8; ++k) {
    term *= -(2 * k - 1) * w;
    sum += term;
  }
  return kOneOverSqrtPi / z * sum;
}

double LowerGammaRatioLargeShape(double a, double y) {
  if (y <= 0.0) return 0.0;
  const double t = (y - a) / a;
  const double deficit = Deficit(a, y, t);
  const double exponent = a * deficit;
  // Each tail is at most e^-exponent times sqrt(a) / (|y - a| + 1); past this the smaller
  // one is 0 in double.
  if (exponent > kVanishingExponent) return y < a ? 0.0 : 1.0;
  if (t > kFractionAbove - 1.0) return 1.0 - UpperByContinuedFraction(a, y, exponent);
  if (t < kSeriesBelow - 1.0 || a < kTemmeFrom) return LowerBySeries(a, y, exponent);
  return LowerByTemme(a, y, deficit, exponent);
}

}  // namespace korvel
