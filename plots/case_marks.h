#pragma once
// The displays' own bits of their per-case words: bits 12-15 are rebuilt from an exclusion
// mask each time a display computes, so that drawing knows the excluded cases.

#include <cstdint>

#include "store/block_store.h"

namespace korvel {

inline constexpr uint16_t kCaseDisplayBits = 0xF000;
inline constexpr uint16_t kCaseExcludedBit = 0x8000;

// Clears bits 12-15 of the first count words, then sets bit 15 where the case's byte is not
// 0. False, nothing changed, when either block holds fewer than count elements.
bool MarkCasesFromBytes(BlockId words, BlockId bytes, int32_t count);

}  // namespace korvel
