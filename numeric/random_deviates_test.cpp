/*
 * Checks the deviate routines statistically and by the number of uniforms they consume. The
 * statistical tests start each generator kind from a fixed seed, so their samples repeat from run
 * to run, and compare mean, variance and shape with limits scaled to the sample size. The
 * draw-counting tests replay the congruential recurrence from a known seed until it meets the
 * current one. The rest cover empty requests, an unknown kind, a generator stuck at 0 and
 * non-finite means. The generator state and the kind preference are shared by the whole process,
 * so each test sets them before drawing.
 */
#include "numeric/random_deviates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "foundation/preferences_store.h"
#include "numeric/random_generators.h"

namespace korvel {
namespace {

constexpr RandomGeneratorKind kAllKinds[] = {kLinearCongruentialGenerator, kUltraGenerator,
                                             kMotherGenerator};
// The limits below are worked out for this size, so a sample of another length needs its own: here
// the Kolmogorov limit is 1.95 / 141.4, about 0.0138.
constexpr int kSampleSize = 20000;

// The order matters: the reset and the seeding both take the kind from the preference, and a reset
// after seeding would discard an ULTRA or Mother seed.
void StartGenerator(RandomGeneratorKind kind, double seed) {
  SetWordPreference(kGeneratorKindPreference, static_cast<uint16_t>(kind));
  ResetRandomGenerator();
  SetRandomSeed(&seed);
}

double Mean(const std::vector<double>& x) {
  double sum = 0.0;
  for (double v : x) sum += v;
  return sum / static_cast<double>(x.size());
}

// Divides by n - 1 because the mean comes from the same sample, so x needs at least two values.
double Variance(const std::vector<double>& x) {
  const double mean = Mean(x);
  double sum = 0.0;
  for (double v : x) sum += (v - mean) * (v - mean);
  return sum / static_cast<double>(x.size() - 1);
}

// The Kolmogorov-Smirnov distance of the sample from a distribution function.
template <typename Cdf>
double KolmogorovDistance(std::vector<double> x, Cdf cdf) {
  // x is a copy, so sorting leaves the caller's sample in its drawn order.
  std::sort(x.begin(), x.end());
  const double n = static_cast<double>(x.size());
  double d = 0.0;
  for (size_t i = 0; i < x.size(); ++i) {
    const double f = cdf(x[i]);
    // The sample's distribution jumps from i/n to (i + 1)/n at x[i], so the gap is measured on
    // both sides of the step. A single uniform value of 0.3 gives max(1 - 0.3, 0.3 - 0) = 0.7.
    d = std::max({d, static_cast<double>(i + 1) / n - f, f - static_cast<double>(i) / n});
  }
  return d;
}

// The 0.1% critical distance for a sample of kSampleSize.
const double kKolmogorovLimit = 1.95 / std::sqrt(static_cast<double>(kSampleSize));
// Four standard errors of a mean, and of a variance of roughly normal values.
double MeanLimit(double variance) { return 4.0 * std::sqrt(variance / kSampleSize); }
// For normal values the sample variance has a standard error of variance * sqrt(2 / n), so a
// variance of 1 gets a limit of 0.04.
double VarianceLimit(double variance) {
  return 4.0 * variance * std::sqrt(2.0 / kSampleSize);
}

TEST(RandomDeviates, UniformDeviatesAreUniform) {
  for (RandomGeneratorKind kind : kAllKinds) {
    StartGenerator(kind, 20240613);
    std::vector<double> u(kSampleSize);
    FillUniformDeviates(u.data(), kSampleSize);
    EXPECT_NEAR(Mean(u), 0.5, MeanLimit(1.0 / 12.0)) << kind;
    // The normal-value limit does not fit a uniform sample, whose variance has a standard error of
    // about 0.00053 here; 0.003 is between five and six of those.
    EXPECT_NEAR(Variance(u), 1.0 / 12.0, 0.003) << kind;
    EXPECT_LT(KolmogorovDistance(u, [](double x) { return x; }), kKolmogorovLimit) << kind;
    for (double v : u) {
      ASSERT_GE(v, 0.0) << kind;
      ASSERT_LE(v, 1.0) << kind;
    }
  }
}

TEST(RandomDeviates, NormalDeviatesAreStandardNormal) {
  for (RandomGeneratorKind kind : kAllKinds) {
    StartGenerator(kind, 777);
    std::vector<double> z(kSampleSize);
    FillNormalDeviates(z.data(), kSampleSize);
    EXPECT_NEAR(Mean(z), 0.0, MeanLimit(1.0)) << kind;
    EXPECT_NEAR(Variance(z), 1.0, VarianceLimit(1.0)) << kind;
    // The normal distribution function written with erfc, which keeps its precision in the lower
    // tail; x = 0 gives 0.5.
    const double d =
        KolmogorovDistance(z, [](double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); });
    EXPECT_LT(d, kKolmogorovLimit) << kind;
  }
}

TEST(RandomDeviates, BernoulliAndBinomialCounts) {
  for (RandomGeneratorKind kind : kAllKinds) {
    StartGenerator(kind, 31337);
    const double p = 0.3;
    std::vector<double> b(kSampleSize);
    BernoulliDeviates(b.data(), &p, kSampleSize);
    EXPECT_NEAR(Mean(b), p, MeanLimit(p * (1 - p))) << kind;
    std::vector<double> counts(kSampleSize);
    BinomialDeviates(counts.data(), &p, 10, kSampleSize);
    // Ten trials at p = 0.3 have mean 10 * 0.3 = 3 and variance 10 * 0.3 * 0.7 = 2.1.
    EXPECT_NEAR(Mean(counts), 3.0, MeanLimit(2.1)) << kind;
    EXPECT_NEAR(Variance(counts), 2.1, VarianceLimit(2.1)) << kind;
    for (double c : counts) ASSERT_TRUE(c >= 0 && c <= 10 && c == std::floor(c)) << c;
  }
}

// Pearson's chi-square of Poisson counts against their probabilities, cells with an
// expected count below 5 pooled into the two ends.
double PoissonChiSquare(const std::vector<double>& x, double mean, int* cellsOut) {
  const double n = static_cast<double>(x.size());
  std::vector<double> probability;
  double p = std::exp(-mean);
  // Each probability follows from the one before, p(k + 1) = p(k) * mean / (k + 1), which avoids
  // factorials. For the means used here the mass beyond 400 terms is negligible.
  for (int k = 0; k < 400; ++k) {
    probability.push_back(p);
    p *= mean / (k + 1);
  }
  int low = 0;
  // The low cell takes in counts from 0 upwards until it expects at least 5. For mean 3 and 20000
  // values, count 0 alone expects about 996, so low stays 0.
  double lowP = probability[0];
  while (lowP * n < 5) lowP += probability[++low];
  // high ends at the first count expecting fewer than 5: for mean 3 that is 11, with about 4.4,
  // which makes 12 cells.
  int high = low + 1;
  while (high < 399 && probability[high] * n >= 5) ++high;
  std::vector<double> observed(static_cast<size_t>(high - low + 1), 0.0);
  for (double v : x) {
    const int k = static_cast<int>(v);
    // Clamping puts values beyond either end into the pooled cells: with low 0 and high 11, a
    // value of 14 is counted in cell 11.
    observed[static_cast<size_t>(std::clamp(k, low, high) - low)] += 1.0;
  }
  double chi = 0.0;
  for (int cell = low; cell <= high; ++cell) {
    double expected = 0.0;
    if (cell == low) {
      expected = lowP;
    } else if (cell == high) {
      // The top cell needs the whole upper tail, to match the values clamped into it.
      for (int k = high; k < 400; ++k) expected += probability[k];
    } else {
      expected = probability[cell];
    }
    expected *= n;
    const double o = observed[static_cast<size_t>(cell - low)];
    chi += (o - expected) * (o - expected) / expected;
  }
  *cellsOut = high - low + 1;
  return chi;
}

TEST(RandomDeviates, PoissonDeviatesFollowTheirDistribution) {
  for (RandomGeneratorKind kind : kAllKinds) {
    // 11.99 and 12.0 lie on either side of the change from the product to the rejection method, so
    // both are tested at nearly the same distribution.
    for (double mean : {3.0, 11.99, 12.0, 30.0}) {
      StartGenerator(kind, 4711);
      std::vector<double> x(kSampleSize);
      PoissonDeviates(x.data(), &mean, kSampleSize);
      for (double v : x) ASSERT_TRUE(v >= 0 && v == std::floor(v)) << v;
      EXPECT_NEAR(Mean(x), mean, MeanLimit(mean)) << kind << " " << mean;
      // A Poisson variance equals its mean, but its sample variance scatters a little more than
      // the normal formula says, by a factor of about 1.08 at mean 3. The 1.5 covers that.
      EXPECT_NEAR(Variance(x), mean, VarianceLimit(mean) * 1.5) << kind << " " << mean;
      int cells = 0;
      const double chi = PoissonChiSquare(x, mean, &cells);
      // The 0.1% point of chi-square with cells - 1 degrees of freedom is below
      // cells - 1 + 3.3 sqrt(2 (cells - 1)) + 8 for these sizes.
      const double df = cells - 1;
      // For 12 cells df is 11 and the limit is 11 + 15.5 + 8, about 34.5.
      EXPECT_LT(chi, df + 3.3 * std::sqrt(2 * df) + 8) << kind << " " << mean;
    }
  }
}

// The congruential generator's seed after a number of draws from a start, to count the
// draws a routine takes.
int DrawsTaken(double start) {
  // For the congruential kind this reads the seed without drawing, so the count is not disturbed.
  double now = 0.0;
  GetRandomSeed(&now);
  double s = start;
  for (int draws = 0; draws < 1000000; ++draws) {
    // Compared before stepping, so an untouched generator counts 0; from a start of 1, a current
    // seed of 282475249 counts 2. The step must use the generator's own arithmetic, since the
    // match is exact.
    if (s == now) return draws;
    const double t = s * 16807.0;
    s = t - std::floor(t * 4.656612875245797e-10) * 2147483647.0;
  }
  // No match within a million steps, which the callers' checks tell apart from a real count.
  return -1;
}

// Each polar attempt takes two uniforms, rejected or not, so the count is even. It must also be
// above 0 every time, which shows that no second deviate is kept for the next call.
TEST(RandomDeviates, NormalDeviatesTakeDrawsInPairs) {
  StartGenerator(kLinearCongruentialGenerator, 12345);
  for (int i = 0; i < 20; ++i) {
    double start = 0.0;
    GetRandomSeed(&start);
    double z = 0.0;
    FillNormalDeviates(&z, 1);
    const int draws = DrawsTaken(start);
    EXPECT_GT(draws, 0);
    EXPECT_EQ(draws % 2, 0);
  }
}

// Below a mean of 12 each element takes its value plus one draws; from 12 on it does not.
TEST(RandomDeviates, PoissonMethodChangesAtTwelve) {
  const int n = 40;
  for (double mean : {11.99, 12.0}) {
    StartGenerator(kLinearCongruentialGenerator, 999);
    std::vector<double> x(n);
    PoissonDeviates(x.data(), &mean, n);
    double total = 0.0;
    for (double v : x) total += v + 1;
    const int draws = DrawsTaken(999);
    if (mean < 12) {
      EXPECT_EQ(draws, static_cast<int>(total));
    } else {
      // Rejection takes at least two draws per element whatever value comes out, so the totals
      // differ for this seed, though nothing forbids a chance match with another.
      EXPECT_NE(draws, static_cast<int>(total));
    }
  }
}

TEST(RandomDeviates, EdgeCases) {
  StartGenerator(kLinearCongruentialGenerator, 5);
  // Filled with -1, which none of these counts can be, so an element left unwritten shows.
  std::vector<double> x(8, -1.0);
  const double p = 0.5;
  BinomialDeviates(x.data(), &p, 0, 8);
  for (double v : x) EXPECT_EQ(v, 0.0);

  // With p = 0 only u = 0 gives 1; a seed of 0 gives u = 0 for ever.
  const double zero = 0.0;
  StartGenerator(kLinearCongruentialGenerator, 1);
  BernoulliDeviates(x.data(), &zero, 8);
  for (double v : x) EXPECT_EQ(v, 0.0);
  StartGenerator(kLinearCongruentialGenerator, 0);
  BernoulliDeviates(x.data(), &zero, 8);
  for (double v : x) EXPECT_EQ(v, 1.0);

  // Counts of zero or less touch nothing.
  std::fill(x.begin(), x.end(), -1.0);
  FillUniformDeviates(x.data(), 0);
  FillNormalDeviates(x.data(), -3);
  BernoulliDeviates(x.data(), &p, 0);
  PoissonDeviates(x.data(), &p, 0);
  for (double v : x) EXPECT_EQ(v, -1.0);
}

TEST(RandomDeviates, UnknownKindLeavesTheArray) {
  SetWordPreference(kGeneratorKindPreference, 7);
  // The reset makes the unknown kind take effect; without it the draws would go on with the kind
  // read before.
  ResetRandomGenerator();
  std::vector<double> x(4, -1.0);
  const double p = 0.5;
  const double mean = 20.0;
  FillUniformDeviates(x.data(), 4);
  FillNormalDeviates(x.data(), 4);
  BernoulliDeviates(x.data(), &p, 4);
  BinomialDeviates(x.data(), &p, 3, 4);
  PoissonDeviates(x.data(), &mean, 4);
  for (double v : x) EXPECT_EQ(v, -1.0);
}

// A generator stuck at 0 rejects every normal pair, and a non-finite mean has no deviates:
// both end with missing values.
TEST(RandomDeviates, HopelessDrawsEndMissing) {
  // Every uniform is 0, so u = v = -1 and s = 2, and each pair is rejected up to the limit.
  StartGenerator(kLinearCongruentialGenerator, 0);
  std::vector<double> z(3);
  FillNormalDeviates(z.data(), 3);
  for (double v : z) EXPECT_TRUE(std::isnan(v));
  StartGenerator(kMotherGenerator, 0);
  FillNormalDeviates(z.data(), 3);
  for (double v : z) EXPECT_TRUE(std::isnan(v));

  StartGenerator(kUltraGenerator, 3);
  for (double mean : {std::numeric_limits<double>::quiet_NaN(),
                      std::numeric_limits<double>::infinity(),
                      -std::numeric_limits<double>::infinity()}) {
    PoissonDeviates(z.data(), &mean, 3);
    for (double v : z) EXPECT_TRUE(std::isnan(v)) << mean;
  }
  // A stuck generator still gives a Poisson count at each method.
  StartGenerator(kLinearCongruentialGenerator, 0);
  for (double mean : {4.0, 40.0}) {
    PoissonDeviates(z.data(), &mean, 3);
    for (double v : z) EXPECT_FALSE(std::isnan(v)) << mean;
  }
}

}  // namespace
}  // namespace korvel
