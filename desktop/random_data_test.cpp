// Seeding after start-up, the drawing of each distribution, and the patterned blocks.

#include "desktop/random_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "desktop/icon_selection.h"
#include "foundation/error_state.h"
#include "lang/object_answers.h"
#include "store/document.h"
#include "store/icon_flags.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "testing/document_for_test.h"
#include "numeric/random_deviates.h"
#include "numeric/random_generators.h"
#include "numeric/special_values.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

std::vector<double> DoublesOf(BlockId block) {
  // The count comes from the block's size in bytes. A slot that cannot be read fails the test but
  // does not stop it, and stays 0.0 in the result.
  std::vector<double> values(static_cast<size_t>(BlockSize(block)) / sizeof(double));
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_TRUE(ReadBlockDouble(block, static_cast<int32_t>(i), &values[i]));
  }
  return values;
}

// Bit for bit, so that a NaN drawn equals the same NaN drawn again.
std::vector<uint64_t> Bits(const std::vector<double>& values) {
  std::vector<uint64_t> bits;
  for (double x : values) bits.push_back(std::bit_cast<uint64_t>(x));
  return bits;
}

// Compares the one bit pattern, so a NaN with other bits does not count as missing.
bool IsMissing(double x) { return std::bit_cast<uint64_t>(x) == kMissingValueBits; }

TEST(RandomSeeding, TheClockSeedIsItsMagnitudePinnedAtTheLargestSeed) {
  struct Case {
    uint32_t clock;
    double seed;
  };
  // The rows sit on both sides of the sign change: 0x7FFFFFFF is the largest positive reading,
  // 0x80000001 the most negative one whose magnitude still fits, and 0x80000000 the one that has
  // to be pinned.
  const Case cases[] = {
      {0u, 0.0},
      {12345u, 12345.0},
      {0xFFFFFFFFu, 1.0},  // -1
      {0x7FFFFFFFu, 2147483647.0},
      {0x80000001u, 2147483647.0},  // -2147483647
      {0x80000000u, 2147483647.0},  // -2^31 has no 32-bit negation
  };
  for (const Case& c : cases) EXPECT_EQ(ClockSeedMagnitude(c.clock), c.seed) << c.clock;
}

// The generator and the seeded flag outlive a test, so both are reset before and after each one; a
// seed typed in one test would otherwise keep EnsureRandomSeeded from acting in the next.
class RandomDraws : public testing::Test {
 protected:
  void SetUp() override {
    ResetRandomGeneratorState();
    ResetRandomDataCommandState();
  }
  void TearDown() override {
    ResetRandomGeneratorState();
    ResetRandomDataCommandState();
  }
};

