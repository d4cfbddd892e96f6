// The indices of one sample: random ones against the drawing written out plainly over the
// same seeded deviates, systematic ones against R's seq(), and the draws that must end.

#include "desktop/sample_indices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "desktop/random_data.h"
#include "foundation/error_state.h"
#include "foundation/preferences_store.h"
#include "numeric/random_generators.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "testing/object_store.h"
#include "testing/plain_samples.h"

namespace korvel {
namespace {

using fixtures::PlainSample;

constexpr RandomGeneratorKind kAllKinds[] = {kLinearCongruentialGenerator, kUltraGenerator,
                                             kMotherGenerator};

void StartGenerator(RandomGeneratorKind kind, double seed) {
  SetWordPreference(kGeneratorKindPreference, static_cast<uint16_t>(kind));
  ResetRandomGenerator();
  SetTypedRandomSeed(seed);
}

std::vector<int32_t> LongsOf(BlockId block) {
  std::vector<int32_t> values(static_cast<size_t>(BlockLongCount(block)));
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_TRUE(ReadBlockLong(block, static_cast<int32_t>(i), &values[i]));
  }
  return values;
}

class SampleIndices : public ObjectStoreTest {
 protected:
  void SetUp() override {
    ObjectStoreTest::SetUp();
    ResetRandomGeneratorState();
    ResetRandomDataCommandState();
    ResetPreferences();
  }
  void TearDown() override {
    ClearError();
    ResetRandomGeneratorState();
    ResetRandomDataCommandState();
    ResetPreferences();
    ObjectStoreTest::TearDown();
  }
  // The sample's indices; empty when none were drawn.
  static std::vector<int32_t> Draw(const SamplingRequest& request, int32_t n) {
    int32_t count = -1;
    BlockId block = kNoBlock;
    if (!DrawSampleIndices(request, n, &count, &block)) {
      EXPECT_EQ(block, kNoBlock);
      EXPECT_EQ(count, 0);
      return {};
    }
    std::vector<int32_t> indices = LongsOf(block);
    EXPECT_EQ(count, static_cast<int32_t>(indices.size()));
    FreeBlock(block);
    return indices;
  }
  static SamplingRequest Random(double percent, bool withReplacement) {
    SamplingRequest request;
    request.random = 1;
    request.percent = percent;
    request.withReplacement = withReplacement ? 1 : 0;
    return request;
  }
};

// Every generator and several seeds; without replacement both ways of drawing (the sample
// itself, k' = k, and the cases left out, k' = n - k) and the sizes where they meet.
TEST_F(SampleIndices, RandomSamplesAreThePlainDrawingOfTheSameDeviates) {
  struct Case {
    int32_t n;
    double percent;
    bool withReplacement;
    size_t size;
  };
  const Case cases[] = {
      {25, 10, false, 2},      // trunc(2.5)
      {5, 10, false, 1},       // at least one case
      {10, 80, false, 8},      // the two cases left out are drawn
      {10, 50, false, 5},      // k = n / 2 draws the sample itself
      {11, 60, false, 6},      // 6 > 11 / 2: the five left out
      {130, 99, false, 128},   // bits across three words
      {1000, 30, false, 300},
      {1000, 70, false, 700},
      {64, 100, false, 64},    // nothing drawn, every case taken
      {1, 100, false, 1},
      {10, 150, true, 15},
      {1000, 100, true, 1000},
      {7, 0.001, true, 1},
  };
  for (const RandomGeneratorKind kind : kAllKinds) {
    for (const double seed : {1.0, 4242.0, 987654321.0}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << kind << " seed " << seed << " n " << c.n
                                        << " percent " << c.percent);
        StartGenerator(kind, seed);
        const std::vector<int32_t> drawn = Draw(Random(c.percent, c.withReplacement), c.n);
        ResetRandomGenerator();
        SetRandomSeed(&seed);
        EXPECT_EQ(drawn, PlainSample(c.percent, c.withReplacement, c.n));
        EXPECT_EQ(drawn.size(), c.size);
        if (!c.withReplacement) {
          EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end()));
          EXPECT_EQ(std::adjacent_find(drawn.begin(), drawn.end()), drawn.end());
        }
        EXPECT_FALSE(ErrorPending());
      }
    }
  }
}

