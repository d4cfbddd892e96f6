#pragma once
// The older single-block text format, converted when a datafile is loaded: each item a
// counted string (length byte, then text), the end offsets counting those bytes, and a
// 48-byte trailer at the end of the character block.

#include <cstdint>
#include <span>

#include "store/text_vectors.h"

namespace korvel {

inline constexpr int32_t kOldTextTrailerBytes = 48;
inline constexpr uint32_t kOldTextSignature = 0x54455854;  // "TXET" in file order

bool IsOldTextBlock(std::span<const uint8_t> data);
// Converts a vector whose character block is in the old format. A vector in the current
// format is left as it is, once its end offsets are proved ascending and inside the block;
// so every text vector read from a file passes through here before use.
bool ConvertOldTextVector(TextVector* vector);
// The conversion on locked data: the length bytes dropped, the end offsets made to count the
// text alone, newTotal the characters left. Fails (posting 712, changing nothing) unless the
// end offsets rise strictly from 0 inside the characters and each length byte agrees with
// its item's size.
bool ConvertOldTextLengths(int32_t count, std::span<int32_t> ends, std::span<uint8_t> characters,
                           int32_t* newTotal);

}  // namespace korvel
