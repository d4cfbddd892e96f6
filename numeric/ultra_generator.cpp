/*
 * Keeps a buffer of 37 output words in the state. NextUltraWord hands them out one by one and
 * calls RefillUltra when none remain. Seeding leaves the remaining count at 0, so the first draw
 * after it refills.
 */
#include "numeric/ultra_generator.h"

namespace korvel {

namespace {

constexpr int kLag = 13;

}  // namespace

void SeedUltra(UltraState& state, int32_t seed) {
  uint32_t word = static_cast<uint32_t>(seed);
  if ((word & 0xFFFFu) == 0 || (word >> 16) == 0) word += 0x7FFFFFFFu;
  InitialiseUltra(state, word & 0xFFFFu, word >> 16);
}

void RefillUltra(UltraState& state) {
  uint32_t borrow = state.borrow;
  for (int i = 0; i < kUltraWords; ++i) {
    // From i = 24 on the index wraps to words already replaced in this pass, so the loop must run
    // upward.
    const uint32_t minuend = state.table[(i + kLag) % kUltraWords];
    const uint32_t subtrahend = state.table[i];
    state.table[i] = minuend - subtrahend - borrow;
    // The sum needs 64 bits: 0xFFFFFFFF plus a borrow would wrap to 0 and lose the next borrow.
    const uint64_t taken = static_cast<uint64_t>(subtrahend) + borrow;
    borrow = minuend < taken ? 1 : 0;
  }
  state.borrow = borrow;
  for (int i = 0; i < kUltraWords; ++i) {
    state.congruential *= 69069u;
    state.output[i] = state.table[i] ^ state.congruential;
  }
  state.position = 0;
  state.remaining = kUltraWords;
}

uint32_t NextUltraWord(UltraState& state) {
  if (state.remaining <= 0 || state.position < 0 || state.position >= kUltraWords) {
    RefillUltra(state);
  }
  --state.remaining;
  return state.output[state.position++];
}

void UltraUniform(UltraState& state, double* out) {
  // The first word drawn supplies the low 32 bits, the second the upper 31.
  const uint32_t w1 = NextUltraWord(state);
  const uint32_t w2 = NextUltraWord(state);
  *out = (static_cast<double>(w2 & 0x7FFFFFFFu) + static_cast<double>(w1) * 0x1p-32) * 0x1p-31;
}

uint32_t UltraStateWord(const UltraState& state) { return state.congruential >> 1; }

void ResetUltra(UltraState& state) { state = kUltraDefaultState; }

}  // namespace korvel
