#pragma once
// The Mother of All generators: two multiply-with-carry generators of order 8 on 16-bit
// values, combined into one 32-bit seed word per draw.

#include <array>
#include <cstdint>

namespace korvel {

inline constexpr int kMotherWords = 10;

struct MotherState {
  // Element 0 is the carry, 1-9 the last values; the sums read them as signed 16-bit values.
  std::array<uint16_t, kMotherWords> first{};
  std::array<uint16_t, kMotherWords> second{};
  bool start = false;  // the next draw fills both arrays from its seed word first
};

// One draw: the new seed word replaces *seedWord and the deviate, that word over
// 4294967295, goes to *out.
void MotherUniform(MotherState& state, uint32_t* seedWord, double* out);
// Sets the start flag and draws once with the seed as seed word.
void SeedMother(MotherState& state, int32_t seed);
void RestartMother(MotherState& state);

}  // namespace korvel
