#pragma once
// The natural order of text items: letters compare without case, embedded numbers compare by
// value (a leading '-' makes them negative, leading zeros and fractions break ties), and a
// number comes before text.

#include <cstdint>
#include <span>

#include "foundation/counted_strings.h"

namespace korvel {

// The bytes the order treats apart: a digit or '-' starts a number, and a-z fold to A-Z.
inline bool IsNaturalDigit(uint8_t byte) { return byte >= '0' && byte <= '9'; }
inline bool IsNaturalNumberStart(uint8_t byte) { return IsNaturalDigit(byte) || byte == '-'; }
inline uint8_t FoldNaturalCase(uint8_t byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<uint8_t>(byte - ('a' - 'A')) : byte;
}

// True when a comes before b.
bool NaturalTextLess(std::span<const uint8_t> a, std::span<const uint8_t> b);
bool NaturalTextLess(const CountedString& a, const CountedString& b);

// Tied items for sorting and ranking: equal byte for byte with a-z folded to A-Z.
bool TextItemsTied(std::span<const uint8_t> a, std::span<const uint8_t> b);

}  // namespace korvel
