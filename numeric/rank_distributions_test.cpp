#include "numeric/rank_distributions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string_view>

#include "foundation/error_state.h"
#include "foundation/handles.h"

namespace korvel {
namespace {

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
  const Case cases[] = {
      {2, 2, 0, 1.0 / 6}, {2, 2, 1, 1.0 / 3}, {2, 2, 2, 2.0 / 3},     {2, 2, 3, 5.0 / 6},
      {2, 2, 4, 1.0},     {2, 2, -1, 0.0},    {2, 2, 2.9, 2.0 / 3},   {2, 2, 4.5, 1.0},
      {3, 5, 3, 0.125},   {3, 5, 5, 2.0 / 7}, {5, 3, 5, 2.0 / 7},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(MannWhitney(c.m, c.n, c.u), c.expected, 1e-15) << c.m << " " << c.n << " " << c.u;
  }
  EXPECT_GT(MannWhitney(25, 40, 500), 0.0);
}

TEST(RankDistributions, MannWhitneyOutsideItsLimitsIsMissing) {
  struct Case {
    int32_t m, n;
  };
  // 65536^2 and 46341^2 wrap to 0 and to a negative number in 32 bits.
  const Case cases[] = {{1, 10}, {10, 1}, {0, 5}, {-3, -400}, {25, 41},
                        {65536, 65536}, {46341, 46341}};
  for (Case c : cases) {
    EXPECT_TRUE(std::isnan(MannWhitney(c.m, c.n, 3))) << c.m << " " << c.n;
  }
  EXPECT_TRUE(std::isnan(MannWhitney(4, 5, std::nan(""))));
}

TEST(RankDistributions, RankSumEdgeCases) {
  EXPECT_EQ(RankSum(4, 2, 3), 1.0);  // u = max(0, 4)
  EXPECT_EQ(RankSum(10, 1, 4), 0.4);
  EXPECT_EQ(RankSum(10, 1, 11), 0.0);
  // A first sample larger than the second is the complement of the other way round.
  EXPECT_NEAR(RankSum(10, 7, 40), 1.0 - RankSum(10, 3, 40), 1e-15);
}

TEST(RankDistributions, SignedRankEdgeCases) {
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
      const double expected =
          static_cast<double>(EnumeratePatterns(1, n, 0, s, t)) / std::ldexp(1.0, n);
      EXPECT_EQ(SignedRank(n, static_cast<int32_t>(w)), expected) << n << " " << w;
    }
  }
}

TEST(RankDistributions, PendingErrorGivesMissing) {
  const int32_t live = LiveMemHandleCount();
  PostError(kUserCancelled);
  EXPECT_TRUE(std::isnan(MannWhitney(10, 10, 40)));
  EXPECT_TRUE(std::isnan(RankSum(20, 10, 90)));
  EXPECT_TRUE(std::isnan(SignedRank(12, 20)));
  EXPECT_TRUE(std::isnan(SignedRank(0, 0)));
  EXPECT_EQ(LiveMemHandleCount(), live);
}

TEST(RankDistributions, FailedAllocationGivesMissingAndLeaksNothing) {
  const int32_t live = LiveMemHandleCount();
  FailNextAllocations(1);
  EXPECT_TRUE(std::isnan(MannWhitney(6, 7, 20)));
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