TEST_F(SampleIndices, WithReplacementFifteenOfTenCasesRepeatSome) {
  StartGenerator(kMotherGenerator, 77.0);
  std::vector<int32_t> drawn = Draw(Random(150, true), 10);
  ASSERT_EQ(drawn.size(), 15u);
  for (int32_t i : drawn) EXPECT_TRUE(i >= 0 && i < 10) << i;
  std::sort(drawn.begin(), drawn.end());
  EXPECT_NE(std::adjacent_find(drawn.begin(), drawn.end()), drawn.end());
}

// Cases in R's seq(min(start, N), N, by = period), 1-based; the large ones overflow 32 bits
// in period - start + N.
TEST_F(SampleIndices, SystematicSamplesAreRsSequences) {
  struct Case {
    int64_t n;
    int64_t start;
    int64_t period;
    std::vector<int64_t> cases;
  };
  const Case fixture[] = {
#include "testdata/sample/systematic_samples.inc"
  };
  for (const Case& c : fixture) {
    SCOPED_TRACE(testing::Message() << c.n << " from " << c.start << " by " << c.period);
    SamplingRequest request;
    request.random = 0;
    request.startCase = static_cast<int32_t>(c.start);
    request.period = static_cast<int32_t>(c.period);
    std::vector<int64_t> taken;
    for (int32_t i : Draw(request, static_cast<int32_t>(c.n))) taken.push_back(int64_t{i} + 1);
    EXPECT_EQ(taken, c.cases);
    EXPECT_EQ(SystematicSampleSize(request.startCase, request.period, static_cast<int32_t>(c.n)),
              static_cast<int64_t>(c.cases.size()));
  }
}

TEST_F(SampleIndices, ARelationOfNoCasesGivesNoSampleAndNoError) {
  SamplingRequest systematic;
  systematic.random = 0;
  for (const SamplingRequest& request : {Random(10, false), Random(10, true), systematic}) {
    EXPECT_TRUE(Draw(request, 0).empty());
    EXPECT_FALSE(ErrorPending());
  }
}

// trunc(percent x 0.01 x N) in 64 bits: past 2147483647 cases the sample is refused with
// 714 before anything is drawn or allocated.
TEST_F(SampleIndices, ARandomSampleTooLargeForOneVariableIs714) {
  EXPECT_EQ(RandomSampleSize(200, 2147483647), int64_t{4294967294});
  EXPECT_EQ(RandomSampleSize(1e300, 2), INT64_MAX);
  EXPECT_EQ(RandomSampleSize(-5, 10), 1);
  for (const double percent : {200.0, 1e300}) {
    StartGenerator(kLinearCongruentialGenerator, 5.0);
    EXPECT_TRUE(Draw(Random(percent, true), 2147483647).empty());
    EXPECT_EQ(GetErrorState().errorCode, kTooManySampleCasesError);
    ClearError();
  }
}

// A generator kind that draws nothing leaves the deviate as it was, a deviate outside [0, 1)
// names a case past the set, and a generator stuck on one deviate never finds a new case:
// each ends with 712 instead of looping for ever or writing outside the bits.
TEST_F(SampleIndices, DrawsThatCannotBeSoundEndWith712) {
  SetWordPreference(kGeneratorKindPreference, 7);
  SetTypedRandomSeed(3.0);
  ASSERT_FALSE(RandomGeneratorKindValid());
  for (const bool withReplacement : {false, true}) {
    EXPECT_TRUE(Draw(Random(30, withReplacement), 10).empty());
    EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
    ClearError();
  }

  // The congruential generator's first deviate from this seed is 64.
  const double wild = 7.1e22;
  StartGenerator(kLinearCongruentialGenerator, wild);
  double u = 0;
  UniformDeviate(&u);
  ASSERT_FALSE(u >= 0 && u < 1) << u;
  for (const bool withReplacement : {false, true}) {
    StartGenerator(kLinearCongruentialGenerator, wild);
    EXPECT_TRUE(Draw(Random(30, withReplacement), 10).empty());
    EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
    ClearError();
  }

  // A seed of the modulus leaves the congruential generator at 0 for ever.
  StartGenerator(kLinearCongruentialGenerator, 2147483647.0);
  EXPECT_TRUE(Draw(Random(30, false), 10).empty());
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
  ClearError();
  StartGenerator(kLinearCongruentialGenerator, 2147483647.0);
  EXPECT_EQ(Draw(Random(30, true), 10), (std::vector<int32_t>{0, 0, 0}));
}

}  // namespace
}  // namespace korvel
