#pragma once
// Sort keys of the natural text order. An item's key is built once: its text runs with a-z
// folded to A-Z, its numbers as the order reads them (sign, digit count, digits, fraction,
// leading zeros), each part encoded so that comparing two keys byte by byte, a key that is
// a proper prefix of another coming first, gives NaturalTextLess, and two keys are equal
// exactly when the items are tied (equal byte for byte with a-z folded to A-Z).

#include <cstdint>
#include <span>

namespace korvel {

// The length of the item's key.
int64_t NaturalTextKeyLength(std::span<const uint8_t> item);
// Writes the item's key; out holds NaturalTextKeyLength(item) bytes.
void WriteNaturalTextKey(std::span<const uint8_t> item, uint8_t* out);
// Negative, zero or positive as a comes before, is tied with or comes after b.
int CompareNaturalTextKeys(std::span<const uint8_t> a, std::span<const uint8_t> b);

}  // namespace korvel
