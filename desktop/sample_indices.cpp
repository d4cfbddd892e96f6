#include "desktop/sample_indices.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "desktop/random_data.h"
#include "foundation/clamps.h"
#include "foundation/error_state.h"
#include "numeric/random_generators.h"
#include "store/block_content.h"
#include "store/block_views.h"

namespace korvel {

namespace {

// Draws between polls for events: often enough for a cancel to be felt at once, rarely
// enough that the poll costs nothing beside the draws.
constexpr int64_t kDrawsPerPoll = 4096;
// Without replacement at most half the cases are drawn, so a sound generator misses a
// clear bit with odds of one half at worst: this many misses in a row means a generator
// stuck on one deviate, which would otherwise draw for ever.
constexpr int32_t kMissesOfAStuckGenerator = 1000;

// The deviate's case, or false with 712 for a deviate outside [0, 1).
bool CaseOfDeviate(double u, int32_t n, int32_t* index) {
  const double x = static_cast<double>(n) * u;
  if (!(x >= 0.0 && x < static_cast<double>(n))) return RefuseBadArgument();
  *index = static_cast<int32_t>(x);
  return true;
}

// Polls on every kDrawsPerPoll-th draw; true when an error or cancel is pending.
bool StopDrawing(int64_t draws) {
  return draws % kDrawsPerPoll == 0 && PollErrorPending();
}

// A new block of count indices, written while locked.
template <typename Fill>
bool NewIndexBlock(int32_t count, Fill fill, BlockId* out) {
  OwnedBlock block;
  if (!NewBlockOfLongs(count, block.out())) return false;
  {
    LockedBlock locked(block.id(), LockedBlock::Access::Write);
    if (!locked.ok()) return false;
    if (!fill(ElementsOf<int32_t>(locked.bytes()).first(static_cast<size_t>(count)))) {
      return false;
    }
  }
  *out = block.Release();
  return true;
}

bool DrawWithReplacement(int32_t n, int32_t k, BlockId* out) {
  return NewIndexBlock(
      k,
      [n](std::span<int32_t> slots) {
        for (size_t i = 0; i < slots.size(); ++i) {
          double u = 0.0;
          UniformDeviate(&u);
          if (!CaseOfDeviate(u, n, &slots[i])) return false;
          if (StopDrawing(static_cast<int64_t>(i) + 1)) return false;
        }
        return true;
      },
      out);
}

// k different cases in increasing order: the smaller of k and n - k drawn as bits, then the
// set bits (or the clear ones) taken by one scan.
bool DrawWithoutReplacement(int32_t n, int32_t k, BlockId* out) {
  const int32_t drawn = k > n / 2 ? n - k : k;
  const size_t wordCount = (static_cast<size_t>(n) + 63) / 64;
  std::vector<uint64_t> bits(wordCount, 0);
  int64_t draws = 0;
  int32_t misses = 0;
  for (int32_t set = 0; set < drawn;) {
    double u = 0.0;
    UniformDeviate(&u);
    int32_t index = 0;
    if (!CaseOfDeviate(u, n, &index)) return false;
    if (StopDrawing(++draws)) return false;
    uint64_t& word = bits[static_cast<size_t>(index) >> 6];
    const uint64_t bit = uint64_t{1} << (index & 63);
    if ((word & bit) != 0) {
      if (++misses == kMissesOfAStuckGenerator) return RefuseBadArgument();
      continue;
    }
    word |= bit;
    misses = 0;
    ++set;
  }
  const bool takeSet = drawn == k;
  // The last word's bits past n are never cases.
  const uint64_t lastMask =
      n % 64 == 0 ? ~uint64_t{0} : (uint64_t{1} << (n % 64)) - 1;
  return NewIndexBlock(
      k,
      [&](std::span<int32_t> slots) {
        size_t at = 0;
        for (size_t w = 0; w < wordCount; ++w) {
          uint64_t word = takeSet ? bits[w] : ~bits[w];
          if (w + 1 == wordCount) word &= lastMask;
          const auto base = static_cast<int32_t>(w * 64);
          while (word != 0) {
            slots[at++] = base + std::countr_zero(word);
            word &= word - 1;
          }
        }
        return at == slots.size();
      },
      out);
}

bool DrawSystematic(int32_t n, int32_t startCase, int32_t period, int32_t m, BlockId* out) {
  return NewIndexBlock(
      m,
      [&](std::span<int32_t> slots) {
        int64_t index = static_cast<int64_t>(std::clamp(startCase, 1, n)) - 1;
        const int64_t step = std::max(period, 1);
        for (int32_t& slot : slots) {
          slot = static_cast<int32_t>(index);
          index += step;
        }
        return true;
      },
      out);
}

}  // namespace

int64_t RandomSampleSize(double percent, int32_t n) {
  return std::max<int64_t>(1, SaturatingToInt64(percent * 0.01 * static_cast<double>(n)));
}

int64_t SystematicSampleSize(int32_t startCase, int32_t period, int32_t n) {
  const int64_t step = std::max(period, 1);
  const int64_t start = std::clamp(startCase, 1, std::max(n, 1));
  return (step - start + n) / step;
}

bool DrawSampleIndices(const SamplingRequest& request, int32_t n, int32_t* count,
                       BlockId* indices) {
  *count = 0;
  *indices = kNoBlock;
  if (n < 1) return false;
  int64_t size = 0;
  if (request.random != 0) {
    EnsureRandomSeeded();
    if (!RandomGeneratorKindValid()) return RefuseBadArgument();
    size = RandomSampleSize(request.percent, n);
    // Without replacement a case is drawn at most once.
    if (request.withReplacement == 0) size = std::min<int64_t>(size, n);
  } else {
    size = SystematicSampleSize(request.startCase, request.period, n);
  }
  if (size > INT32_MAX) {
    PostError(kTooManySampleCasesError);
    return false;
  }
  const auto k = static_cast<int32_t>(size);
  bool drawn = false;
  if (request.random == 0) {
    drawn = DrawSystematic(n, request.startCase, request.period, k, indices);
  } else if (request.withReplacement != 0) {
    drawn = DrawWithReplacement(n, k, indices);
  } else {
    drawn = DrawWithoutReplacement(n, k, indices);
  }
  if (!drawn) return false;
  *count = k;
  return true;
}

}  // namespace korvel
