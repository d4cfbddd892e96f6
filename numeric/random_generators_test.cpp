/*
 * Checks the three generators behind the shared state against known values, reference streams and
 * repeated runs. The helpers set the kind preference, seed, draw and read the seed back; choosing
 * a kind has no effect until the next seeding or reset, so tests that switch kinds do one of these
 * before drawing. Most comparisons are exact, since the streams must repeat bit for bit.
 */
#include "numeric/random_generators.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "foundation/preferences_store.h"
#include "numeric/mother_generator.h"
#include "numeric/ultra_generator.h"

namespace korvel {
namespace {

// One reference run: the kind, an optional seed, the first eight deviates, and the number
// GetRandomSeed must give after them.
struct GeneratorReference {
  int kind;
  int seeded;
  int64_t seed;
  std::array<double, 8> deviates;
  uint32_t stateWord;
};

// From an independent transcription of the generators.
constexpr GeneratorReference kReference[] = {
#include "numeric/generator_reference.inc"
};

void UseGenerator(RandomGeneratorKind kind) {
  SetWordPreference(kGeneratorKindPreference, static_cast<uint16_t>(kind));
}

void Seed(double seed) { SetRandomSeed(&seed); }

// Starts at -1, which no generator yields, so a draw that writes nothing cannot pass for a
// deviate.
double Draw() {
  double u = -1.0;
  UniformDeviate(&u);
  return u;
}

double SeedNow() {
  double s = -1.0;
  GetRandomSeed(&s);
  return s;
}

// Reads the state without resetting it, so it holds only while nothing earlier in the process has
// seeded, reset or drawn.
TEST(RandomGenerators, StartUpStateIsZero) {
  const RandomGeneratorState& state = GetRandomGeneratorState();
  EXPECT_EQ(state.kind, kLinearCongruentialGenerator);
  EXPECT_EQ(state.congruentialSeed, 0.0);
  EXPECT_EQ(state.ultra.congruential, 0u);
  EXPECT_EQ(state.ultra.table[0], 0u);
  EXPECT_FALSE(state.mother.start);
}

// The published check of the minimal standard generator.
TEST(RandomGenerators, CongruentialStreamFromSeedOne) {
  UseGenerator(kLinearCongruentialGenerator);
  Seed(1);
  EXPECT_EQ(Draw(), 16807.0 / 2147483648.0);
  EXPECT_EQ(SeedNow(), 16807.0);
  Draw();
  EXPECT_EQ(SeedNow(), 282475249.0);
  // Two draws are already done, so these 9998 bring the total to 10000.
  for (int i = 2; i < 10000; ++i) Draw();
  EXPECT_EQ(SeedNow(), 1043618065.0);
}

TEST(RandomGenerators, CongruentialSeedIsKeptAsADouble) {
  UseGenerator(kLinearCongruentialGenerator);
  Seed(0.5);
  EXPECT_EQ(SeedNow(), 0.5);
  Draw();
  // 0.5 * 16807 is 8403.5, below the modulus, so the fraction survives the step.
  EXPECT_EQ(SeedNow(), 8403.5);
  Seed(0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Draw(), 0.0);
}

// The built-in state is what the initialisation gives with 1234567 and 7654321; it begins
// and ends with these words.
TEST(RandomGenerators, UltraDefaultState) {
  const std::array<uint32_t, 8> first = {0x0D45D69A, 0x9DB73B1A, 0xA84604E8, 0x7C5F0CA5,
                                         0xBC0196CE, 0xFF4CB42E, 0x7ACA6BE3, 0xA9ED2A5A};
  const UltraState& built = kUltraDefaultState;
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(built.table[i], first[i]) << i;
  EXPECT_EQ(built.table[35], 0x707D6EA0u);
  EXPECT_EQ(built.table[36], 0xF1DB698Du);
  EXPECT_EQ(built.borrow, 0u);
  EXPECT_EQ(built.congruential, 473567887u);
  EXPECT_EQ(built.remaining, 0);

  UltraState runtime;
  InitialiseUltra(runtime, 1234567, 7654321);
  EXPECT_EQ(runtime.table, built.table);
  EXPECT_EQ(runtime.congruential, built.congruential);
}

TEST(RandomGenerators, UltraSeedsWithAZeroHalfAreMoved) {
  struct Case {
    int32_t seed;
    uint32_t low;
    uint32_t high;
  };
  // Seeds split into 16-bit halves. 0x00010001 has no zero half and is used as it is; the three
  // with a zero low half agree with adding 0x7FFFFFFF modulo 2^32, as 0x00010000 becomes
  // 0x8000FFFF, low 0xFFFF and high 0x8000.
  for (Case c : {Case{65536, 0xFFFF, 0x8000}, Case{0x00010001, 1, 1}, Case{0, 0xFFFF, 0x7FFF},
                 Case{-65536, 0xFFFF, 0x7FFE}}) {
    UltraState seeded;
    SeedUltra(seeded, c.seed);
    UltraState expected;
    InitialiseUltra(expected, c.low, c.high);
    EXPECT_EQ(seeded.table, expected.table) << c.seed;
    EXPECT_EQ(seeded.congruential, expected.congruential) << c.seed;
  }
}

TEST(RandomGenerators, StreamsMatchTheIndependentTranscription) {
  for (const GeneratorReference& r : kReference) {
    // Clearing everything first keeps one run from leaking into the next, which matters for the
    // unseeded entries. The kind must be set before ResetRandomGenerator, which reads it.
    ResetRandomGeneratorState();
    UseGenerator(static_cast<RandomGeneratorKind>(r.kind));
    ResetRandomGenerator();
    if (r.seeded) Seed(static_cast<double>(r.seed));
    for (size_t i = 0; i < r.deviates.size(); ++i) {
      EXPECT_EQ(Draw(), r.deviates[i]) << "kind " << r.kind << " seed " << r.seed << " draw " << i;
    }
    // Read after the eight deviates, because for the Mother generator reading the seed is itself a
    // draw and would shift the stream.
    EXPECT_EQ(SeedNow(), static_cast<double>(r.stateWord)) << "kind " << r.kind;
  }
}

TEST(RandomGenerators, ResetAndReseedRepeatTheStream) {
  for (RandomGeneratorKind kind : {kUltraGenerator, kMotherGenerator}) {
    UseGenerator(kind);
    std::array<double, 50> first{};
    std::array<double, 50> again{};
    ResetRandomGenerator();
    Seed(987654);
    for (double& u : first) u = Draw();
    // One more draw leaves the generator away from where the first stream ended, so only the
    // reseeding can bring the stream back.
    Draw();
    Seed(987654);
    for (double& u : again) u = Draw();
    EXPECT_EQ(first, again) << kind;
  }
  // Without a seed, the reset alone must bring ULTRA back to its built-in state and the same first
  // deviate.
  UseGenerator(kUltraGenerator);
  ResetRandomGenerator();
  const double u = Draw();
  Draw();
  ResetRandomGenerator();
  EXPECT_EQ(Draw(), u);
}

// Each reading for this kind draws once, so two in a row differ; the value is a 32-bit word, hence
// the upper bound.
TEST(RandomGenerators, MotherSeedReadingAdvancesTheState) {
  UseGenerator(kMotherGenerator);
  ResetRandomGenerator();
  Seed(4242);
  const double s1 = SeedNow();
  const double s2 = SeedNow();
  EXPECT_NE(s1, s2);
  EXPECT_GE(s1, 0.0);
  EXPECT_LE(s1, 4294967295.0);
}

TEST(RandomGenerators, MotherSeededWithZeroYieldsZero) {
  UseGenerator(kMotherGenerator);
  Seed(0);
  const MotherState& mother = GetRandomGeneratorState().mother;
  for (int i = 0; i < kMotherWords; ++i) {
    EXPECT_EQ(mother.first[i], 0) << i;
    EXPECT_EQ(mother.second[i], 0) << i;
  }
  // Zero words can only produce more zeros, the stuck stream that the deviate routines have to
  // bound.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Draw(), 0.0);
}

// The kind is read when seeding or resetting and kept for the draws.
TEST(RandomGenerators, KindIsReadAtSeedingOnly) {
  UseGenerator(kLinearCongruentialGenerator);
  Seed(1);
  UseGenerator(kUltraGenerator);
  // Still the congruential stream: the preference has changed, but nothing has read it since the
  // seeding.
  EXPECT_EQ(Draw(), 16807.0 / 2147483648.0);
  ResetRandomGenerator();
  EXPECT_EQ(GetRandomGeneratorState().kind, kUltraGenerator);
}

TEST(RandomGenerators, UnknownKindDoesNothing) {
  UseGenerator(kLinearCongruentialGenerator);
  Seed(77);
  UseGenerator(3);
  // This reads kind 3 into the state but stores no seed, so 77 stays and the calls after it leave
  // their outputs untouched.
  Seed(5);
  EXPECT_EQ(GetRandomGeneratorState().congruentialSeed, 77.0);
  double u = 0.25;
  UniformDeviate(&u);
  EXPECT_EQ(u, 0.25);
  double s = 0.75;
  GetRandomSeed(&s);
  EXPECT_EQ(s, 0.75);
}

TEST(RandomGenerators, NonFiniteSeedIsRefused) {
  UseGenerator(kLinearCongruentialGenerator);
  Seed(31);
  for (double bad : {std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
    Seed(bad);
    EXPECT_EQ(SeedNow(), 31.0);
  }
  UseGenerator(kUltraGenerator);
  ResetRandomGenerator();
  // The reset has just restored the built-in table, so finding it unchanged shows that the NaN
  // never reached the seeding.
  Seed(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(GetRandomGeneratorState().ultra.table, kUltraDefaultState.table);
}

}  // namespace
}  // namespace korvel