// What each distribution must give: the generator's own deviates drawn in a plain loop
// from the same seed, normal ones times sigma and then plus mu.
TEST_F(RandomDraws, ATypedSeedGivesWhatAPlainLoopFromThatSeedGives) {
  constexpr int32_t n = 64;
  for (const double seed : {1.0, 4242.0, 2147483647.0}) {
    SCOPED_TRACE(seed);
    std::vector<double> drawn(n);
    std::vector<double> plain(n);
    // Each comparison seeds twice with the same number, once through the typed-seed path and once
    // directly, so both draws start from the same generator state. Without the second seeding the
    // plain loop would go on where the first draw stopped.
    SetTypedRandomSeed(seed);
    EXPECT_TRUE(GetRandomDataCommandState().randomSeededSinceStart);
    FillRandomDeviates(RandomDistribution::Normal, 10.0, 2.0, drawn.data(), n);
    SetRandomSeed(&seed);
    FillNormalDeviates(plain.data(), n);
    // Must multiply before adding, as FillRandomDeviates does, because the results are compared
    // bit for bit.
    for (double& x : plain) x = x * 2.0 + 10.0;
    EXPECT_EQ(Bits(drawn), Bits(plain));

    SetTypedRandomSeed(seed);
    // The zeros are placeholders: the uniform case reads neither parameter.
    FillRandomDeviates(RandomDistribution::Uniform, 0.0, 0.0, drawn.data(), n);
    SetRandomSeed(&seed);
    FillUniformDeviates(plain.data(), n);
    EXPECT_EQ(Bits(drawn), Bits(plain));

    const double p = 0.3;
    SetTypedRandomSeed(seed);
    FillRandomDeviates(RandomDistribution::Bernoulli, p, 0.0, drawn.data(), n);
    SetRandomSeed(&seed);
    BernoulliDeviates(plain.data(), &p, n);
    EXPECT_EQ(Bits(drawn), Bits(plain));

    SetTypedRandomSeed(seed);
    // 7.9 trials must act as 7, the number the plain call below is given; the probability goes in
    // the second parameter here, not the first as for Bernoulli.
    FillRandomDeviates(RandomDistribution::Binomial, 7.9, p, drawn.data(), n);
    SetRandomSeed(&seed);
    BinomialDeviates(plain.data(), &p, 7, n);
    EXPECT_EQ(Bits(drawn), Bits(plain));

    const double mean = 3.5;
    SetTypedRandomSeed(seed);
    FillRandomDeviates(RandomDistribution::Poisson, mean, 0.0, drawn.data(), n);
    SetRandomSeed(&seed);
    PoissonDeviates(plain.data(), &mean, n);
    EXPECT_EQ(Bits(drawn), Bits(plain));

    // The same seed twice, the same values.
    std::vector<double> again(n);
    // Compared with drawn, which still holds the Poisson values from the step just above.
    SetTypedRandomSeed(seed);
    FillRandomDeviates(RandomDistribution::Poisson, mean, 0.0, again.data(), n);
    EXPECT_EQ(Bits(again), Bits(drawn));
  }
}

TEST_F(RandomDraws, EnsureRandomSeededSeedsOnceAndNeverOverATypedSeed) {
  const double seed = 99.0;
  SetTypedRandomSeed(seed);
  double before = 0.0;
  // The seed is read back on both sides of the call. Had the flag been ignored, the generator
  // would have been reset and seeded from the clock in between.
  GetRandomSeed(&before);
  EnsureRandomSeeded();
  double after = 0.0;
  GetRandomSeed(&after);
  EXPECT_EQ(before, after);
}

// The counts as the sequence is generated, with the Part's worked examples.
TEST(PatternCounts, CountTheValuesTheSequenceHolds) {
  struct Case {
    double from, to, step;
    int64_t m;
  };
  // From 0 to 1 by 0.3 the quotient 3.33 is cut to 3 steps, giving 0, 0.3, 0.6 and 0.9. Equal ends
  // give a single value and a zero step none. In the last row the quotient is too large for a
  // double and becomes infinite, which saturates the count.
  const Case cases[] = {
      {10, 1, -3, 4},  {0, 1, 0.1, 11}, {1, 100, 1, 100}, {1, 1, 1, 1},
      {0, 1, 0.3, 4},  {5, 1, -1, 5},   {1, 2, 0, 0},     {0, 1e300, 1e-300, INT64_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PatternValueCount(c.from, c.to, c.step), c.m) << c.from << " " << c.to << " " << c.step;
  }
  EXPECT_EQ(PatternTotal(4, 2, 2), 16);
  // 2^40 x 2^30 is 2^70, so the first multiplication already overflows. The next line reaches the
  // same number without overflow, by multiplying by 1.
  EXPECT_EQ(PatternTotal(int64_t{1} << 40, int64_t{1} << 30, 2), INT64_MAX);
  EXPECT_EQ(PatternTotal(INT64_MAX, 1, 1), INT64_MAX);
}

class PatternBlocks : public ObjectStoreTest {
 protected:
  void TearDown() override {
    // Some tests post 710 on purpose; it is cleared here so that the next test does not start with
    // a pending error.
    ClearError();
    ObjectStoreTest::TearDown();
  }
};

