/*
 * Evaluates the regularised incomplete beta ratio as a power and gamma factor, computed through
 * logarithms, times a continued fraction.
 */
#include "numeric/incomplete_beta.h"

#include <cmath>

#include "numeric/gamma_functions.h"

namespace korvel {

namespace {

constexpr int kBetaFractionTerms = 100;
constexpr double kBetaFractionTolerance = 3e-14;

double BetaFraction(double a, double b, double x) {
  const double qab = a + b;
  const double qap = a + 1.0;
  const double qam = a - 1.0;
  double bz = 1.0 - qab * x / qap;
  double az = 1.0;
  double am = 1.0;
  double bm = 1.0;
  for (int m = 1; m <= kBetaFractionTerms; ++m) {
    const double em = m;
    const double tem = 2.0 * m;
    double d = em * (b - em) * x / ((qam + tem) * (a + tem));
    const double ap = az + d * am;
    const double bp = bz + d * bm;
    d = -(a + em) * (qab + em) * x / ((qap + tem) * (a + tem));
    const double app = ap + d * az;
    const double bpp = bp + d * bz;
    const double aold = az;
    // Dividing by bpp each round resets the denominator to 1, which keeps the recurrences from
    // overflowing and makes az the current value of the fraction.
    am = ap / bpp;
    bm = bp / bpp;
    az = app / bpp;
    bz = 1.0;
    if (std::fabs(az - aold) < kBetaFractionTolerance * std::fabs(az)) break;
  }
  return az;
}

double LogGammaOf(double x) {
  LogGamma(&x);
  return x;
}

}  // namespace

void IncompleteBetaFraction(const double* a, double* out, const double* b, const double* x) {
  *out = BetaFraction(*a, *b, *x);
}

void IncompleteBeta(const double* a, double* out, const double* b, const double* x) {
  const double av = *a;
  const double bv = *b;
  const double xv = *x;
  double bt = 0.0;
  // The endpoints skip log(0); with bt at 0 the result is 0 at x = 0 and 1 at x = 1.
  if (!(xv <= 0 || xv == 1.0)) {
    bt = std::exp(LogGammaOf(av + bv) - LogGammaOf(av) - LogGammaOf(bv) + av * std::log(xv) +
                  bv * std::log(1.0 - xv));
  }
  // The fraction converges quickly below this bound; above it the symmetry I_x(a, b) = 1 -
  // I_(1-x)(b, a) is used. For a = 2, b = 3 the switch is at 3/7.
  if (xv < (av + 1.0) / (av + bv + 2.0)) {
    *out = bt * BetaFraction(av, bv, xv) / av;
  } else {
    *out = 1.0 - bt * BetaFraction(bv, av, 1.0 - xv) / bv;
  }
}

}  // namespace korvel
