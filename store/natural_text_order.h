#pragma once
// The natural order of text items: letters compare without case, embedded numbers compare by
// value (a leading '-' makes them negative, leading zeros and fractions break ties), and a
// number comes before text.

#include <cstdint>
#include <span>

#include "foundation/counted_strings.h"

namespace korvel {

// True when a comes before b.
bool NaturalTextLess(std::span<const uint8_t> a, std::span<const uint8_t> b);
bool NaturalTextLess(const CountedString& a, const CountedString& b);

// Tied items for sorting and ranking: equal byte for byte with a-z folded to A-Z.
bool TextItemsTied(std::span<const uint8_t> a, std::span<const uint8_t> b);

}  // namespace korvel
