/*
 * Runs the double kernels on small hand-worked arrays and on precomputed fixture constants.
 * Results go through an output pointer, and what that variable holds beforehand matters: the plain
 * sums overwrite it, while the minimum, maximum and accumulating kernels fold into it, so tests
 * preset it on purpose. Sums whose order of addition is fixed are compared exactly, and NumPy's
 * results within a tolerance. Tests that need the larger sample build their own copy, so no test
 * depends on another having run.
 */
#include "numeric/double_sums.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "numeric/double_kernels.h"
#include "numeric/special_values.h"
#include "numeric/testdata/fixture_support.h"

namespace korvel {
namespace {

using testing::Close;
using testing::kInf;
using testing::kNaN;

#include "numeric/testdata/kernel_fixtures.inc"

// For expected values from NumPy, which can add the terms in a different order and so differ in
// the last bits. Sequential fixture values and small exact inputs are compared with EXPECT_EQ
// instead.
constexpr double kTolerance = 1e-13;

// One sample of kMomentCount cases in parallel vectors, so index i is the same case in each. The
// mask comes from x alone: a missing value in y or w would still enter the sums that read them.
struct MomentData {
  // Two pointers cannot become doubles, so the braces pick the iterator-range constructor and copy
  // the whole array.
  std::vector<double> x{kMomentX, kMomentX + kMomentCount};
  std::vector<double> y{kMomentY, kMomentY + kMomentCount};
  std::vector<double> w{kMomentW, kMomentW + kMomentCount};
  std::vector<int8_t> signs, signsB;
  std::vector<uint8_t> flags, mask;
  // Parentheses matter here: they ask for kMomentCount zero bytes, where braces would list two
  // elements. The full size must exist before the mask is filled through a raw pointer, and 0
  // leaves a case included unless it is marked.
  MomentData() : mask(kMomentCount, 0) {
    for (int i = 0; i < kMomentCount; ++i) {
      signs.push_back(static_cast<int8_t>(kMomentSigns[i]));
      signsB.push_back(static_cast<int8_t>(kMomentSignsB[i]));
      flags.push_back(static_cast<uint8_t>(kMomentFlags[i]));
    }
    MarkMissingInMask(kMomentCount, x.data(), mask.data());
  }
};

// The sums add one term at a time in case order: no pairing, no compensation.
TEST(DoubleSums, OrderOfAccumulationIsSequential) {
  // In order, 1 + 1e100 rounds to 1e100, the next 1 is lost too, and -1e100 leaves 0. A
  // compensated sum, or separate running sums for even and odd positions, would give 2.
  const double x[] = {1.0, 1e100, 1.0, -1e100};
  double out = -1.0;
  SumDoubles(&out, 4, x);
  EXPECT_EQ(out, 0.0);
  const uint8_t mask[] = {0, 0, 0, 0};
  MaskedSumDoubles(&out, 4, x, mask);
  EXPECT_EQ(out, 0.0);
  const double ones[] = {1.0, 1.0, 1.0, 1.0};
  DotProduct(&out, 4, x, ones);
  EXPECT_EQ(out, 0.0);

  // Bit for bit the sequential sums of the fixture (plain Python float loops).
  MomentData d;
  MaskedSumDoubles(&out, kMomentCount, d.x.data(), d.mask.data());
  // Comparing bit patterns also tells +0.0 from -0.0, which == does not.
  EXPECT_EQ(std::bit_cast<uint64_t>(out), std::bit_cast<uint64_t>(kMomentSumSequential));
  MaskedSquaredDeviationSum(&out, kMomentCount, d.x.data(), d.mask.data(), &kMomentMeanX);
  EXPECT_EQ(out, kMomentSquaredDeviationSequential);
  MaskedCrossDeviationSum(&out, kMomentCount, d.x.data(), d.y.data(), d.mask.data(),
                          &kMomentMeanX, &kMomentMeanY);
  EXPECT_EQ(out, kMomentCrossDeviationSequential);
}

TEST(DoubleSums, EmptyAndMissing) {
  const double x[] = {2.0, MissingValue, 3.0};
  double out = 7.0;
  SumDoubles(&out, 0, x);
  EXPECT_EQ(out, 0.0);
  // Preset to a non-zero value again, so that a kernel returning early without writing would be
  // caught.
  out = 7.0;
  SumOfSquares(&out, -1, x);
  EXPECT_EQ(out, 0.0);
  SumDoubles(&out, 3, x);
  EXPECT_TRUE(std::isnan(out));
  const uint8_t mask[] = {0, 1, 0};
  MaskedSumDoubles(&out, 3, x, mask);
  EXPECT_EQ(out, 5.0);
  // Excluding a case is not the same as adding 0: -0.0 alone sums to +0.0 either way.
  const double negativeZero[] = {-0.0};
  MaskedSumDoubles(&out, 1, negativeZero, mask);
  // The sum starts at +0.0, and +0.0 + -0.0 is +0.0, whose bits are all zero; starting from the
  // first element would have kept the sign bit.
  EXPECT_EQ(std::bit_cast<uint64_t>(out), 0u);
  SumOfSquares(&out, 1, x);
  EXPECT_EQ(out, 4.0);
}

// Expected values from NumPy over the included cases (make_kernel_fixtures.py).
TEST(DoubleSums, MomentsAgreeWithNumpy) {
  MomentData d;
  const int n = kMomentCount;
  int32_t included = 0;
  for (uint8_t m : d.mask) included += m == 0;
  // Asserted rather than expected, because the mean and the variance below divide by this count.
  ASSERT_EQ(included, kMomentIncluded);

  double sum = 0.0;
  MaskedSumDoubles(&sum, n, d.x.data(), d.mask.data());
  EXPECT_TRUE(Close(sum, kMomentSumNumpy, kTolerance));
  double mean = sum / included;
  EXPECT_TRUE(Close(mean, kMomentMeanX, kTolerance));
  double ss = 0.0;
  // Takes the fixture's mean, not the one just computed, so that an error in the sum cannot carry
  // over into this check.
  MaskedSquaredDeviationSum(&ss, n, d.x.data(), d.mask.data(), &kMomentMeanX);
  EXPECT_TRUE(Close(ss, kMomentSquaredDeviationNumpy, kTolerance));
  EXPECT_TRUE(Close(ss / (included - 1), kMomentVarianceNumpy, kTolerance));

  struct Case {
    const char* name;
    double actual;
    double expected;
  };
  double cross = 0, weightedCross = 0, weightedSquares = 0, dot = 0, signedSum = 0;
  double weightedSigned = 0, agreement = 0, flagged = 0;
  MaskedCrossDeviationSum(&cross, n, d.x.data(), d.y.data(), d.mask.data(), &kMomentMeanX,
                          &kMomentMeanY);
  MaskedWeightedCrossDeviationSum(&weightedCross, n, d.x.data(), d.y.data(), d.mask.data(),
                                  &kMomentMeanX, &kMomentMeanY, d.w.data());
  MaskedWeightedSquaredDeviationSum(&weightedSquares, n, d.x.data(), d.mask.data(),
                                    &kMomentMeanX, d.w.data());
  MaskedDotProduct(&dot, n, d.x.data(), d.y.data(), d.mask.data());
  MaskedSignedSum(&signedSum, n, d.signs.data(), d.x.data(), d.mask.data());
  MaskedWeightedSignedSum(&weightedSigned, d.signs.data(), d.x.data(), d.mask.data(), n,
                          d.w.data());
  MaskedSignAgreementWeight(&agreement, d.signs.data(), d.signsB.data(), d.mask.data(), n,
                            d.w.data());
  MaskedFlaggedWeightSum(&flagged, d.flags.data(), d.mask.data(), n, d.w.data());
  const Case cases[] = {
      {"cross", cross, kMomentCrossDeviationNumpy},
      {"weighted cross", weightedCross, kMomentWeightedCrossNumpy},
      {"weighted squares", weightedSquares, kMomentWeightedSquaresNumpy},
      {"dot", dot, kMomentDotNumpy},
      {"signed", signedSum, kMomentSignedSumNumpy},
      {"weighted signed", weightedSigned, kMomentWeightedSignedSumNumpy},
      {"sign agreement", agreement, kMomentSignAgreementNumpy},
      {"flagged weights", flagged, kMomentFlaggedWeightNumpy},
  };
  for (const Case& c : cases) EXPECT_TRUE(Close(c.actual, c.expected, kTolerance)) << c.name;

  // The kernel keeps an incoming value that no case beats. Starting lo at 0 would hide the minimum
  // of an all-positive sample.
  double lo = kInf;
  double hi = -kInf;
  MaskedMinMaxDoubles(&lo, &hi, n, d.x.data(), d.mask.data());
  EXPECT_EQ(lo, kMomentMin);
  EXPECT_EQ(hi, kMomentMax);
}

// The finite and flagged forms take the cases as they go: bit for bit the masked forms under
// the mask of the other cases, with the counts of those they took.
TEST(DoubleSums, FiniteAndFlaggedFormsEqualTheMaskedForms) {
  MomentData d;
  const int32_t n = kMomentCount;
  // Bit patterns compare equal for identical NaNs as well, which == on the doubles would report as
  // different.
  const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
  std::vector<uint8_t> unflagged(d.flags.size());
  // The two conventions are opposite: a non-zero flag takes a case, a non-zero mask byte drops it.
  // Missing values are not masked here, so a flagged one enters both forms alike.
  for (size_t i = 0; i < unflagged.size(); ++i) unflagged[i] = d.flags[i] == 0 ? 1 : 0;
  struct Form {
    const char* name;
    const uint8_t* flags;  // none: the finite values
    const uint8_t* mask;
  };
  for (const Form& form : {Form{"finite", nullptr, d.mask.data()},
                           Form{"flagged", d.flags.data(), unflagged.data()}}) {
    double sum = 0.0;
    // No valid count is -1, so a kernel that left the count alone, or added to it, would fail.
    int32_t count = -1;
    double squares = 0.0;
    double lo = kInf;
    double hi = -kInf;
    if (form.flags == nullptr) {
      FiniteSumDoubles(&sum, &count, n, d.x.data());
      FiniteSquaredDeviationSum(&squares, n, d.x.data(), &kMomentMeanX);
      FiniteMinMaxDoubles(&lo, &hi, n, d.x.data());
    } else {
      FlaggedSumDoubles(&sum, &count, n, d.x.data(), form.flags);
      FlaggedSquaredDeviationSum(&squares, n, d.x.data(), form.flags, &kMomentMeanX);
      FlaggedMinMaxDoubles(&lo, &hi, n, d.x.data(), form.flags);
    }
    double maskedSum = 0.0;
    double maskedSquares = 0.0;
    double maskedLo = kInf;
    double maskedHi = -kInf;
    MaskedSumDoubles(&maskedSum, n, d.x.data(), form.mask);
    MaskedSquaredDeviationSum(&maskedSquares, n, d.x.data(), form.mask, &kMomentMeanX);
    MaskedMinMaxDoubles(&maskedLo, &maskedHi, n, d.x.data(), form.mask);
    int32_t included = 0;
    for (int32_t i = 0; i < n; ++i) included += form.mask[i] == 0 ? 1 : 0;
    EXPECT_EQ(bits(sum), bits(maskedSum)) << form.name;
    EXPECT_EQ(count, included) << form.name;
    EXPECT_EQ(bits(squares), bits(maskedSquares)) << form.name;
    EXPECT_EQ(bits(lo), bits(maskedLo)) << form.name;
    EXPECT_EQ(bits(hi), bits(maskedHi)) << form.name;
  }
  // A flagged missing value takes part, and makes the sum missing.
  const double x[] = {1.0, kNaN, 2.0};
  // The 2 shows that any non-zero flag byte takes its case, not just 1.
  const uint8_t all[] = {1, 2, 1};
  double sum = 0.0;
  int32_t count = 0;
  FlaggedSumDoubles(&sum, &count, 3, x, all);
  EXPECT_TRUE(std::isnan(sum));
  EXPECT_EQ(count, 3);
  // sum is NaN and count is 3 from the call above, so this also shows that both are reset: 1 + 2
  // gives 3 from two cases.
  FiniteSumDoubles(&sum, &count, 3, x);
  EXPECT_EQ(sum, 3.0);
  EXPECT_EQ(count, 2);
}

TEST(DoubleSums, UnmaskedFormsMatchAllIncluded) {
  const double x[] = {1.5, -2.0, 4.0};
  const double mean = 1.0;
  double out = 0.0;
  SquaredDeviationSum(&out, 3, x, &mean);
  // The deviations from 1 are 0.5, -3 and 3. Their squares are exact in binary, so no tolerance is
  // needed.
  EXPECT_EQ(out, 0.25 + 9.0 + 9.0);
  SumOfSquares(&out, 3, x);
  EXPECT_EQ(out, 2.25 + 4.0 + 16.0);
  DotProduct(&out, 3, x, x);
  EXPECT_EQ(out, 2.25 + 4.0 + 16.0);
}

TEST(DoubleSums, MaskedMinimumAndMaximum) {
  const double x[] = {3.0, kNaN, -1.0, 8.0};
  // Every case is excluded, so the incoming 5 and 6 must survive although x holds both smaller and
  // larger values.
  const uint8_t none[] = {1, 1, 1, 1};
  double lo = 5.0;
  double hi = 6.0;
  MaskedMinimum(&lo, 4, x, none);
  MaskedMaximum(&hi, 4, x, none);
  EXPECT_EQ(lo, 5.0);
  EXPECT_EQ(hi, 6.0);
  MaskedMinimum(&lo, 0, x, none);
  EXPECT_EQ(lo, 5.0);
  // Excludes the -1, so lo goes from 5 to 3 and hi from 6 to 8.
  const uint8_t some[] = {0, 0, 1, 0};
  MaskedMinMaxDoubles(&lo, &hi, 4, x, some);
  EXPECT_EQ(lo, 3.0);  // the NaN never replaces it
  EXPECT_EQ(hi, 8.0);
  lo = kNaN;
  MaskedMinimum(&lo, 4, x, some);
  EXPECT_TRUE(std::isnan(lo));  // nothing compares smaller than an incoming NaN
}

TEST(DoubleSums, AccumulatingKernels) {
  const double x[] = {2.0, kNaN, -3.0, 5.0};
  double acc = kInf;
  AccumulateMinimum(&acc, 4, x);
  EXPECT_EQ(acc, -3.0);
  acc = -kInf;
  AccumulateMaximum(&acc, 4, x);
  EXPECT_EQ(acc, 5.0);
  // The result carries over from call to call: 1 + 2 = 3, then 3 + 2 * 2 = 7. Taking one value
  // keeps the NaN at x[1] out of the sums.
  acc = 1.0;
  AccumulateSum(&acc, 1, x);
  EXPECT_EQ(acc, 3.0);
  AccumulateSumOfSquares(&acc, 1, x);
  EXPECT_EQ(acc, 7.0);
  acc = 10.0;
  // x + 2 points at -3, so 10 + 9 = 19.
  SingleAccumulate(kAccumulateSumOfSquares, 1, &acc, x + 2);
  EXPECT_EQ(acc, 19.0);
  // The codes just outside 0 to 3. Any of the four real kernels would move acc away from 1 on
  // these values: the sums to NaN, the minimum to -3, the maximum to 5.
  for (int16_t code : {int16_t{4}, int16_t{-1}}) {
    acc = 1.0;
    SingleAccumulate(code, 4, &acc, x);
    EXPECT_EQ(acc, 1.0);
  }
  EXPECT_EQ(AccumulateKernelForCode(kAccumulateSum), &AccumulateSum);
}

// Expected values from NumPy, group by group (make_kernel_fixtures.py).
TEST(DoubleSums, GroupedStatisticsAgreeWithNumpy) {
  constexpr int groups = 5;
  struct Case {
    AccumulateKernelCode code;
    double start;
    const double* expected;
  };
  // Each code needs its own neutral start, since the kernels fold into out[g] and an empty group
  // leaves it as it was.
  for (Case c : {Case{kAccumulateSum, 0.0, kGroupSum}, Case{kAccumulateMinimum, kInf, kGroupMin},
                 Case{kAccumulateMaximum, -kInf, kGroupMax},
                 Case{kAccumulateSumOfSquares, 0.0, kGroupSumSquares}}) {
    std::vector<double> out(groups, c.start);
    // The groups lie back to back in kGroupValues, so group g starts where the sizes before it add
    // up to.
    GroupedAccumulate(c.code, groups, out.data(), kGroupValues, kGroupSizes);
    for (int g = 0; g < groups; ++g) {
      EXPECT_TRUE(Close(out[static_cast<size_t>(g)], c.expected[g], kTolerance))
          << "code " << c.code << " group " << g;
    }
  }
  std::vector<double> variance(groups);
  GroupedVariance(groups, variance.data(), kGroupValues, kGroupSizes, kGroupMeans);
  for (int g = 0; g < groups; ++g) {
    // The divisor would be 0 here, leaving no finite value to compare; groups 1 and 2 are checked
    // separately below.
    if (kGroupSizes[g] <= 1) continue;
    EXPECT_TRUE(Close(variance[static_cast<size_t>(g)], kGroupVariance[g], kTolerance)) << g;
  }
  // A group of one value divides by 0: (v - mean)^2 / 0 is an infinity or, when the mean
  // is the value itself, 0/0. An empty group gives 0/0.
  EXPECT_FALSE(std::isfinite(variance[1]));
  EXPECT_TRUE(std::isnan(variance[2]));
  const double one[] = {4.0};
  const double offMean[] = {3.0};
  const int32_t size1[] = {1};
  // (4 - 3)^2 / 0 is plus infinity. With one group, only variance[0] is rewritten.
  GroupedVariance(1, variance.data(), one, size1, offMean);
  EXPECT_EQ(variance[0], kInf);
}

TEST(DoubleSums, GatherForBlocks) {
  const double in[] = {1.0, 2.0, 3.0};
  // Indices count from 0 and may repeat or run backwards: out[i] is in[index[i]], giving 2, 2, 1,
  // and in[2] is never taken.
  const int32_t index[] = {1, 1, 0};
  double out[3] = {};
  GatherDoublesForBlocks(3, out, in, index);
  EXPECT_EQ(std::vector<double>(out, out + 3), (std::vector<double>{2, 2, 1}));
}

}  // namespace
}  // namespace korvel
