/*
 * Evaluates the chi-square density, cumulative probability and quantile behind three wrappers that
 * overwrite their first argument with the result. The probability is one minus an upper tail: a
 * closed form for 1 or 2 degrees of freedom, extended by a finite sum, until a large-shape gamma
 * ratio takes over. The quantile does not invert that path; it refines a starting guess against
 * IncompleteGammaRatio and keeps fractional degrees of freedom, which the other two truncate.
 */
#include "numeric/chi_square_distribution.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "foundation/clamps.h"
#include "numeric/gamma_functions.h"
#include "numeric/gamma_ratio_large_shape.h"
#include "numeric/normal_distribution.h"
#include "numeric/series_sums.h"
#include "numeric/special_values.h"

namespace korvel {

namespace {

constexpr double kCdfCutOff = 1e10;
constexpr int64_t kLargeDegreesOfFreedom = 2 * static_cast<int64_t>(kLeastLargeShape);
constexpr double kLnSqrtPi = 0.572364942925;
constexpr double kOneOverSqrtPi = 0.564189583548;
constexpr double kLn2 = 0.69314718056;
constexpr double kLn2Exact = 0.693147180559945309417;
constexpr double kQuantileTolerance = 1e-8;
constexpr int kQuantileIterationLimit = 1000;
// The x > 46 sum grows like exp(x/2) before the final factor exp(-x/2) brings it back; where
// it would overflow it is carried in units of 2^512.
constexpr double kSumRescaleAbove = 0x1p512;
constexpr double kSumRescale = 0x1p-512;
constexpr double kSumRescaleLog = 512 * 0.693147180559945309417;

// The terms of the upper tail for n > 2 degrees of freedom, added to upper.
double AddUpperTailTerms(double x, int64_t n, bool odd, double upper) {
  const double halfX = x / 2.0;
  // Sets how many terms run: n = 5 gives last = 2 and c = 0.5, 1.5; n = 6 gives 2.5 and c = 1, 2.
  const double last = (static_cast<double>(n) - 1.0) / 2.0;
  // From here on each term is smaller than the one before by a factor of at least
  // halfX / (halfX + 2).
  const double decreasingFrom = halfX + 1.0;
  int64_t count = 0;
  double c = odd ? 0.5 : 1.0;
  if (x <= 46) {
    const double z = std::log(halfX);
    double e = odd ? kLnSqrtPi : 0.0;
    for (; c <= last; c += 1.0) {
      if (++count > kSeriesTermLimit) return MissingValue;
      // e is now ln Gamma(c + 1), so the term is halfX^c exp(-halfX) / Gamma(c + 1). For x = 2, n
      // = 4 the single term is exp(-1) = 0.368.
      e += std::log(c);
      const double term = std::exp(c * z - halfX - e);
      upper += term;
      // Terms rise while c is below halfX, so a negligible term there says nothing about later
      // ones.
      if (c > decreasingFrom && TermCannotChangeSum(upper, term)) break;
    }
    return upper;
  }
  // The plain sum first; where it overflows, again in units of 2^512.
  for (bool rescaled : {false, true}) {
    // Chosen so that the first multiplication by halfX / c yields the first term without its
    // exp(-halfX).
    double term = odd ? kOneOverSqrtPi / std::sqrt(halfX) : 1.0;
    double sum = 0.0;
    int64_t scale = 0;
    count = 0;
    for (c = odd ? 0.5 : 1.0; c <= last; c += 1.0) {
      if (++count > kSeriesTermLimit) return MissingValue;
      term = term * halfX / c;
      sum += term;
      if (std::isinf(sum)) break;
      if (rescaled && sum > kSumRescaleAbove) {
        sum *= kSumRescale;
        // The term must shrink with the sum, or later terms would be added in the wrong unit.
        term *= kSumRescale;
        ++scale;
      }
      if (c > decreasingFrom && TermCannotChangeSum(sum, term)) break;
    }
    if (std::isinf(sum)) continue;
    if (scale == 0) return upper + sum * std::exp(-halfX);
    // Joining the exponents avoids underflow: with x = 1500 and scale 2 this is exp(709.8 - 750),
    // whereas exp(-750) alone is 0.
    return upper + sum * std::exp(static_cast<double>(scale) * kSumRescaleLog - halfX);
  }
  return MissingValue;
}

double ChiSquareProbability(double x, double df) {
  const int64_t n = SaturatingToInt64(df);
  if (std::isnan(x) || x < 0 || n < 1) return MissingValue;
  if (x == 0) return 0.0;
  if (x > kCdfCutOff) return 1.0;
  // The sum below has n/2 terms; from here on the gamma ratio's cost does not grow with n.
  if (n >= kLargeDegreesOfFreedom) {
    return LowerGammaRatioLargeShape(static_cast<double>(n) / 2.0, x / 2.0);
  }
  const bool odd = n % 2 != 0;
  double upper;
  if (odd) {
    // NormalUpperTail at -sqrt(x) is the normal probability below sqrt(x), so doubling its
    // complement gives both tails: x = 3.84 gives 2 (1 - 0.975) = 0.05.
    double tail = -std::sqrt(x);
    NormalUpperTail(&tail);
    upper = 2.0 * (1.0 - tail);
  } else {
    upper = std::exp(-x / 2.0);
  }
  if (n > 2) upper = AddUpperTailTerms(x, n, odd, upper);
  return 1.0 - upper;
}

double LogGammaOf(double x) {
  LogGamma(&x);
  return x;
}

double ChiSquarePoint(double p, double df) {
  if (!std::isfinite(p) || !std::isfinite(df)) return MissingValue;
  if (df < 1 || p < 0 || p > 1) return MissingValue;
  if (p == 0) return 0.0;
  if (p == 1) return PlusInfinity;
  const double xx = df / 2.0;
  const double e = xx - 1.0;
  const double g = LogGammaOf(xx);
  double ch;
  // For small p, inverts the leading term p = (ch/2)^xx / Gamma(xx + 1). With df = 2 and p = 0.01
  // it starts at 0.02; the true value is 0.0201.
  if (df < -1.24 * std::log(p)) {
    ch = std::pow(p * xx * std::exp(g + xx * kLn2), 2.0 / df);
    if (ch < 1e-8) return ch;
  } else {
    double x = p;
    NormalPercentagePoint(&x);
    // NormalPercentagePoint measures from the upper tail, hence the sign change before the
    // Wilson-Hilferty cube.
    x = -x;
    const double p1 = 0.2222222222222222 / df;
    ch = df * std::exp(3.0 * std::log(x * std::sqrt(p1) + 1.0 - p1));
    // Far in the upper tail, solves 1 - p = (ch/2)^e exp(-ch/2) / Gamma(xx) for the exponential's
    // ch instead.
    if (ch > 2.2 * df + 6.0) ch = -2.0 * (std::log(1.0 - p) - e * std::log(0.5 * ch) + g);
  }
  for (int iteration = 0; iteration < kQuantileIterationLimit; ++iteration) {
    const double q = ch;
    const double p1 = 0.5 * ch;
    double ratio = 0.0;
    IncompleteGammaRatio(&p1, &df, &ratio);
    if (IsNonFinite(ratio)) return MissingValue;
    const double p2 = p - ratio;
    // The probability still missing divided by the density at ch, which is the Newton step; s1 to
    // s6 add the higher Taylor terms.
    const double t = p2 * std::exp(xx * kLn2 + g + p1 - e * std::log(ch));
    const double b = t / ch;
    const double a = 0.5 * t - b * e;
    const double s1 =
        (210.0 + a * (140.0 + a * (105.0 + a * (84.0 + a * (70.0 + 60.0 * a))))) / 420.0;
    const double s2 = (420.0 + a * (735.0 + a * (966.0 + a * (1141.0 + 1278.0 * a)))) / 2520.0;
    const double s3 = (210.0 + a * (462.0 + a * (707.0 + 932.0 * a))) / 2520.0;
    const double s4 =
        (252.0 + a * (672.0 + 1182.0 * a) + e * (294.0 + a * (889.0 + 1740.0 * a))) / 5040.0;
    const double s5 = (84.0 + 264.0 * a + e * (175.0 + 606.0 * a)) / 2520.0;
    const double s6 = (120.0 + e * (346.0 + 127.0 * e)) / 5040.0;
    ch += t * (1.0 + 0.5 * t * s1 -
               b * e * (s1 - b * (s2 - b * (s3 - b * (s4 - b * (s5 - b * s6))))));
    // Negated so that a NaN ch ends the loop at once and is returned.
    if (!(std::fabs(q / ch - 1.0) > kQuantileTolerance)) return ch;
  }
  return MissingValue;
}

double ChiSquareDensityAt(double x, double df) {
  const int64_t n = SaturatingToInt64(df);
  if (std::isnan(x) || x < 0 || n < 1) return MissingValue;
  const double halfN = static_cast<double>(n) / 2.0;
  // Handled apart because log(0) is infinite, and for n = 2 its zero factor would make a NaN.
  if (x == 0) {
    if (n == 1) return PlusInfinity;
    return n == 2 ? 0.5 : 0.0;
  }
  if (std::isinf(x)) return 0.0;
  return std::exp((halfN - 1.0) * std::log(x) - x / 2.0 - halfN * kLn2Exact - LogGammaOf(halfN));
}

}  // namespace

void ChiSquareDensity(double* x, const double* df) { *x = ChiSquareDensityAt(*x, *df); }

void ChiSquareCDF(double* x, const double* df) { *x = ChiSquareProbability(*x, *df); }

void ChiSquareQuantile(double* p, const double* df) { *p = ChiSquarePoint(*p, *df); }

}  // namespace korvel
