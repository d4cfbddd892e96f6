// The densities beside their distribution functions and the quantiles of the discrete
// distributions: their domains and fixed values, and the quantiles' walk checked against the
// cumulative sums it must agree with bit for bit. Values against R are checked through the
// formula language's functions (lang/multi_argument_reference_test.cpp).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <tuple>
#include <utility>

#include "numeric/chi_square_distribution.h"
#include "numeric/discrete_distributions.h"
#include "numeric/f_distribution.h"
#include "numeric/student_t_distribution.h"

namespace korvel {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kBound = 1.0 - 64.0 * std::numeric_limits<double>::epsilon();

double TDensity(double t, double df) { return StudentTDensity(&t, &df), t; }
double ChiDensity(double x, double df) { return ChiSquareDensity(&x, &df), x; }
double FDensity(double f, double a, double b) { return FDistributionDensity(&f, &a, &b), f; }
double BinCdf(double k, double n, double p) { return BinomialCDF(&k, &n, &p), k; }
double PoisCdf(double k, double mean) { return PoissonCDF(&k, &mean), k; }
double BinQuantile(double p, double n, double prob) { return BinomialQuantile(&p, &n, &prob), p; }
double PoisQuantile(double p, double mean) { return PoissonQuantile(&p, &mean), p; }

TEST(DensitiesAndQuantiles, DensitiesKeepTheirSiblingsDomains) {
  // Student's t: closed forms at df 1 (Cauchy) and df 2.
  EXPECT_NEAR(TDensity(0, 1), 1 / std::numbers::pi, 1e-10);
  EXPECT_NEAR(TDensity(1, 2), 1 / std::pow(3.0, 1.5), 1e-10);
  EXPECT_EQ(TDensity(kInf, 3), 0.0);
  EXPECT_EQ(TDensity(-1e200, 3), 0.0);
  for (double df : {0.0, -1.0, kNaN}) EXPECT_TRUE(std::isnan(TDensity(1, df))) << df;
  EXPECT_TRUE(std::isnan(TDensity(kNaN, 3)));
  // Chi-square: df truncated; at 0 the density is infinite, 1/2 or 0 by the degrees.
  EXPECT_EQ(ChiDensity(0, 1), kInf);
  EXPECT_EQ(ChiDensity(0, 2.9), 0.5);
  EXPECT_EQ(ChiDensity(0, 3), 0.0);
  EXPECT_EQ(ChiDensity(2, 2.5), ChiDensity(2, 2));
  EXPECT_NEAR(ChiDensity(2, 2), 0.5 * std::exp(-1.0), 1e-10);
  EXPECT_EQ(ChiDensity(kInf, 4), 0.0);
  EXPECT_TRUE(std::isnan(ChiDensity(-0.5, 3)));
  EXPECT_TRUE(std::isnan(ChiDensity(1, 0.9)));
  EXPECT_TRUE(std::isnan(ChiDensity(kNaN, 3)));
  // F: at 0 infinite, 1 or 0 by the first degrees of freedom.
  EXPECT_EQ(FDensity(0, 1, 5), kInf);
  EXPECT_EQ(FDensity(0, 2, 5), 1.0);
  EXPECT_EQ(FDensity(0, 3, 5), 0.0);
  EXPECT_NEAR(FDensity(1, 2, 2), 0.25, 1e-10);  // 1 / (1 + f)^2
  EXPECT_EQ(FDensity(kInf, 3, 5), 0.0);
  EXPECT_EQ(FDensity(1e308, 3, 5), 0.0);
  for (auto [f, a, b] : {std::tuple{-1.0, 3.0, 5.0}, {1.0, 0.5, 5.0}, {1.0, 3.0, 0.5},
                         {kNaN, 3.0, 5.0}, {1.0, kNaN, 5.0}}) {
    EXPECT_TRUE(std::isnan(FDensity(f, a, b))) << f << " " << a << " " << b;
  }
}

// The quantile is the smallest k whose cumulative sum reaches p (1 - 64 eps); since it walks
// the very terms of the sum, each cumulative probability also finds its own k.
TEST(DensitiesAndQuantiles, DiscreteQuantilesAgreeWithTheSumsExactly) {
  for (double n : {1.0, 10.0, 57.0, 1000.0, 20000.0}) {
    for (double prob : {0.001, 0.3, 0.5, 0.93}) {
      for (double p : {1e-12, 0.01, 0.25, 0.5, 0.8, 0.999, 1 - 1e-9}) {
        const double k = BinQuantile(p, n, prob);
        ASSERT_FALSE(std::isnan(k)) << p << " " << n << " " << prob;
        EXPECT_GE(BinCdf(k, n, prob), p * kBound) << p << " " << n << " " << prob;
        if (k > 0) {
          EXPECT_LT(BinCdf(k - 1, n, prob), p * kBound) << p << " " << n << " " << prob;
        }
      }
      for (double k : {0.0, std::floor(n / 3), std::floor(n * prob)}) {
        const double p = BinCdf(k, n, prob);
        if (p > 0 && p <= 1) {
          EXPECT_EQ(BinQuantile(p, n, prob), k) << k << " " << n << " " << prob;
        }
      }
    }
  }
  for (double mean : {0.01, 1.0, 7.5, 300.0, 1e5, 1e8}) {
    for (double p : {1e-12, 0.01, 0.25, 0.5, 0.8, 0.999, 1 - 1e-9}) {
      const double k = PoisQuantile(p, mean);
      ASSERT_FALSE(std::isnan(k)) << p << " " << mean;
      EXPECT_GE(PoisCdf(k, mean), p * kBound) << p << " " << mean;
      if (k > 0) {
        EXPECT_LT(PoisCdf(k - 1, mean), p * kBound) << p << " " << mean;
      }
    }
    for (double k : {0.0, std::floor(mean), std::floor(2 * mean)}) {
      const double p = PoisCdf(k, mean);
      if (p > 0 && p <= 1) {
        EXPECT_EQ(PoisQuantile(p, mean), k) << k << " " << mean;
      }
    }
  }
}

TEST(DensitiesAndQuantiles, DiscreteQuantilesAtTheirEdges) {
  EXPECT_EQ(BinQuantile(0, 10, 0.3), 0.0);
  EXPECT_EQ(BinQuantile(1, 10, 0.3), 10.0);
  EXPECT_EQ(BinQuantile(0.5, 10, 0), 0.0);
  EXPECT_EQ(BinQuantile(0.5, 10, 1), 10.0);
  EXPECT_EQ(BinQuantile(0, 10, 1), 0.0);
  EXPECT_EQ(BinQuantile(0.5, 0, 0.3), 0.0);
  for (auto [p, n, prob] : {std::tuple{-0.1, 10.0, 0.3}, {1.1, 10.0, 0.3}, {kNaN, 10.0, 0.3},
                            {0.5, -1.0, 0.3}, {0.5, 10.5, 0.3}, {0.5, kInf, 0.3},
                            {0.5, kNaN, 0.3}, {0.5, 10.0, -0.1}, {0.5, 10.0, 1.5},
                            {0.5, 10.0, kNaN}}) {
    EXPECT_TRUE(std::isnan(BinQuantile(p, n, prob))) << p << " " << n << " " << prob;
  }
  EXPECT_EQ(PoisQuantile(0, 3), 0.0);
  EXPECT_EQ(PoisQuantile(1, 3), kInf);
  for (auto [p, mean] : {std::pair{-0.1, 3.0}, {1.1, 3.0}, {kNaN, 3.0}, {0.5, 0.0},
                         {0.5, -2.0}, {0.5, kInf}, {0.5, kNaN}}) {
    EXPECT_TRUE(std::isnan(PoisQuantile(p, mean))) << p << " " << mean;
  }
  // A walk past the sums' term limit answers missing, as the sums themselves do.
  EXPECT_TRUE(std::isnan(BinQuantile(0.5, 1e16, 0.5)));
  EXPECT_TRUE(std::isnan(PoisQuantile(0.5, 1e300)));
}

}  // namespace
}  // namespace korvel
