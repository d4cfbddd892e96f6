// The distributions' fixed values and domain edges, the arguments that once made them hang
// or overflow, and the long sums and loops checked bit for bit against plain transcriptions
// of their loops.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

#include "numeric/chi_square_distribution.h"
#include "numeric/discrete_distributions.h"
#include "numeric/f_distribution.h"
#include "numeric/gamma_functions.h"
#include "numeric/incomplete_beta.h"
#include "numeric/normal_distribution.h"
#include "numeric/special_values.h"
#include "numeric/student_t_distribution.h"

namespace korvel {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool IsMissing(double x) { return std::isnan(x); }

double Lf(double x) { return LogFactorial(&x), x; }
double Lg(double x) { return LogGamma(&x), x; }
double Gamma(double x) { return GammaFunction(&x), x; }
double Cdf(double x) { return NormalCDF(&x), x; }
double Upper(double z) { return NormalUpperTail(&z), z; }
double Quantile(double p) { return NormalQuantile(&p), p; }
double Percentage(double p) { return NormalPercentagePoint(&p), p; }
double InvErf(double x) { return InverseErf(&x), x; }
double TwoTail(double t, double df) { return StudentTTwoTailProb(&t, &df), t; }
double Hill(double p, double df) {
  double t = 0.0;
  HillInverseT(&p, &t, &df);
  return t;
}
double FCdf(double f, double df1, double df2) { return FDistributionCDF(&f, &df1, &df2), f; }
double FQuantile(double p, double df1, double df2) {
  return FDistributionQuantile(&p, &df1, &df2), p;
}
double ChiCdf(double x, double df) { return ChiSquareCDF(&x, &df), x; }
double ChiQuantile(double p, double df) { return ChiSquareQuantile(&p, &df), p; }
double GammaRatio(double x, double df) {
  double out = 0.0;
  IncompleteGammaRatio(&x, &df, &out);
  return out;
}
double BinCdf(double k, double n, double p) { return BinomialCDF(&k, &n, &p), k; }
double PoisCdf(double k, double mean) { return PoissonCDF(&k, &mean), k; }

// Fixed values at the edges of the domains and known values in the body, each with the
// accuracy its algorithm promises there.
TEST(DistributionEdgeCases, KnownValues) {
  struct Case {
    const char* what;
    double got;
    double expected;
    double tolerance;
  };
  const std::vector<Case> cases = {
      {"LogFactorial(0)", Lf(0), 0, 1e-10},
      {"LogFactorial(4)", Lf(4), std::log(24.0), 2e-10},
      {"LogFactorial(-0.5)", Lf(-0.5), 0.5723649429, 1e-9},
      {"LogGamma(0.5)", Lg(0.5), 0.5723649429, 1e-9},
      {"GammaFunction(5)", Gamma(5), 24, 1e-8 * 24},
      {"GammaFunction(0.5)", Gamma(0.5), 1.7724538509, 1e-8},
      {"NormalCDF(0)", Cdf(0), 0.5, 1e-7},
      {"NormalCDF(1.96)", Cdf(1.96), 0.9750021, 1.2e-7},
      {"NormalUpperTail(11)", Upper(11), 0, 0},
      {"NormalUpperTail(-16)", Upper(-16), 1, 0},
      {"NormalQuantile(0.975)", Quantile(0.975), 1.959964, 1e-6},
      {"NormalQuantile(0)", Quantile(0), -kInf, 0},
      {"NormalQuantile(-1e-6)", Quantile(-1e-6), -kInf, 0},
      {"NormalQuantile(1.000005)", Quantile(1.000005), kInf, 0},
      {"NormalQuantile(1e-10)", Quantile(1e-10), -6.3613, 1e-3},
      {"NormalPercentagePoint(0.025)", Percentage(0.025), 1.959964, 1e-6},
      {"NormalPercentagePoint(0.025) AS 111", Percentage(0.025), 1.95996398, 1e-8},
      {"NormalPercentagePoint(0.5)", Percentage(0.5), 0, 0},
      {"NormalPercentagePoint(0)", Percentage(0), kInf, 0},
      {"NormalPercentagePoint(1)", Percentage(1), -kInf, 0},
      {"InverseErf(0.5)", InvErf(0.5), 0.4769363, 1e-7},
      {"InverseErf(1)", InvErf(1), kInf, 0},
      {"InverseErf(missing)", InvErf(MissingValue), kInf, 0},
      {"InverseErf(-1.5)", InvErf(-1.5), -kInf, 0},
      {"InverseErf(1 - 1e-9)", InvErf(1 - 1e-9), 4.3200054, 1e-6},
      {"StudentTTwoTailProb(2.228, 10)", TwoTail(2.228, 10), 0.05, 1e-4},
      {"StudentTTwoTailProb(0, 4)", TwoTail(0, 4), 1, 0},
      {"StudentTTwoTailProb(1e10, 4)", TwoTail(1e10, 4), 0, 0},
      {"HillInverseT(0.05, 10)", Hill(0.05, 10), 2.2281, 1e-4},
      {"HillInverseT(0.05, 1)", Hill(0.05, 1), 12.706, 1e-3},
      {"FDistributionCDF(0, 3, 10)", FCdf(0, 3, 10), 0, 0},
      {"FDistributionCDF(1e10, 3, 10)", FCdf(1e10, 3, 10), 1, 0},
      {"FDistributionQuantile(0.95, 3, 10)", FQuantile(0.95, 3, 10), 3.708265, 1e-6},
      {"FDistributionQuantile(0, 3, 10)", FQuantile(0, 3, 10), 0, 0},
      {"FDistributionQuantile(1, 3, 10)", FQuantile(1, 3, 10), kInf, 0},
      {"ChiSquareCDF(3.841459, 1)", ChiCdf(3.841459, 1), 0.95, 1e-6},
      {"ChiSquareCDF(2.5, 2.9) uses 2 df", ChiCdf(2.5, 2.9), ChiCdf(2.5, 2), 0},
      {"ChiSquareCDF(0, 3)", ChiCdf(0, 3), 0, 0},
      {"ChiSquareCDF(1.1e10, 3)", ChiCdf(1.1e10, 3), 1, 0},
      {"ChiSquareQuantile(0.95, 1)", ChiQuantile(0.95, 1), 3.841459, 1e-6},
      {"ChiSquareQuantile(0, 4)", ChiQuantile(0, 4), 0, 0},
      {"ChiSquareQuantile(1, 4)", ChiQuantile(1, 4), kInf, 0},
      {"BinomialCDF(-0.5, 10, 0.3)", BinCdf(-0.5, 10, 0.3), BinCdf(0, 10, 0.3), 0},
      {"BinomialCDF(-1, 10, 0.3)", BinCdf(-1, 10, 0.3), 0, 0},
      {"PoissonCDF(-1, 3)", PoisCdf(-1, 3), 0, 0},
  };
  for (const Case& c : cases) {
    if (c.tolerance == 0) {
      EXPECT_EQ(c.got, c.expected) << c.what;
    } else {
      EXPECT_NEAR(c.got, c.expected, c.tolerance) << c.what;
    }
  }
}

TEST(DistributionEdgeCases, OutsideTheDomainIsMissing) {
  struct Case {
    const char* what;
    double got;
  };
  const Case cases[] = {
      {"LogFactorial(NaN)", Lf(kNaN)},
      {"IncompleteGammaRatio df < 1", GammaRatio(1, 0.5)},
      {"IncompleteGammaRatio x < 0", GammaRatio(-1, 3)},
      {"NormalQuantile(-0.00001)", Quantile(-0.00001)},
      {"NormalQuantile(1.00001)", Quantile(1.00001)},
      {"NormalPercentagePoint(-0.1)", Percentage(-0.1)},
      {"NormalPercentagePoint(1.1)", Percentage(1.1)},
      {"NormalPercentagePoint(NaN)", Percentage(kNaN)},
      {"StudentTTwoTailProb(NaN)", TwoTail(kNaN, 5)},
      {"HillInverseT(0.05, 1.5)", Hill(0.05, 1.5)},
      {"HillInverseT(-0.1, 5)", Hill(-0.1, 5)},
      {"HillInverseT(1.1, 5)", Hill(1.1, 5)},
      {"FDistributionCDF(-1, 3, 10)", FCdf(-1, 3, 10)},
      {"FDistributionCDF df1 < 1", FCdf(1, 0.5, 10)},
      {"FDistributionQuantile(1.5, 3, 10)", FQuantile(1.5, 3, 10)},
      {"FDistributionQuantile df2 < 1", FQuantile(0.5, 3, 0.9)},
      {"ChiSquareCDF(-1, 3)", ChiCdf(-1, 3)},
      {"ChiSquareCDF(1, 0.9)", ChiCdf(1, 0.9)},
      {"ChiSquareQuantile(0.5, 0.5)", ChiQuantile(0.5, 0.5)},
      {"ChiSquareQuantile(-0.5, 3)", ChiQuantile(-0.5, 3)},
  };
  for (const Case& c : cases) EXPECT_TRUE(IsMissing(c.got)) << c.what << " = " << c.got;
}

// NaN or infinite arguments end at once with MissingValue instead of looping.
TEST(DistributionEdgeCases, NonFiniteArgumentsAreMissing) {
  for (double bad : {kNaN, kInf, -kInf}) {
    EXPECT_TRUE(IsMissing(GammaRatio(bad, 4))) << bad;
    EXPECT_TRUE(IsMissing(GammaRatio(2, bad))) << bad;
    EXPECT_TRUE(IsMissing(FQuantile(bad, 3, 10))) << bad;
    EXPECT_TRUE(IsMissing(FQuantile(0.5, bad, 10))) << bad;
    EXPECT_TRUE(IsMissing(FQuantile(0.5, 3, bad))) << bad;
    EXPECT_TRUE(IsMissing(ChiQuantile(bad, 3))) << bad;
    EXPECT_TRUE(IsMissing(ChiQuantile(0.5, bad))) << bad;
  }
  EXPECT_TRUE(IsMissing(ChiCdf(kNaN, 3)));
  EXPECT_TRUE(IsMissing(ChiCdf(2, kNaN)));
  EXPECT_TRUE(IsMissing(BinCdf(kNaN, 10, 0.5)));
  EXPECT_TRUE(IsMissing(PoisCdf(kNaN, 3)));
  for (double badMean : {kNaN, kInf, 0.0, -2.0}) {
    EXPECT_TRUE(IsMissing(PoisCdf(5, badMean))) << badMean;
  }
}

// The continued fraction's terms grow past the double range for large degrees of freedom;
// rescaled, it converges.
TEST(DistributionEdgeCases, IncompleteGammaRatioConvergesForLargeDegreesOfFreedom) {
  const double p = GammaRatio(10001, 20000);
  // The fraction stops at a change of 1e-8, which the factor f (about 40 and 320 here)
  // carries into the result.
  EXPECT_NEAR(p, 0.50531893196221855, 1e-6);  // R: pgamma(10001, 10000)
  EXPECT_NEAR(GammaRatio(2e6 + 1500, 4e6), 0.8555711425334982, 1e-5);  // R: pgamma(2001500, 2e6)
}

// The plain loops, transcribed without bounds, rescaling or early stops, for inputs on
// which they end: the bounded forms must give the same bits.
double PlainGammaFraction(double x, double df) {
  const double a = df / 2.0;
  double lg = a;
  LogGamma(&lg);
  const double f = std::exp(a * std::log(x) - x - lg);
  double aPrime = 1.0 - a;
  double bb = aPrime + x + 1.0;
  double j = 0.0;
  double pn1 = 1.0, pn2 = x, pn3 = x + 1.0, pn4 = x * bb;
  double g = pn3 / pn4;
  while (true) {
    aPrime += 1.0;
    bb += 2.0;
    j += 1.0;
    const double an = aPrime * j;
    const double pn5 = bb * pn3 - an * pn1;
    const double pn6 = bb * pn4 - an * pn2;
    if (pn6 != 0.0) {
      const double rn = pn5 / pn6;
      const double dif = std::fabs(g - rn);
      if (dif > 1e-8) {
        g = rn;
      } else if (dif / rn <= 1.00000001) {
        return 1.0 - g * f;
      }
    }
    pn1 = pn3;
    pn2 = pn4;
    pn3 = pn5;
    pn4 = pn6;
  }
}

TEST(DistributionEdgeCases, RescaledGammaFractionKeepsTheUnscaledResults) {
  int checked = 0;
  for (double df : {1.0, 2.0, 3.0, 7.0, 20.0, 61.0, 150.0, 400.0}) {
    for (double x : {1.5, 4.0, 12.0, 40.0, 90.0, 200.0, 500.0}) {
      if (x <= df / 2.0) continue;  // the series
      EXPECT_EQ(GammaRatio(x, df), PlainGammaFraction(x, df)) << x << " " << df;
      ++checked;
    }
  }
  EXPECT_GT(checked, 30);
}

double PlainFQuantile(double p, double df1, double df2) {
  double s = 0.0;
  if (df2 > 4) {
    const double pp = p < 0.5 ? p : 1.0 - p;
    const double t = std::sqrt(-std::log(pp * pp));
    double z = t - (2.30753 + 0.27061 * t) / (1.0 + 0.99229 * t + 0.04481 * t * t);
    if (p > 0.5) z = -z;
    s = df2 / (df2 - 2.0) + z * std::sqrt(2.0 * df2 * df2 * (df2 + df1 - 2.0) /
                                          (df1 * (df2 - 2.0) * (df2 - 2.0) * (df2 - 4.0)));
    if (s < 0) s = 0;
  }
  double lower = s;
  double upper = s;
  if (FCdf(s, df1, df2) <= p) {
    if (upper == 0) upper = 0.5;
    while (FCdf(upper, df1, df2) <= p) upper *= 2.0;
  } else {
    while (FCdf(lower, df1, df2) > p) lower /= 2.0;
  }
  double m;
  do {
    m = (lower + upper) / 2.0;
    if (FCdf(m, df1, df2) > p) {
      upper = m;
    } else {
      lower = m;
    }
  } while (upper - lower >= 1e-6);
  return m;
}

TEST(DistributionEdgeCases, BoundedFQuantileKeepsThePlainBisection) {
  for (double p : {0.001, 0.05, 0.3, 0.5, 0.9, 0.975, 0.9999}) {
    for (double df1 : {1.0, 2.0, 5.0, 30.0}) {
      for (double df2 : {1.0, 3.0, 4.0, 5.0, 12.0, 100.0}) {
        EXPECT_EQ(FQuantile(p, df1, df2), PlainFQuantile(p, df1, df2))
            << p << " " << df1 << " " << df2;
      }
    }
  }
}

// Past 2^33 the bracket's 1e-6 is below one unit in the last place, and past the
// probability's 1e10 cut-off the bisection would close on the cut-off.
TEST(DistributionEdgeCases, FQuantileEndsForHugeQuantiles) {
  // With 1 and 1 degrees of freedom F = tan^2(pi p / 2): 9e9 at this p.
  const double p = 2.0 / std::numbers::pi * std::atan(std::sqrt(9e9));
  const double f = FQuantile(p, 1, 1);
  EXPECT_NEAR(f, 9e9, 9e9 * 1e-4);
  // The true quantile, 4.05e11, lies beyond the cut-off.
  EXPECT_TRUE(IsMissing(FQuantile(0.999999, 1, 1)));
  EXPECT_TRUE(IsMissing(FQuantile(1 - 1e-15, 2, 3)));
}

// The sums the user's values drive end for counts of 2^31 - 1 and beyond.
TEST(DistributionEdgeCases, LongSumsEnd) {
  constexpr double kLongCount = 2147483647.0;
  EXPECT_NEAR(PoisCdf(kLongCount, 5), 1.0, 1e-9);
  EXPECT_NEAR(PoisCdf(kInf, 5), 1.0, 1e-9);
  EXPECT_EQ(PoisCdf(1e18, 1e300), 0.0);
  EXPECT_NEAR(BinCdf(kLongCount, 10, 0.3), 1.0, 1e-9);
  EXPECT_NEAR(BinCdf(kLongCount, 1e9, 0.5), 1.0, 1e-4);
  // 1 minus an upper tail summed to 1: rounding leaves a few units of 1e-13.
  EXPECT_NEAR(ChiCdf(10, kLongCount), 0.0, 1e-12);
  EXPECT_NEAR(ChiCdf(1e3, 9e18), 0.0, 1e-12);
  // With many degrees of freedom no sum runs at all (R: pchisq(1e9, 1e9)).
  EXPECT_NEAR(ChiCdf(1e9, 1e9), 0.50000594708038726, 1e-14);
}

// A binomial count cannot pass n: the terms above n are not summed (the log-factorials'
// reflection made them a NaN, which turned the sum into 0).
TEST(DistributionEdgeCases, BinomialCdfAboveTheTrialsIsOne) {
  for (double k : {11.0, 12.0, 20.0, 1000.0}) {
    EXPECT_NEAR(BinCdf(k, 10, 0.3), 1.0, 1e-9) << k;
    EXPECT_NEAR(BinCdf(k, 10, 0.7), 1.0, 1e-9) << k;
  }
  EXPECT_EQ(BinCdf(3, 10, 0.0), 0.0);
  EXPECT_EQ(BinCdf(3, 10, 1.0), 0.0);
  EXPECT_EQ(BinCdf(3, -5, 0.5), 0.0);
}

double PlainPoissonCdf(double k, double mean) {
  double sum = 0.0;
  for (int64_t i = 0; i <= static_cast<int64_t>(k); ++i) {
    double x = static_cast<double>(i);
    PoissonProbability(&x, &mean);
    sum += x;
  }
  return sum;
}

double PlainBinomialCdf(double k, double n, double p) {
  double sum = 0.0;
  for (int64_t i = 0; i <= static_cast<int64_t>(k); ++i) {
    const double di = static_cast<double>(i);
    double lnC = 0.0;
    LogBinomialCoefficient(&n, &di, &lnC);
    sum += p == 1.0 - p ? std::exp(n * std::log(p) + lnC)
                        : std::exp(lnC + (n - di) * std::log(1.0 - p) + di * std::log(p));
  }
  return sum > 0 ? sum : 0.0;
}

TEST(DistributionEdgeCases, ShortenedSumsKeepTheFullSums) {
  for (double mean : {0.3, 2.5, 11.0, 60.0, 400.0, 1000.0, 3000.0}) {
    for (double k : {0.0, 1.0, 5.0, 30.0, 100.0, 500.0, 950.0, 1000.0, 1100.0, 2000.0, 5000.0}) {
      EXPECT_EQ(PoisCdf(k, mean), PlainPoissonCdf(k, mean)) << k << " " << mean;
    }
  }
  for (double n : {1.0, 7.0, 30.0, 200.0, 2000.0, 6000.0}) {
    for (double p : {0.001, 0.2, 0.5, 0.9}) {
      for (double fraction : {0.0, 0.1, 0.3, 0.5, 0.7, 0.95, 1.0}) {
        const double k = std::floor(fraction * n);
        EXPECT_EQ(BinCdf(k, n, p), PlainBinomialCdf(k, n, p)) << k << " " << n << " " << p;
      }
    }
  }
}

double PlainChiSquareCdf(double x, double df) {
  const int64_t n = static_cast<int64_t>(df);
  const bool odd = n % 2 != 0;
  double upper;
  if (odd) {
    double t = -std::sqrt(x);
    NormalUpperTail(&t);
    upper = 2.0 * (1.0 - t);
  } else {
    upper = std::exp(-x / 2.0);
  }
  if (n > 2) {
    const double last = (static_cast<double>(n) - 1.0) / 2.0;
    double c = odd ? 0.5 : 1.0;
    if (x <= 46) {
      const double z = std::log(x / 2.0);
      double e = odd ? 0.572364942925 : 0.0;
      for (; c <= last; c += 1.0) {
        e += std::log(c);
        upper += std::exp(c * z - x / 2.0 - e);
      }
    } else {
      double term = odd ? 0.564189583548 / std::sqrt(x / 2.0) : 1.0;
      double sum = 0.0;
      for (; c <= last; c += 1.0) {
        term = term * (x / 2.0) / c;
        sum += term;
      }
      upper += sum * std::exp(-x / 2.0);
    }
  }
  return 1.0 - upper;
}

// The same sums in extended precision, the first term of odd degrees of freedom from the
// library's erfc: a reference where 1 minus the upper tail keeps its digits.
long double LongDoubleChiSquareCdf(long double x, int64_t n) {
  const bool odd = n % 2 != 0;
  long double upper = odd ? std::erfc(std::sqrt(x / 2)) : std::exp(-x / 2);
  if (n > 2) {
    const long double last = (static_cast<long double>(n) - 1) / 2;
    long double term = odd ? std::exp(-x / 2) / std::sqrt(3.14159265358979323846264L * x / 2)
                           : std::exp(-x / 2);
    for (long double c = odd ? 0.5L : 1.0L; c <= last; c += 1) {
      term = term * (x / 2) / c;
      upper += term;
    }
  }
  return 1 - upper;
}

TEST(DistributionEdgeCases, ShortenedChiSquareSumsKeepTheFullSums) {
  for (double x : {0.01, 0.5, 3.0, 17.0, 46.0, 47.0, 120.0, 700.0, 1400.0}) {
    for (double df : {1.0, 2.0, 3.0, 4.0, 9.0, 10.0, 35.0, 39.0}) {
      EXPECT_EQ(ChiCdf(x, df), PlainChiSquareCdf(x, df)) << x << " " << df;
    }
  }
}

// From 40 degrees of freedom on the gamma ratio stands in for the sums: it agrees with them
// computed in extended precision wherever those keep their digits.
TEST(DistributionEdgeCases, ManyDegreesOfFreedomAgreeWithTheSumsInExtendedPrecision) {
  int compared = 0;
  for (double x : {3.0, 17.0, 30.0, 46.0, 47.0, 80.0, 120.0, 300.0, 700.0, 1400.0, 2500.0}) {
    for (int64_t n : {40, 41, 60, 101, 250, 1000, 2001, 5000}) {
      const long double reference = LongDoubleChiSquareCdf(x, n);
      if (reference < 1e-6L) continue;
      const double p = ChiCdf(x, static_cast<double>(n));
      EXPECT_NEAR(p / static_cast<double>(reference), 1.0, 1e-13) << x << " " << n;
      ++compared;
    }
  }
  EXPECT_GT(compared, 30);
}

// Where the plain x > 46 sum overflows (it gives a NaN from 1418 on), the rescaled one keeps
// its value.
TEST(DistributionEdgeCases, ChiSquareCdfDoesNotOverflowForLargeDegreesOfFreedom) {
  EXPECT_TRUE(std::isnan(PlainChiSquareCdf(1500, 1500)));
  EXPECT_NEAR(ChiCdf(1500, 1500), 0.50485580666423213, 1e-10);  // R: pchisq(1500, 1500)
}

TEST(DistributionEdgeCases, ChiSquareQuantileOfHugeDegreesOfFreedomEnds) {
  EXPECT_TRUE(IsMissing(ChiQuantile(0.5, 1e300)));
}

}  // namespace
}  // namespace korvel
