#include "numeric/fisher_exact.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace korvel {
namespace {

struct FisherReference {
  int32_t a;
  int32_t b;
  int32_t c;
  int32_t d;
  double p;
  int exact;
};

// Every table of at most 9 cases and some larger ones.
constexpr FisherReference kReference[] = {
#include "numeric/fisher_reference.inc"
};

double Fisher(int32_t a, int32_t b, int32_t c, int32_t d) {
  double p = -1.0;
  FisherExactTest(a, b, c, d, &p);
  return p;
}

// Without a table probability near the observed one, the only differences from the exact
// test are the walks' two 5e-5 cut-offs and the rounding to 0.0001. Near ties, which tables
// count depends on those cut-offs, and the answer must be the walk's own.
TEST(FisherExactTest, AgreesWithTheExactTestAndTheWalkNearTies) {
  int compared = 0;
  for (const FisherReference& r : kReference) {
    const double p = Fisher(r.a, r.b, r.c, r.d);
    if (r.exact) {
      EXPECT_NEAR(p, r.p, 1e-12) << r.a << " " << r.b << " " << r.c << " " << r.d;
    } else {
      EXPECT_NEAR(p, r.p, 1.5e-4) << r.a << " " << r.b << " " << r.c << " " << r.d;
      ++compared;
    }
  }
  EXPECT_GT(compared, 500);
}

TEST(FisherExactTest, PublishedExamplesAndEdgeCases) {
  struct Case {
    int32_t a, b, c, d;
    double p;
  };
  const Case cases[] = {
      {3, 1, 1, 3, 0.4857}, {8, 2, 1, 5, 0.0350}, {0, 5, 5, 0, 0.0079},
      {10, 10, 10, 10, 1.0}, {0, 0, 0, 0, 1.0},   {-1, 2, 3, 4, 0.0},
      {1, 2, 3, -4, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Fisher(c.a, c.b, c.c, c.d), c.p, 1e-12) << c.a << " " << c.b << " " << c.c
                                                          << " " << c.d;
  }
}

// Margins and a d - b c pass 2^31 here; in 32 bits they would wrap. The table is the 2 by 2
// of an association far beyond chance (and its mirror image), so the answer is 0.
TEST(FisherExactTest, HugeCountsDoNotOverflow) {
  constexpr int32_t kBig = 2147483647;
  EXPECT_EQ(Fisher(kBig, 1, 1, kBig), 0.0);
  EXPECT_EQ(Fisher(1, kBig, kBig, 1), 0.0);
  // Independence with large equal counts.
  EXPECT_NEAR(Fisher(1000000, 1000000, 1000000, 1000000), 1.0, 1e-12);
  EXPECT_NEAR(Fisher(kBig, kBig, kBig, kBig), 1.0, 1e-12);
}

}  // namespace
}  // namespace korvel