TEST_F(PatternBlocks, RepeatEachThenWholeRunsFromFromTowardsTo) {
  BlockId block = kNoBlock;
  // The step's sign is turned so that the sequence runs from 10 down to 1.
  ASSERT_TRUE(NewPatternBlock(10, 1, 3, 2, 2, &block));
  EXPECT_EQ(DoublesOf(block), (std::vector<double>{10, 10, 7, 7, 4, 4, 1, 1, 10, 10, 7, 7, 4,
                                                   4, 1, 1}));
  FreeBlock(block);
  ASSERT_TRUE(NewPatternBlock(0, 1, 0.1, 1, 1, &block));
  const std::vector<double> tenths = DoublesOf(block);
  ASSERT_EQ(tenths.size(), 11u);
  // The last value is reached by adding 0.1 ten times, which ends just short of 1, so it is
  // compared within a tolerance.
  EXPECT_NEAR(tenths.back(), 1.0, 1e-12);
  FreeBlock(block);
}

// Filled by position from the included rows, so the order of the fields must match them. The step
// in by carries its true sign, and times is the count of whole runs.
struct PatternRow {
  double from, to, by;
  int32_t each, times;
  std::vector<double> values;
};

// R's rep(seq(from, to, by), each, times) for 20 rows of arguments.
const PatternRow kPatternRows[] = {
#include "testdata/transforms/patterned_sequences.inc"
};

// The sequence as generated: 1 + floor((to - from) / step x 1.0000000001) values by repeated
// addition, each written each times, the run copied whole times.
std::vector<double> PlainPattern(double from, double to, double step, int32_t each,
                                 int32_t whole) {
  // Repeats the rounding factor as a literal, so a change to kRoundingFactor has to be made here
  // too. Values are built by repeated addition, since from + i * step could differ in the last
  // bits and fail the exact comparison.
  const auto m = static_cast<int64_t>(1 + std::floor((to - from) / step * 1.0000000001));
  std::vector<double> run;
  double value = from;
  for (int64_t i = 0; i < m; ++i) {
    for (int32_t j = 0; j < each; ++j) run.push_back(value);
    value += step;
  }
  std::vector<double> all;
  for (int32_t k = 0; k < whole; ++k) all.insert(all.end(), run.begin(), run.end());
  return all;
}

// Every other row is given its step's magnitude only: the sign is turned to run from from
// towards to.
TEST_F(PatternBlocks, PatternsEqualAPlainLoopAndRsRepOfSeq) {
  ASSERT_EQ(std::size(kPatternRows), 20u);
  for (size_t row = 0; row < std::size(kPatternRows); ++row) {
    const PatternRow& r = kPatternRows[row];
    SCOPED_TRACE(row);
    // PlainPattern below gets the signed step, so on the even rows the two agree only if
    // NewPatternBlock turned the sign itself.
    const double given = row % 2 == 0 ? std::fabs(r.by) : r.by;
    BlockId block = kNoBlock;
    ASSERT_TRUE(NewPatternBlock(r.from, r.to, given, r.each, r.times, &block));
    const std::vector<double> made = DoublesOf(block);
    FreeBlock(block);
    EXPECT_EQ(made, PlainPattern(r.from, r.to, r.by, r.each, r.times));
    ASSERT_EQ(made.size(), r.values.size());
    for (size_t i = 0; i < made.size(); ++i) {
      // R's values are matched within 1e-12, taken relative to the value above magnitude 1: for
      // 200 the allowance is 2e-10.
      EXPECT_NEAR(made[i], r.values[i], 1e-12 * std::max(1.0, std::fabs(r.values[i]))) << i;
    }
  }
}

TEST_F(PatternBlocks, ATotalBeyondOneBlockPosts710AndMakesNothing) {
  BlockId block = kNoBlock;
  ClearError();
  // 1e9 values fit 32 bits but not one block of doubles.
  EXPECT_FALSE(NewPatternBlock(1, 1e9, 1, 1, 1, &block));
  EXPECT_EQ(GetErrorState().errorCode, 710);
  // NewPatternBlock does not post while an error is pending, so the first 710 must go before the
  // second can be seen. The second total, 65536 x 32768, is refused by the value limit and not by
  // DoublesFitOneBlock.
  ClearError();
  // 2^31 values, one more than 32 bits hold.
  EXPECT_FALSE(NewPatternBlock(1, 65536, 1, 32768, 1, &block));
  EXPECT_EQ(GetErrorState().errorCode, 710);
  EXPECT_FALSE(DoublesFitOneBlock(int64_t{1} << 31));
}

