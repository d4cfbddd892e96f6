#pragma once
// Samples of a relation's cases: what the sampling dialog asks for, and the 0-based case
// indices of one sample, random (with or without replacement) or systematic.

#include <cstdint>

#include "foundation/error_state.h"
#include "store/block_store.h"

namespace korvel {

inline constexpr ErrorCode kTooManySampleCasesError = 714;

struct SamplingRequest {
  uint8_t random = 1;  // 1 random, 0 systematic
  uint8_t withReplacement = 0;  // random samples only
  double percent = 10.0;  // of the cases, random samples
  int32_t startCase = 1;  // 1-based, systematic samples
  int32_t period = 2;     // every period-th case, systematic samples
  int32_t sampleCount = 1;
  uint8_t makeIndices = 1;  // also make "Sample Indices" variables
};

// k of a random sample of n cases: trunc(percent% of n), at least 1, in 64 bits (any
// positive percent is allowed with replacement).
int64_t RandomSampleSize(double percent, int32_t n);
// m of a systematic sample of n cases: (period - start + n) / period with the period at
// least 1 and the start at most n, in 64 bits.
int64_t SystematicSampleSize(int32_t startCase, int32_t period, int32_t n);

// A new block of the 32-bit 0-based indices of one sample of n cases and their count. A
// random sample without replacement gives them in increasing order; with replacement, in
// draw order. False with nothing made: for n below 1 (nothing posted), for a sample of more
// than 2147483647 cases (714), for a generator kind that draws nothing or a deviate outside
// [0, 1) (712), and on an error or cancel pending while drawing.
bool DrawSampleIndices(const SamplingRequest& request, int32_t n, int32_t* count,
                       BlockId* indices);

}  // namespace korvel
