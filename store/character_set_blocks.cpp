/*
 * Converts text between Mac Roman and the platform codes, in place or into a fresh block. The two
 * copying functions differ only in what they hand to ConvertedCopy, which duplicates the source,
 * exchanges the line-end byte and lets ConvertBlockCharacterSet do the rest on the copy.
 */
#include "store/character_set_blocks.h"

#include <algorithm>

#include "foundation/character_maps.h"
#include "foundation/error_state.h"
#include "store/block_content.h"
#include "store/block_views.h"

namespace korvel {

namespace {

constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kReturn = 13;

// A duplicate of the source with one line end exchanged for the other, then converted.
bool ConvertedCopy(BlockId* out, BlockId source, uint8_t from, uint8_t to,
                   CharacterSetDirection direction) {
  OwnedBlock copy;
  if (!DuplicateBlock(source, copy.out())) return false;
  {
    // The lock is confined to this scope because ConvertBlockCharacterSet takes its own write lock
    // on the same block.
    LockedBlock locked(copy.id(), LockedBlock::Access::Write);
    if (!locked.ok()) return false;
    // Bytes already equal to the target stay, so 13 and 10 both end as 10 and the way back makes
    // both 13.
    std::ranges::replace(locked.bytes(), from, to);
  }
  if (!ConvertBlockCharacterSet(copy.id(), BlockSize(copy.id()), direction)) return false;
  *out = copy.Release();
  return true;
}

}  // namespace

bool ConvertBlockCharacterSet(BlockId block, int32_t count, CharacterSetDirection direction) {
  LockedBlock locked(block, LockedBlock::Access::Write);
  if (!locked.ok()) return false;
  if (count < 0 || static_cast<size_t>(count) > locked.bytes().size()) {
    return RefuseBadArgument();
  }
  const std::span<uint8_t> text = locked.bytes().first(static_cast<size_t>(count));
  switch (direction) {
    case CharacterSetDirection::MacRomanToPlatform:
      MacRomanToWindows(text);
      return true;
    case CharacterSetDirection::PlatformToMacRoman:
      WindowsToMacRoman(text);
      return true;
  }
  // Reached only by a value cast from outside the enum.
  return RefuseBadArgument();
}

bool TextBlockToPlatformCodes(BlockId* out, BlockId source) {
  return ConvertedCopy(out, source, kReturn, kLineFeed, CharacterSetDirection::MacRomanToPlatform);
}

bool PlatformCodesToTextBlock(BlockId* out, BlockId source) {
  return ConvertedCopy(out, source, kLineFeed, kReturn, CharacterSetDirection::PlatformToMacRoman);
}

}  // namespace korvel
