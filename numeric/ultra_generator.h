#pragma once
// ULTRA: a subtract-with-borrow generator over 37 words, combined by XOR with a 69069
// congruential generator, drawn 37 words at a time.

#include <array>
#include <cstdint>

namespace korvel {

inline constexpr int kUltraWords = 37;

struct UltraState {
  std::array<uint32_t, kUltraWords> table{};
  uint32_t borrow = 0;
  uint32_t congruential = 0;
  std::array<uint32_t, kUltraWords> output{};
  int32_t remaining = 0;  // output words not yet taken
  int32_t position = 0;   // the next output word
};

// cong := 2 s1 + 1 and shr := s2 fill each table word with 32 top bits of cong XOR shr.
constexpr void InitialiseUltra(UltraState& state, uint32_t s1, uint32_t s2) {
  uint32_t cong = 2 * s1 + 1;
  uint32_t shr = s2;
  for (uint32_t& word : state.table) {
    for (int bit = 0; bit < 32; ++bit) {
      cong *= 69069u;
      shr ^= shr >> 15;
      shr ^= shr << 17;
      word = (word >> 1) | ((cong ^ shr) & 0x80000000u);
    }
  }
  state.congruential = cong;
  state.borrow = 0;
  state.remaining = 0;
  state.position = 0;
}

constexpr UltraState MakeInitialisedUltra(uint32_t s1, uint32_t s2) {
  UltraState state;
  InitialiseUltra(state, s1, s2);
  return state;
}

// The built-in state the generator is reset to.
inline constexpr UltraState kUltraDefaultState = MakeInitialisedUltra(1234567, 7654321);

// A seed whose low or high half is 0 is first moved by 0x7FFFFFFF.
void SeedUltra(UltraState& state, int32_t seed);
void RefillUltra(UltraState& state);
uint32_t NextUltraWord(UltraState& state);
// A 63-bit uniform deviate in [0, 1) from two words.
void UltraUniform(UltraState& state, double* out);
// The congruential word shifted right by one: a non-negative number standing for the state.
uint32_t UltraStateWord(const UltraState& state);
void ResetUltra(UltraState& state);

}  // namespace korvel
