/*
 * Rebuilds the top four bits of a block of per-case words from a byte mask, checking sizes and
 * locks before the first write so that a refused call leaves the words as they were.
 */
#include "plots/case_marks.h"

#include <span>

#include "store/block_views.h"

namespace korvel {

bool MarkCasesFromBytes(BlockId words, BlockId bytes, int32_t count) {
  if (count < 0) return false;
  // Zero cases succeed before the blocks are looked at, so neither id has to hold a block then.
  if (count == 0) return true;
  if (!HoldsBlock(words) || !HoldsBlock(bytes) || BlockSize(words) / 2 < count ||
      BlockSize(bytes) < count) {
    return false;
  }
  LockedBlock wordLock(words, LockedBlock::Access::Write);
  LockedBlock byteLock(bytes, LockedBlock::Access::Read);
  if (!wordLock.ok() || !byteLock.ok()) return false;
  const std::span<uint16_t> w = ElementsOf<uint16_t>(wordLock.bytes());
  const std::span<uint8_t> b = byteLock.bytes();
  for (int32_t i = 0; i < count; ++i) {
    // The low twelve bits survive: 0x9005 becomes 0x8005 for byte 1 and 0x0005 for byte 0.
    const uint16_t kept = w[static_cast<size_t>(i)] & static_cast<uint16_t>(~kCaseDisplayBits);
    w[static_cast<size_t>(i)] =
        b[static_cast<size_t>(i)] != 0 ? static_cast<uint16_t>(kept | kCaseExcludedBit) : kept;
  }
  return true;
}

}  // namespace korvel
