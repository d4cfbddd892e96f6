#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "numeric/chi_square_distribution.h"
#include "numeric/gamma_ratio_large_shape.h"

namespace korvel {
namespace {

struct ChiSquareReference {
  double x;
  double df;
  double p;
};

// 40 to 2,000,000 degrees of freedom, x from a thousandth of df to twenty times it and
// across the centre, with values from 50-digit arithmetic.
constexpr ChiSquareReference kReference[] = {
#include "numeric/chi_square_reference.inc"
};

double ChiCdf(double x, double df) {
  ChiSquareCDF(&x, &df);
  return x;
}

TEST(ChiSquareLargeDf, AgreesWithTheExactFunctionTo1e13Relative) {
  int compared = 0;
  for (const ChiSquareReference& r : kReference) {
    const double p = ChiCdf(r.x, r.df);
    if (r.p >= 1e-300) {
      const double relative = std::fabs(p / r.p - 1);
      EXPECT_LE(relative, 1e-13) << "x " << r.x << " df " << r.df << ": " << p << " for " << r.p;
      ++compared;
    } else {
      EXPECT_LE(p, 1e-290) << "x " << r.x << " df " << r.df;
    }
  }
  EXPECT_GT(compared, 2000);
}

// exp(z^2) erfc(z) on each side of where its forms meet (mpmath, 40 digits).
TEST(ChiSquareLargeDf, ScaledErfcHoldsItsDigitsOnEveryForm) {
  const struct {
    double z;
    double value;
  } cases[] = {{0, 1.0},
               {0.3, 7.3459933456765514229e-1},
               {0.4999, 6.1574161666889748395e-1},
               {0.5, 6.1569034419292587487e-1},
               {1, 4.2758357615580700441e-1},
               {5, 1.1070463773306862637e-1},
               {25.9, 2.1767181150738211369e-2},
               {26, 2.1683584850562906616e-2},
               {30, 1.8795888861416751497e-2},
               {1000, 5.641893014533876542e-4}};
  for (const auto& c : cases) EXPECT_NEAR(ScaledErfc(c.z) / c.value, 1.0, 4e-16) << c.z;
}

TEST(ChiSquareLargeDf, TheEndsOfTheRange) {
  EXPECT_EQ(LowerGammaRatioLargeShape(30, 0), 0.0);
  EXPECT_EQ(LowerGammaRatioLargeShape(30, 1e9), 1.0);
  EXPECT_EQ(LowerGammaRatioLargeShape(1e6, 1e4), 0.0);
  EXPECT_EQ(ChiCdf(1e-300, 100), 0.0);
  EXPECT_EQ(ChiCdf(3e6, 2e6), 1.0);
  // Degrees of freedom are truncated as for the sum: 40.9 are 40.
  EXPECT_EQ(ChiCdf(37.5, 40.9), ChiCdf(37.5, 40));
}

}  // namespace
}  // namespace korvel
