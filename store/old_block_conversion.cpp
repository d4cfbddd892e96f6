/*
 * Re-encodes a block from an older datafile through the id that names it. The two version-aware
 * entry points choose a form from the file's version and, for reals, the block's size, and
 * ConvertOldBlock carries it out. Swapping and widening work on the block itself, while extended
 * reals move to a new block, so the caller must store the id back after each call.
 */
#include "store/old_block_conversion.h"

#include <cstring>

#include "foundation/byte_moves.h"
#include "numeric/special_values.h"
#include "store/block_content.h"
#include "store/block_store.h"

namespace korvel {

namespace {

constexpr int32_t kFirstVersionWithLongs = 24;
constexpr int32_t kFirstVersionWithDoubleBlocks = 36;
constexpr int32_t kDoubleBytes = 8;
constexpr auto kExtendedBytes = static_cast<int32_t>(kExtendedRealBytes);

// Reverses each value of 2 or 4 bytes; any other width is handled as 8. The count rounds down, so
// 10 bytes at width 4 are 2 values.
bool SwapInPlace(BlockId block, int32_t width) {
  LockedBlock locked(block, LockedBlock::Access::Write);
  if (!locked.ok()) return false;
  const std::span<uint8_t> bytes = locked.bytes();
  const auto n = static_cast<int32_t>(bytes.size()) / width;
  if (width == 2) return SwapWordBytes(bytes, n);
  if (width == 4) return SwapLongBytes(bytes, n);
  ReverseDoubleByteOrder(bytes.data(), n);
  return true;
}

// The order matters: bytes are swapped while the values are still 16 bits wide, then the block
// grows, then the values are spread out. Foreign bytes FF FE 01 2C become the words -2 and 300,
// and then the same two values in 8 bytes.
bool Widen(BlockId block, bool foreign) {
  const int32_t words = BlockSize(block) / 2;
  if (foreign && !SwapInPlace(block, 2)) return false;
  if (!ResizeBlock(block, words * 4)) return false;
  // Locked only after the resize, so that the pointer and length are those of the grown block.
  LockedBlock locked(block, LockedBlock::Access::Write);
  if (!locked.ok()) return false;
  uint8_t* bytes = locked.bytes().data();
  // From the top down, so that no value is overwritten before it is read.
  for (int32_t i = words; i-- > 0;) {
    int16_t word = 0;
    std::memcpy(&word, bytes + 2 * i, 2);
    // Going through a signed 16-bit value extends the sign: 0xFFFE becomes -2, not 65534.
    const int32_t value = word;
    std::memcpy(bytes + 4 * i, &value, 4);
  }
  return true;
}

bool FromExtended(BlockId* block, int32_t count) {
  // Compared in 64 bits so that a large count from a file cannot overflow the product. Two reals
  // need exactly 20 bytes.
  if (count < 0 || int64_t{BlockSize(*block)} != int64_t{count} * kExtendedBytes) {
    *block = kNoBlock;
    return false;
  }
  BlockId doubles = kNoBlock;
  if (!NewBlockOfDoubles(count, &doubles)) {
    *block = kNoBlock;
    return false;
  }
  {
    LockedBlock from(*block, LockedBlock::Access::Read);
    LockedBlock to(doubles, LockedBlock::Access::Write);
    if (!from.ok() || !to.ok()) {
      FreeBlock(doubles);
      *block = kNoBlock;
      return false;
    }
    ExtendedRealsToDoubles(reinterpret_cast<double*>(to.bytes().data()), from.bytes().data(),
                           count);
  }
  // The old block is given up only once its values are in the new one; on the failures above it
  // stays in the store.
  FreeBlock(*block);
  *block = doubles;
  return true;
}

}  // namespace

bool ConvertOldBlock(BlockId* block, OldBlockForm form, bool foreign, int32_t count) {
  if (!HoldsBlock(*block)) return false;
  // For words, longs and doubles a file of this platform needs no work and counts as converted.
  // Extended reals do not look at the foreign flag.
  switch (form) {
    case OldBlockForm::Words:
      return !foreign || SwapInPlace(*block, 2);
    case OldBlockForm::Longs:
      return !foreign || SwapInPlace(*block, 4);
    case OldBlockForm::WidenedWords:
      return Widen(*block, foreign);
    case OldBlockForm::Doubles:
      return !foreign || SwapInPlace(*block, kDoubleBytes);
    case OldBlockForm::ExtendedReals:
      return FromExtended(block, count);
  }
  return false;
}

bool ConvertOldIntegerBlock(BlockId* block, int32_t version, bool foreign) {
  return ConvertOldBlock(block,
                         version < kFirstVersionWithLongs ? OldBlockForm::WidenedWords
                                                          : OldBlockForm::Longs,
                         foreign);
}

bool ConvertOldRealBlock(BlockId* block, int32_t count, int32_t version, bool foreign) {
  if (!HoldsBlock(*block)) return false;
  if (version >= kFirstVersionWithDoubleBlocks) {
    return ConvertOldBlock(block, OldBlockForm::Doubles, foreign);
  }
  // Below version 36 the size tells the two encodings apart: with a count of 4, 40 bytes are
  // extended reals and 32 are doubles. With a count of 0 both products are 0 and the extended form
  // is taken.
  const int64_t size = BlockSize(*block);
  if (count >= 0 && size == int64_t{count} * kExtendedBytes) {
    return ConvertOldBlock(block, OldBlockForm::ExtendedReals, foreign, count);
  }
  if (count >= 0 && size == int64_t{count} * kDoubleBytes) {
    return ConvertOldBlock(block, OldBlockForm::Doubles, foreign);
  }
  *block = kNoBlock;
  return false;
}

}  // namespace korvel