TEST_F(PatternBlocks, TheBlockBuildersRepeatOrLeaveMissingValues) {
  BlockId block = kNoBlock;
  ASSERT_TRUE(NewRepeatedSequenceBlock(1, 2, 3, 0, 7, &block));
  EXPECT_EQ(DoublesOf(block), (std::vector<double>{1, 3, 5, 1, 3, 5, 1}));
  FreeBlock(block);
  ASSERT_TRUE(NewRepeatedSequenceBlock(1, 2, 3, 1, 5, &block));
  // Checked slot by slot, because the two slots left over are recognised by their bits and not by
  // ==.
  const std::vector<double> once = DoublesOf(block);
  ASSERT_EQ(once.size(), 5u);
  EXPECT_EQ(once[0], 1);
  EXPECT_EQ(once[2], 5);
  EXPECT_TRUE(IsMissing(once[3]));
  EXPECT_TRUE(IsMissing(once[4]));
  FreeBlock(block);
  ASSERT_TRUE(NewRepeatedEachSequenceBlock(0.5, -1, 3, 2, 6, &block));
  EXPECT_EQ(DoublesOf(block), (std::vector<double>{0.5, 0.5, -0.5, -0.5, -1.5, -1.5}));
  FreeBlock(block);
}

class RandomVariables : public DocumentTestBase {
 protected:
  void SetUp() override {
    DocumentTestBase::SetUp();
    ASSERT_TRUE(NewDocument());
    // Clears the flag alone; a test that depends on the drawn values has to type its own seed.
    ResetRandomDataCommandState();
  }
  static CellId HolderOf(CellId object) { return GetPropertyOr(object, kShownInFolderKey, kNoCell); }
  static uint16_t RoleOf(CellId icon) {
    // Masks out the other icon flags so that roles can be compared for equality.
    return GetIconFlags(icon) & (kIconSelectedBit | kIconXRoleBit | kIconYRoleBit);
  }
};

TEST_F(RandomVariables, ThreeNormalVariablesJoinANewRelationFirstAsY) {
  SetTypedRandomSeed(7.0);
  GenerateRandomVariables(RandomDistribution::Normal, 50, 10.0, 2.0, 3);
  const std::vector<CellId> made = SelectedIcons();
  ASSERT_EQ(made.size(), 3u);
  const char* names[] = {"Norm1", "Norm2", "Norm3"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(NameOfObjectForTest(made[i]), names[i]);
    // The first variable is selected alone and gets the Y role; the later ones are added as X.
    // This relies on SelectedIcons listing them in the order they were made.
    EXPECT_EQ(RoleOf(made[i]), i == 0 ? (kIconSelectedBit | kIconYRoleBit)
                                      : (kIconSelectedBit | kIconXRoleBit));
    EXPECT_EQ(NameOfObjectForTest(HolderOf(made[i])), "Ran Data");
  }
  int32_t cases = 0;
  ASSERT_TRUE(CaseCountOfObject(made[0], &cases));
  EXPECT_EQ(cases, 50);
}

TEST_F(RandomVariables, APatternedVariableIsNamedPatternAndSelectedAlone) {
  ASSERT_TRUE(GeneratePatternedVariable(10, 1, 3, 2, 2));
  const std::vector<CellId> made = SelectedIcons();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(NameOfObjectForTest(made[0]), "Pattern");
  int32_t cases = 0;
  ASSERT_TRUE(CaseCountOfObject(made[0], &cases));
  // 10, 7, 4, 1 makes 4 values, each twice and the run twice: 4 x 2 x 2 = 16 cases.
  EXPECT_EQ(cases, 16);
  // Nothing is found or made for a total beyond one block.
  const std::vector<CellId> before = LiveCells();
  EXPECT_FALSE(GeneratePatternedVariable(1, 1e9, 1, 1, 1));
  // The total is refused while the block is being built, before a relation is looked for, so the
  // live cells are the same as before.
  EXPECT_EQ(LiveCells(), before);
  ClearError();
}

}  // namespace
}  // namespace korvel
