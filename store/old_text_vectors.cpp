/*
 * Turns text vectors of the older format into the current one, in place. ConvertOldTextVector
 * recognises the old format by its trailer, has ConvertOldTextLengths check and compact the items,
 * and then cuts the block to the remaining text. A vector without such a trailer only has its
 * offsets checked. Each lock is confined to a scope that ends before the block is resized.
 */
#include "store/old_text_vectors.h"

#include <cstring>

#include "numeric/text_kernels.h"
#include "store/block_views.h"

namespace korvel {

namespace {

// Builds the value from the highest byte down, so the trailer is read as little-endian whatever
// the platform: bytes 54 58 45 54 give 0x54455854.
uint32_t TrailerWord(std::span<const uint8_t> trailer, size_t word) {
  uint32_t value = 0;
  for (size_t k = 4; k-- > 0;) value = (value << 8) | trailer[word * 4 + k];
  return value;
}

}  // namespace

// The signature alone is not enough; the sizes in the trailer must fit the block too. For a block
// of 100 bytes, word 4 must be 52, word 9 must be 48 and word 11 must be 100.
bool IsOldTextBlock(std::span<const uint8_t> data) {
  if (data.size() < static_cast<size_t>(kOldTextTrailerBytes)) return false;
  const auto size = static_cast<uint32_t>(data.size());
  const std::span<const uint8_t> trailer = data.last(static_cast<size_t>(kOldTextTrailerBytes));
  return TrailerWord(trailer, 1) == kOldTextSignature && TrailerWord(trailer, 3) == 0 &&
         TrailerWord(trailer, 4) == size - static_cast<uint32_t>(kOldTextTrailerBytes) &&
         TrailerWord(trailer, 8) == 0 &&
         TrailerWord(trailer, 9) == static_cast<uint32_t>(kOldTextTrailerBytes) &&
         TrailerWord(trailer, 10) == 0 && TrailerWord(trailer, 11) == size;
}

// For the items "ab" and "c" the characters are 2 a b 1 c and the ends 3 and 5. They become abc
// with ends 2 and 3, and newTotal is 3.
bool ConvertOldTextLengths(int32_t count, std::span<int32_t> ends, std::span<uint8_t> characters,
                           int32_t* newTotal) {
  if (count < 0 || static_cast<size_t>(count) > ends.size()) return RefuseBadArgument();
  // All items are checked before anything is written, so a refusal leaves the data unchanged. An
  // empty item still takes one byte, a length of 0.
  int32_t previous = 0;
  for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
    const int32_t end = ends[i];
    // Every old item holds at least its length byte, and the length byte tells the rest.
    if (end <= previous || static_cast<size_t>(end) > characters.size() ||
        characters[static_cast<size_t>(previous)] != end - previous - 1) {
      return RefuseBadArgument();
    }
    previous = end;
  }
  PlainBlock lengths;
  // Allocated before the length bytes are stripped, so that a failure here also changes nothing.
  if (!AllocPointer(count * static_cast<int32_t>(sizeof(int32_t)), &lengths)) return false;
  auto* itemLengths = reinterpret_cast<int32_t*>(lengths.get());
  StripLengthBytes(characters.data(), itemLengths, count);
  int32_t total = 0;
  for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
    total += itemLengths[i];
    ends[i] = total;
  }
  *newTotal = total;
  return true;
}

bool ConvertOldTextVector(TextVector* vector) {
  int32_t total = 0;
  {
    LockedBlock text(vector->characters, LockedBlock::Access::Read);
    if (!text.ok()) return false;
    if (!IsOldTextBlock(text.bytes())) return CheckTextVector(*vector);
  }
  // Taken before the cut, because the trailer's place is worked out from it if the cut fails.
  const int32_t blockSize = BlockSize(vector->characters);
  if (vector->count < 0 ||
      static_cast<int64_t>(BlockSize(vector->endOffsets)) != 4 * static_cast<int64_t>(vector->count)) {
    return RefuseBadArgument();
  }
  {
    LockedBlock text(vector->characters, LockedBlock::Access::Write);
    LockedBlock offsets(vector->endOffsets, LockedBlock::Access::Write);
    if (!text.ok() || !offsets.ok()) return false;
    std::span<int32_t> ends = ElementsOf<int32_t>(offsets.bytes());
    if (vector->count > 0 && ends[static_cast<size_t>(vector->count - 1)] > blockSize) {
      return RefuseBadArgument();
    }
    if (!ConvertOldTextLengths(vector->count, ends, text.bytes(), &total)) return false;
  }
  // The trailer goes with the cut. Should the cut fail, the trailer stays as excess past the
  // text, its signature wiped so that the block is never converted twice.
  if (ResizeBlock(vector->characters, total)) return true;
  LockedBlock text(vector->characters, LockedBlock::Access::Write);
  if (text.ok()) {
    // Byte 4 of the trailer is word 1, the signature; in a block of 100 bytes that is bytes 56 to
    // 59. The offsets already count the bare text, so a later call must take the block for the
    // current format.
    std::memset(text.bytes().data() + blockSize - kOldTextTrailerBytes + 4, 0, 4);
  }
  return false;
}

}  // namespace korvel
