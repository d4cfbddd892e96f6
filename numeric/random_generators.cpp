/*
 * Keeps one process-wide state holding all three generators and sends each seed, reset or draw to
 * the one whose kind is in force. The kind is read from the preferences only when seeding or
 * resetting, so a changed preference does not affect draws until then. Nothing here locks the
 * state.
 */
#include "numeric/random_generators.h"

#include <cmath>

#include "foundation/clamps.h"
#include "foundation/preferences_store.h"

namespace korvel {

namespace {

constexpr double kMultiplier = 16807.0;
constexpr double kModulus = 2147483647.0;
constexpr double kInverseModulus = 4.656612875245797e-10;

RandomGeneratorState state;

void ReadGeneratorKind() {
  state.kind = static_cast<RandomGeneratorKind>(GetWordPreference(kGeneratorKindPreference));
}

double NextCongruential() {
  const double t = state.congruentialSeed * kMultiplier;
  // Takes t modulo 2147483647 in doubles; for whole seeds below the modulus the product stays
  // under 2^46 and is exact. Seed 282475249 gives a quotient of 2210 and leaves 1622650073.
  state.congruentialSeed = t - std::floor(t * kInverseModulus) * kModulus;
  return state.congruentialSeed * 0x1p-31;
}

}  // namespace

const RandomGeneratorState& GetRandomGeneratorState() { return state; }

void ResetRandomGeneratorState() { state = RandomGeneratorState{}; }

bool RandomGeneratorKindValid() {
  return state.kind == kLinearCongruentialGenerator || state.kind == kUltraGenerator ||
         state.kind == kMotherGenerator;
}

void SetRandomSeed(const double* seed) {
  // Checked before the kind is read, so a refused seed does not switch generators either.
  if (!std::isfinite(*seed)) return;
  ReadGeneratorKind();
  switch (state.kind) {
    case kLinearCongruentialGenerator: state.congruentialSeed = *seed; break;
    case kUltraGenerator: SeedUltra(state.ultra, SaturatingToInt32(*seed)); break;
    case kMotherGenerator: SeedMother(state.mother, SaturatingToInt32(*seed)); break;
    default: break;
  }
}

void GetRandomSeed(double* out) {
  switch (state.kind) {
    case kLinearCongruentialGenerator: *out = state.congruentialSeed; break;
    case kUltraGenerator: *out = UltraStateWord(state.ultra); break;
    case kMotherGenerator: {
      uint32_t seedWord = 0;
      double discarded = 0.0;
      MotherUniform(state.mother, &seedWord, &discarded);
      *out = seedWord;
      break;
    }
    default: break;
  }
}

// The congruential seed is left as it is; only SetRandomSeed or a full state reset replaces it.
void ResetRandomGenerator() {
  ReadGeneratorKind();
  ResetUltra(state.ultra);
  RestartMother(state.mother);
}

void UniformDeviate(double* out) {
  switch (state.kind) {
    case kLinearCongruentialGenerator: *out = NextCongruential(); break;
    case kUltraGenerator: UltraUniform(state.ultra, out); break;
    case kMotherGenerator: {
      // A scratch seed word that only receives the new value.
      uint32_t seedWord = 0;
      MotherUniform(state.mother, &seedWord, out);
      break;
    }
    default: break;
  }
}

}  // namespace korvel
