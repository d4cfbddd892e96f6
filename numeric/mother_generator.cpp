/*
 * Produces 32-bit pseudo-random words and uniform deviates from 0 to 1, both ends included.
 * MotherUniform refills the state from the seed word when start is set, then advances each array
 * with Step and joins the two results. Seed or restart a new state first: with start false and
 * both arrays zero, each draw is 0.
 */
#include "numeric/mother_generator.h"

#include <algorithm>

namespace korvel {

namespace {

constexpr std::array<int32_t, kMotherWords> kFirstMultipliers = {1,    0,    1941, 1860, 1812,
                                                                  1776, 1492, 1215, 1066, 12013};
constexpr std::array<int32_t, kMotherWords> kSecondMultipliers = {1,    0,    1111, 2222, 3333,
                                                                   4444, 5555, 6666, 7777, 9272};

void FillFromSeed(MotherState& state, uint32_t seedWord) {
  uint32_t v = seedWord & 0xFFFFu;
  uint32_t number = seedWord & 0x7FFFFFFFu;
  // Nine values go to each array, the carry first. Element 9 is not filled here, but Step
  // overwrites it before reading it.
  for (int n = 0; n < 2 * (kMotherWords - 1); ++n) {
    number = 30903u * v + (number >> 16);
    v = number & 0xFFFFu;
    std::array<uint16_t, kMotherWords>& target = n < kMotherWords - 1 ? state.first : state.second;
    target[n % (kMotherWords - 1)] = static_cast<uint16_t>(v);
  }
  // Clears the top bit so that Step, reading the carry as signed, starts from one that is not
  // negative.
  state.first[0] &= 0x7FFF;
  state.second[0] &= 0x7FFF;
  state.start = false;
}

// Shifts the last values up by one and forms the next carry and value.
uint16_t Step(std::array<uint16_t, kMotherWords>& m,
              const std::array<int32_t, kMotherWords>& multipliers) {
  // Elements 1-8 move to 2-9. Element 1 still holds its old value during the sum, where its
  // multiplier 0 drops it.
  std::copy_backward(m.begin() + 1, m.begin() + kMotherWords - 1, m.end());
  int32_t sum = 0;
  // The sum fits in 32 bits: the second multipliers add up to 40381, and 40381 * 32768 is below
  // 2^31.
  for (int i = 0; i < kMotherWords; ++i) sum += multipliers[i] * static_cast<int16_t>(m[i]);
  const uint32_t bits = static_cast<uint32_t>(sum);
  m[0] = static_cast<uint16_t>(bits >> 16);
  m[1] = static_cast<uint16_t>(bits & 0xFFFFu);
  return m[1];
}

}  // namespace

void MotherUniform(MotherState& state, uint32_t* seedWord, double* out) {
  if (state.start) FillFromSeed(state, *seedWord);
  const uint16_t high = Step(state.first, kFirstMultipliers);
  const uint16_t low = Step(state.second, kSecondMultipliers);
  // The low half is added sign-extended, so a negative one borrows from the high half.
  const uint32_t word = (static_cast<uint32_t>(high) << 16) +
                        static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(low)));
  *seedWord = word;
  *out = static_cast<double>(word) / 4294967295.0;
}

void SeedMother(MotherState& state, int32_t seed) {
  state.start = true;
  uint32_t seedWord = static_cast<uint32_t>(seed);
  double discarded = 0.0;
  MotherUniform(state, &seedWord, &discarded);
}

void RestartMother(MotherState& state) { state.start = true; }

}  // namespace korvel
