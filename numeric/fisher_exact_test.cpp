#include "numeric/fisher_exact.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace korvel {
namespace {

struct FisherReference {
  int32_t a;
  int32_t b;
  int32_t c;
  int32_t d;
  double p;
};

// Every table of at most 9 cases, 1000 random tables of cells 0-99, tables with a zero row
// or column and tables of 10,000 and more cases, with R's fisher.test.
constexpr FisherReference kReference[] = {
#include "numeric/fisher_reference.inc"
};

double Fisher(int32_t a, int32_t b, int32_t c, int32_t d) {
  double p = -1.0;
  FisherExactTest(a, b, c, d, &p);
  return p;
}

TEST(FisherExactTest, AgreesWithRsFisherTest) {
  for (const FisherReference& r : kReference) {
    const double p = Fisher(r.a, r.b, r.c, r.d);
    EXPECT_NEAR(p, r.p, 1e-10) << r.a << " " << r.b << " " << r.c << " " << r.d;
    // Small p-values are not rounded away: they agree in their leading digits too.
    if (r.p > 1e-300) {
      EXPECT_NEAR(p / r.p, 1.0, 1e-11) << r.a << " " << r.b << " " << r.c << " " << r.d;
    }
  }
}

// Tables whose two-sided p-value a walk of both tails from the observed table and its
// mirror image missed by far (R's fisher.test), and the edge cases.
TEST(FisherExactTest, TablesTheTailWalksMissedAndEdgeCases) {
  struct Case {
    int32_t a, b, c, d;
    double p;
  };
  const Case cases[] = {
      {59, 6, 30, 2, 1.0},
      {98, 81, 40, 41, 0.42504971127890107},
      {3, 1, 1, 3, 0.48571428571428565},
      {8, 2, 1, 5, 0.034965034965034919},
      {0, 5, 5, 0, 0.0079365079365079309},
      {10, 10, 10, 10, 1.0},
      {0, 0, 0, 0, 1.0},
      {-1, 2, 3, 4, 0.0},
      {1, 2, 3, -4, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Fisher(c.a, c.b, c.c, c.d), c.p, 1e-13) << c.a << " " << c.b << " " << c.c
                                                          << " " << c.d;
  }
  // Far below the old fourth decimal.
  EXPECT_NEAR(Fisher(10000, 12000, 11000, 9000) / 4.5211030285422539e-85, 1.0, 1e-9);
}

// Margins and a d - b c pass 2^31 here; in 32 bits they would wrap. The table of an
// association far beyond chance (and its mirror image) gives 0, independence 1.
TEST(FisherExactTest, HugeCountsDoNotOverflow) {
  constexpr int32_t kBig = 2147483647;
  EXPECT_EQ(Fisher(kBig, 1, 1, kBig), 0.0);
  EXPECT_EQ(Fisher(1, kBig, kBig, 1), 0.0);
  EXPECT_NEAR(Fisher(1000000, 1000000, 1000000, 1000000), 1.0, 1e-12);
  EXPECT_NEAR(Fisher(kBig, kBig, kBig, kBig), 1.0, 1e-12);
  const double p = Fisher(kBig, kBig - 3000000, kBig - 3000000, kBig);
  EXPECT_TRUE(p >= 0 && p <= 1) << p;
}

}  // namespace
}  // namespace korvel
