#pragma once
// Text blocks crossing to the platform code page and back. The code page is Windows-1252 on
// every machine (never the locale's, never UTF-8), reached through the built-in character
// maps, so the same Mac Roman bytes always give the same codes and back.

#include <cstdint>

#include "store/block_store.h"

namespace korvel {

enum class CharacterSetDirection : int32_t {
  MacRomanToPlatform = 0,
  PlatformToMacRoman = 1,
};

// Converts the block's first count bytes in place; false when the block cannot be locked or
// does not hold count bytes (712).
bool ConvertBlockCharacterSet(BlockId block, int32_t count, CharacterSetDirection direction);
// A new copy of the source in which every carriage return (13) becomes a line feed (10),
// converted from Mac Roman to the platform code page; nothing is handed out on failure.
bool TextBlockToPlatformCodes(BlockId* out, BlockId source);
// A new copy in which every line feed becomes a carriage return, converted from the
// platform code page to Mac Roman.
bool PlatformCodesToTextBlock(BlockId* out, BlockId source);

}  // namespace korvel
