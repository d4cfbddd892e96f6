#pragma once
// The program's one random-number state: the generator chosen in the preferences (word
// preference 5) and the states of all three, seeded, reset and drawn from here.

#include <cstdint>

#include "numeric/mother_generator.h"
#include "numeric/ultra_generator.h"

namespace korvel {

using RandomGeneratorKind = int16_t;

inline constexpr RandomGeneratorKind kLinearCongruentialGenerator = 0;
inline constexpr RandomGeneratorKind kUltraGenerator = 1;
inline constexpr RandomGeneratorKind kMotherGenerator = 2;
inline constexpr int16_t kGeneratorKindPreference = 5;

struct RandomGeneratorState {
  RandomGeneratorKind kind = kLinearCongruentialGenerator;
  double congruentialSeed = 0.0;
  UltraState ultra;
  MotherState mother;
};

const RandomGeneratorState& GetRandomGeneratorState();
// Start-up state: everything zero.
void ResetRandomGeneratorState();

// Reads the kind from the preferences, then seeds that generator: kind 0 keeps the double
// as it is, kinds 1 and 2 take it truncated to a 32-bit integer. A non-finite seed is
// refused and changes nothing.
void SetRandomSeed(const double* seed);
// A number standing for the current state; for kind 2 this draws once.
void GetRandomSeed(double* out);
// Reads the kind, restores ULTRA's built-in state and makes the next Mother draw start anew.
void ResetRandomGenerator();
// The next uniform deviate. A kind outside 0-2 leaves *out as it was.
void UniformDeviate(double* out);
// Whether the kind in force draws at all.
bool RandomGeneratorKindValid();

}  // namespace korvel
