/*
 * Checks the exact rank-statistic routines against a table of reference rows, small cases worked
 * by hand, and a brute-force count of sign patterns. Thin wrappers turn the out-parameter calls
 * into plain values; they start from -1, which is neither a probability nor NaN, so a routine that
 * never writes its result fails the comparison. The distribution function then serves as the
 * yardstick for the point probabilities, which must equal its steps, and for the quantile, which
 * must invert it. The last two tests bring about a pending error and failed allocations and
 * compare the live handle count before and after.
 */
#include "numeric/rank_distributions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <string_view>

#include "foundation/error_state.h"
#include "foundation/handles.h"

namespace korvel {
namespace {

// One row of the reference table. a, b and c are the arguments in the order of the wrapper that
// routine selects: m, n, u for MannWhitney, total, n, w for RankSum, and n, w for SignedRank,
// where c is not read.
struct RankReference {
  const char* routine;
  double a;
  double b;
  double c;
  double expected;
};

constexpr RankReference kReference[] = {
#include "numeric/rank_reference.inc"
};

double MannWhitney(int32_t m, int32_t n, double u) {
  double out = -1.0;
  MannWhitneyNullCDF(&out, m, n, &u);
  return out;
}

double RankSum(int32_t total, int32_t n, double w) {
  double out = -1.0;
  WilcoxonRankSumCDF(&out, total, n, &w);
  return out;
}

double SignedRank(int32_t n, int32_t w) {
  double out = -1.0;
  WilcoxonSignedRankTail(&out, n, w);
  return out;
}

int32_t Int(double x) { return static_cast<int32_t>(x); }

// The frequencies are integer counts summed exactly in doubles; only the final division
// rounds.
TEST(RankDistributions, AgreeWithR) {
  // A routine name that matches none of the three leaves got at 0, so a misspelt row fails unless
  // its expected value is itself about 0. The tolerance is relative, with 4e-16 added so that rows
  // expecting 0 or a tiny tail still have some room.
  for (const RankReference& r : kReference) {
    const std::string_view routine = r.routine;
    double got = 0.0;
    if (routine == "MannWhitney") got = MannWhitney(Int(r.a), Int(r.b), r.c);
    if (routine == "RankSum") got = RankSum(Int(r.a), Int(r.b), r.c);
    if (routine == "SignedRank") got = SignedRank(Int(r.a), Int(r.b));
    EXPECT_NEAR(got, r.expected, 4e-16 + 1e-14 * r.expected)
        << routine << "(" << r.a << ", " << r.b << ", " << r.c << ")";
  }
}

TEST(RankDistributions, MannWhitneyEdgeCases) {
  struct Case {
    int32_t m, n;
    double u;
    double expected;
  };
  // For m = n = 2 the running counts are 1, 2, 4, 5, 6 of 6, so u = 2 gives 4/6, and 2.9 is cut to
  // 2 and gives the same. For 3 and 5 there are 56 arrangements: 7 have u <= 3 (0.125) and 16 have
  // u <= 5 (2/7). Swapping the sample sizes must change nothing.
  const Case cases[] = {
      {2, 2, 0, 1.0 / 6}, {2, 2, 1, 1.0 / 3}, {2, 2, 2, 2.0 / 3},     {2, 2, 3, 5.0 / 6},
      {2, 2, 4, 1.0},     {2, 2, -1, 0.0},    {2, 2, 2.9, 2.0 / 3},   {2, 2, 4.5, 1.0},
      {3, 5, 3, 0.125},   {3, 5, 5, 2.0 / 7}, {5, 3, 5, 2.0 / 7},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(MannWhitney(c.m, c.n, c.u), c.expected, 1e-15) << c.m << " " << c.n << " " << c.u;
  }
  // 25 x 40 is exactly 1000, the largest product accepted; the next test takes 25 x 41 as the
  // first size beyond it.
  EXPECT_GT(MannWhitney(25, 40, 500), 0.0);
}

TEST(RankDistributions, MannWhitneyOutsideItsLimitsIsMissing) {
  struct Case {
    int32_t m, n;
  };
  // 65536^2 and 46341^2 wrap to 0 and to a negative number in 32 bits.
  const Case cases[] = {{1, 10}, {10, 1}, {0, 5}, {-3, -400}, {25, 41},
                        {65536, 65536}, {46341, 46341}};
  // Sizes are tested with a u that would be valid for larger samples, so the missing answer can
  // come from the sizes alone.
  for (Case c : cases) {
    EXPECT_TRUE(std::isnan(MannWhitney(c.m, c.n, 3))) << c.m << " " << c.n;
  }
  EXPECT_TRUE(std::isnan(MannWhitney(4, 5, std::nan(""))));
}

TEST(RankDistributions, RankSumEdgeCases) {
  EXPECT_EQ(RankSum(4, 2, 3), 1.0);  // u = max(0, 4)
  // The Mann-Whitney routines answer missing for a sample of one, so these two lines hold the rank
  // sum to giving a number there all the same: 4 of 10 ranks give 0.4.
  EXPECT_EQ(RankSum(10, 1, 4), 0.4);
  EXPECT_EQ(RankSum(10, 1, 11), 0.0);
  // A first sample larger than the second is the complement of the other way round.
  EXPECT_NEAR(RankSum(10, 7, 40), 1.0 - RankSum(10, 3, 40), 1e-15);
}

TEST(RankDistributions, RankSumWithoutASampleIsMissing) {
  struct Case {
    int32_t total, n;
    double w;
  };
  // N = 0 with n = 1 divided by zero; a sample of none, or one larger than N, has no sum.
  const Case cases[] = {{0, 1, 0}, {0, 1, 1}, {5, 0, 3}, {5, -2, 3}, {3, 5, 6}, {0, 0, 0}};
  for (Case c : cases) {
    EXPECT_TRUE(std::isnan(RankSum(c.total, c.n, c.w))) << c.total << " " << c.n << " " << c.w;
  }
  EXPECT_EQ(RankSum(1, 1, 1), 1.0);
}

double MannWhitneyShare(int32_t m, int32_t n, double u) {
  double out = -1.0;
  MannWhitneyNullProbability(&out, m, n, &u);
  return out;
}

double MannWhitneyPoint(int32_t m, int32_t n, double p) {
  double out = -1.0;
  MannWhitneyQuantile(&out, m, n, &p);
  return out;
}

TEST(RankDistributions, MannWhitneyProbabilitiesAreTheStepsOfTheDistribution) {
  // m = n = 2: frequencies 1, 1, 2, 1, 1 of 6.
  const double expected[] = {1.0 / 6, 1.0 / 6, 2.0 / 6, 1.0 / 6, 1.0 / 6};
  for (int u = 0; u <= 4; ++u) EXPECT_DOUBLE_EQ(MannWhitneyShare(2, 2, u), expected[u]) << u;
  EXPECT_DOUBLE_EQ(MannWhitneyShare(2, 2, 2.9), 2.0 / 6);
  EXPECT_EQ(MannWhitneyShare(2, 2, -1), 0.0);
  EXPECT_EQ(MannWhitneyShare(2, 2, 5), 0.0);
  // 1e300 fits no integer type, so the range has to be settled before u is converted.
  EXPECT_EQ(MannWhitneyShare(2, 2, 1e300), 0.0);
  for (int32_t size : {7, 13}) {
    double total = 0.0;
    for (int u = 0; u <= 7 * size; ++u) {
      // The step at u is P(U <= u) - P(U <= u - 1); u = 0 has nothing below it to subtract.
      // Subtracting two values of up to 1 leaves an absolute rounding error, hence the absolute
      // tolerance.
      const double step = MannWhitney(7, size, u) - (u == 0 ? 0.0 : MannWhitney(7, size, u - 1));
      EXPECT_NEAR(MannWhitneyShare(7, size, u), step, 1e-15) << u;
      total += MannWhitneyShare(7, size, u);
    }
    EXPECT_NEAR(total, 1.0, 1e-14);
  }
  EXPECT_TRUE(std::isnan(MannWhitneyShare(1, 10, 3)));
  EXPECT_TRUE(std::isnan(MannWhitneyShare(25, 41, 3)));
  EXPECT_TRUE(std::isnan(MannWhitneyShare(4, 5, std::nan(""))));
}

// The quantile answers the smallest u whose P(U <= u), as MannWhitneyNullCDF computes it,
// reaches the bound; so each P(U <= u) finds its own u.
TEST(RankDistributions, MannWhitneyQuantileAgreesWithTheDistributionExactly) {
  // The same slack the quantile allows itself. Without it, a p that rounding put a hair above the
  // probability reached at u would push the answer on to u + 1.
  const double bound = 1.0 - 64.0 * std::numeric_limits<double>::epsilon();
  for (auto [m, n] : {std::pair{2, 2}, {3, 5}, {10, 10}, {2, 500}, {31, 32}}) {
    for (double p : {1e-12, 0.01, 0.025, 0.3, 0.5, 0.75, 0.975, 0.999999}) {
      const double u = MannWhitneyPoint(m, n, p);
      ASSERT_FALSE(std::isnan(u)) << m << " " << n << " " << p;
      // Together the two checks define the smallest u: u reaches the bound and u - 1 falls short
      // of it. At u = 0 there is no smaller value to try.
      EXPECT_GE(MannWhitney(m, n, u), p * bound);
      if (u > 0) {
        EXPECT_LT(MannWhitney(m, n, u - 1), p * bound);
      }
    }
    // (Where P(U <= u) rounds to 1, p = 1 answers m n.)
    for (int u = 0; u <= m * n; u += std::max(1, m * n / 17)) {
      // The loop's stride is m n / 17 but at least 1: the products 4 and 15 are walked one u at a
      // time, while 2 x 500 moves in steps of 58.
      const double p = MannWhitney(m, n, u);
      if (p < 1) {
        EXPECT_EQ(MannWhitneyPoint(m, n, p), u) << m << " " << n;
      }
    }
    EXPECT_EQ(MannWhitneyPoint(m, n, 0), 0.0);
    EXPECT_EQ(MannWhitneyPoint(m, n, 1), static_cast<double>(m * n));
  }
  for (double p : {-0.1, 1.5, std::nan("")}) EXPECT_TRUE(std::isnan(MannWhitneyPoint(4, 4, p)));
  EXPECT_TRUE(std::isnan(MannWhitneyPoint(1, 9, 0.5)));
  EXPECT_TRUE(std::isnan(MannWhitneyPoint(25, 41, 0.5)));
}

TEST(RankDistributions, SignedRankEdgeCases) {
  // Three ranks have 8 sign patterns with sums 0, 1, 2, 3, 3, 4, 5, 6. w = 6 and w = 0 both lead
  // to t = 6, which one pattern reaches (1/8); w = 3 gives t = 3, which five reach (5/8). With n =
  // 0 the single empty pattern has sum 0, so the answer is 1.
  EXPECT_EQ(SignedRank(3, 6), 0.125);
  EXPECT_EQ(SignedRank(3, 0), 0.125);
  EXPECT_EQ(SignedRank(3, 3), 0.625);
  EXPECT_EQ(SignedRank(0, 0), 1.0);
  EXPECT_EQ(SignedRank(4, -2), 0.0);
  EXPECT_EQ(SignedRank(4, 50), 0.0);
  for (int32_t n : {-1, 31, 1000}) EXPECT_TRUE(std::isnan(SignedRank(n, 3))) << n;
}

// The enumeration of sign patterns, depth first with the running-sum pruning.
int64_t EnumeratePatterns(int32_t rank, int32_t n, int64_t included, int64_t s, int64_t t) {
  // included is the sum of the ranks taken out of the full sum s, and it can only grow further
  // down, so once s - included is below t no deeper pattern can count. This test must come before
  // the leaf test: it is what keeps a finished pattern below t from being counted as 1.
  if (s - included < t) return 0;
  if (rank > n) return 1;
  return EnumeratePatterns(rank + 1, n, included, s, t) +
         EnumeratePatterns(rank + 1, n, included + rank, s, t);
}

TEST(RankDistributions, SignedRankCountsWhatTheEnumerationCounts) {
  for (int32_t n = 0; n <= 16; ++n) {
    const int64_t s = static_cast<int64_t>(n) * (n + 1) / 2;
    for (int64_t w = -2; w <= s + 2; ++w) {
      const int64_t t = w < s / 2 ? s - w : w;
      // The count and 2^n are both exact in a double, and dividing by a power of two does not
      // round here, so the comparison below can ask for equality.
      const double expected =
          static_cast<double>(EnumeratePatterns(1, n, 0, s, t)) / std::ldexp(1.0, n);
      EXPECT_EQ(SignedRank(n, static_cast<int32_t>(w)), expected) << n << " " << w;
    }
  }
}

TEST(RankDistributions, PendingErrorGivesMissing) {
  const int32_t live = LiveMemHandleCount();
  // Posted once for all six calls: a routine that cleared the error would let the next one return
  // a number. SignedRank(0, 0) shows that even the trivial case, otherwise 1, looks for the error
  // first.
  PostError(kUserCancelled);
  EXPECT_TRUE(std::isnan(MannWhitney(10, 10, 40)));
  EXPECT_TRUE(std::isnan(RankSum(20, 10, 90)));
  EXPECT_TRUE(std::isnan(SignedRank(12, 20)));
  EXPECT_TRUE(std::isnan(SignedRank(0, 0)));
  EXPECT_TRUE(std::isnan(MannWhitneyShare(10, 10, 40)));
  EXPECT_TRUE(std::isnan(MannWhitneyPoint(10, 10, 0.4)));
  EXPECT_EQ(LiveMemHandleCount(), live);
}

TEST(RankDistributions, FailedAllocationGivesMissingAndLeaksNothing) {
  const int32_t live = LiveMemHandleCount();
  FailNextAllocations(1);
  EXPECT_TRUE(std::isnan(MannWhitney(6, 7, 20)));
  // An error still pending would by itself make the next call answer missing, and the second
  // failure would then go untested.
  ClearError();
  FailAllocationsAfter(1);
  EXPECT_TRUE(std::isnan(MannWhitney(6, 7, 20)));
  ClearAllocationFailures();
  ClearError();
  EXPECT_EQ(LiveMemHandleCount(), live);
  EXPECT_FALSE(std::isnan(MannWhitney(6, 7, 20)));
  EXPECT_EQ(LiveMemHandleCount(), live);
}

}  // namespace
}  // namespace korvel
