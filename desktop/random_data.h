#pragma once
// Random and patterned data: the seeding of the generators after start-up, new variables of
// random deviates, a variable of an arithmetic sequence with repetitions, and the blocks of
// deviates and sequences the surface plot lays out its grid with.

#include <cstdint>

#include "store/block_table.h"

namespace korvel {

struct RandomDataCommandState {
  bool randomSeededSinceStart = false;
};

const RandomDataCommandState& GetRandomDataCommandState();
void ResetRandomDataCommandState();

// The largest seed a user may type, and the largest count of values one variable takes.
inline constexpr int64_t kLargestSeed = 2147483647;
inline constexpr int64_t kLargestValueCount = 2147483647;

// The clock's reading as a seed: its magnitude as a signed 32-bit value, pinned at the
// largest seed (0x80000000 has no positive 32-bit negation).
double ClockSeedMagnitude(uint32_t clock);
// Once after start-up, unless a seed was typed: the generators reset and the one in force
// seeded from the clock.
void EnsureRandomSeeded();
// A typed seed: the generator in force seeded with it, and the clock seed never taken.
void SetTypedRandomSeed(double seed);

// The count of values from, from + step, ... up to to, as the sequence is generated: the
// factor absorbs rounding in the quotient (0 to 1 in steps of 0.1 gives 11). Saturated in
// 64 bits; 0 for a zero or non-finite step.
int64_t PatternValueCount(double from, double to, double step);
// m x each x whole, saturated in 64 bits.
int64_t PatternTotal(int64_t m, int64_t each, int64_t whole);
// Whether a block of the count of doubles can be had: posts 710 when it cannot.
bool DoublesFitOneBlock(int64_t count);

// The case count of the relation the front window shows, else 100: what the random and
// patterned data dialogs offer.
int32_t DefaultNewDataCaseCount();

// Distribution 1 uniform, 2 normal, 3 Bernoulli, 4 binomial, 5 Poisson.
enum class RandomDistribution : int16_t {
  Uniform = 1,
  Normal = 2,
  Bernoulli = 3,
  Binomial = 4,
  Poisson = 5,
};

// n deviates of the distribution into values: normal ones times sigma (second), then plus mu
// (first); binomial takes the first parameter's integer part as its trials and the second
// as its probability; Bernoulli and Poisson the first as probability and mean.
void FillRandomDeviates(RandomDistribution distribution, double first, double second,
                        double* values, int32_t n);
// k variables of n deviates, filed into a relation of n cases, the first selected alone and
// the others added as X.
void GenerateRandomVariables(RandomDistribution distribution, int32_t n, double first,
                             double second, int32_t k);
// The sequence from from towards to (the step's sign turned to run that way), each value
// each times in a row, the whole run whole times, as a new variable "Pattern" selected
// alone. False, nothing made, when the total does not fit one variable.
bool GeneratePatternedVariable(double from, double to, double step, int32_t each,
                               int32_t whole);
// The pattern's values as a new block of doubles; posts 710, nothing made, when the total
// does not fit one block.
bool NewPatternBlock(double from, double to, double step, int32_t each, int32_t whole,
                     BlockId* out);

// The block builders; each frees its block and answers false when it cannot be written.
bool NewUniformDeviatesBlock(int32_t n, BlockId* out);
// total doubles: the m values from, from + step, ..., each repeated each times in a row.
bool NewRepeatedEachSequenceBlock(double from, double step, int32_t m, int32_t each,
                                  int32_t total, BlockId* out);
// total doubles: the m values once, then, unless the flag is 1, copied forward so that the
// sequence repeats to fill every slot; slots left over hold the missing value.
bool NewRepeatedSequenceBlock(double from, double step, int32_t m, int32_t repeatFlag,
                              int32_t total, BlockId* out);

}  // namespace korvel
