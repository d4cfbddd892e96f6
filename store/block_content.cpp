/*
 * Reads, writes, copies and resizes the contents of blocks, with bounds checked before bytes are
 * touched. Typed and element calls turn an index into a byte offset, and most paths then run
 * through CheckRange, which wants a used block and a range inside it. The bytes are reached
 * through a LockedBlock opened for reading or writing. Sizes and offsets are worked out in 64 bits
 * before they are narrowed, and a bad range posts kInternalInconsistency and answers false.
 */
#include "store/block_content.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "foundation/error_state.h"

namespace korvel {

namespace {

// Held in 64 bits so that products can be compared with it before they are cast down; the largest
// size is 2147483647 bytes.
constexpr int64_t kMaxBlockBytes = std::numeric_limits<int32_t>::max();

// Answers false so that a caller can post the error and leave in one return statement.
bool BadRange() {
  PostError(kInternalInconsistency);
  return false;
}

// The block is in use and [offset, offset + count) lies inside it.
bool CheckRange(BlockId block, int64_t offset, int64_t count) {
  if (!CheckBlockId(block)) return false;
  const int64_t size = BlockSize(block);
  // The sum is 64 bits wide, so a large offset cannot wrap to a small one. An empty range at the
  // very end passes: in a block of 4 bytes, offset 4 with count 0 is accepted and with count 1
  // refused.
  if (offset < 0 || count < 0 || offset + count > size) return BadRange();
  return true;
}

bool ByteCount(int64_t count, int64_t elementSize, int32_t* bytes) {
  // For example 268435456 doubles would take 2147483648 bytes, one more than the limit, and are
  // refused.
  const int64_t product = count * elementSize;
  if (count < 0 || elementSize < 0 || product > kMaxBlockBytes) return BadRange();
  *bytes = static_cast<int32_t>(product);
  return true;
}

template <typename Value>
bool ReadElement(BlockId block, int32_t index, Value* out) {
  // A negative index gives a negative offset, which CheckRange refuses. Index 3 of a four-byte
  // value is offset 12 and needs a block of at least 16 bytes.
  const int64_t offset = static_cast<int64_t>(index) * static_cast<int64_t>(sizeof(Value));
  if (!CheckRange(block, offset, sizeof(Value))) return false;
  LockedBlock locked(block, LockedBlock::Access::Read);
  if (!locked.ok()) return false;
  // Copying bytes avoids any demand on the alignment of the block's data; the value keeps the byte
  // order it has in memory.
  std::memcpy(out, locked.bytes().data() + offset, sizeof(Value));
  return true;
}

template <typename Value>
bool WriteElement(BlockId block, int32_t index, Value value) {
  const int64_t offset = static_cast<int64_t>(index) * static_cast<int64_t>(sizeof(Value));
  if (!CheckRange(block, offset, sizeof(Value))) return false;
  LockedBlock locked(block, LockedBlock::Access::Write);
  if (!locked.ok()) return false;
  std::memcpy(locked.bytes().data() + offset, &value, sizeof(Value));
  return true;
}

bool CopyElements(BlockId destination, BlockId source, int32_t count, int64_t elementSize) {
  int32_t bytes = 0;
  // The order of the two blocks turns around here: this helper takes the destination first,
  // CopyBlockRange the source.
  return ByteCount(count, elementSize, &bytes) &&
         CopyBlockRange(source, destination, 0, 0, bytes);
}

bool NewBlockOfSize(int64_t count, int64_t elementSize, BlockId* out) {
  int32_t bytes = 0;
  if (count < 0 || elementSize < 0) return BadRange();
  // Too large a request counts as lack of memory, while a negative one is a caller's mistake;
  // ByteCount reports both as a bad range.
  if (count * elementSize > kMaxBlockBytes) {
    PostError(kOutOfMemory);
    return false;
  }
  bytes = static_cast<int32_t>(count * elementSize);
  return NewBlock(bytes, out);
}

}  // namespace

bool ReadBlockBytes(std::span<uint8_t> destination, BlockId block, int32_t offset,
                    int32_t count) {
  // A negative count passes this test and is refused by CheckRange.
  if (count > static_cast<int64_t>(destination.size())) return BadRange();
  if (!CheckRange(block, offset, count)) return false;
  LockedBlock locked(block, LockedBlock::Access::Read);
  if (!locked.ok()) return false;
  // The span may be empty and its pointer null, which memcpy does not allow even for zero bytes.
  if (count > 0) {
    std::memcpy(destination.data(), locked.bytes().data() + offset, static_cast<size_t>(count));
  }
  return true;
}

bool WriteBlockBytes(std::span<const uint8_t> source, BlockId block, int32_t offset,
                     int32_t count) {
  if (count > static_cast<int64_t>(source.size())) return BadRange();
  if (!CheckRange(block, offset, count)) return false;
  LockedBlock locked(block, LockedBlock::Access::Write);
  if (!locked.ok()) return false;
  if (count > 0) {
    // memmove also copes with a source that overlaps the bytes being written.
    std::memmove(locked.bytes().data() + offset, source.data(), static_cast<size_t>(count));
  }
  return true;
}

bool CopyBlockRange(BlockId source, BlockId destination, int32_t sourceOffset,
                    int32_t destinationOffset, int32_t count) {
  // Both ranges are checked before either block is locked, so a bad one leaves the destination as
  // it was.
  if (!CheckRange(source, sourceOffset, count) ||
      !CheckRange(destination, destinationOffset, count)) {
    return false;
  }
  LockedBlock from(source, LockedBlock::Access::Read);
  if (!from.ok()) return false;
  LockedBlock to(destination, LockedBlock::Access::Write);
  if (!to.ok()) return false;
  // Fetched after both locks; the two may be one block.
  if (count == 0) return true;
  std::memmove(to.bytes().data() + destinationOffset, from.bytes().data() + sourceOffset,
               static_cast<size_t>(count));
  return true;
}

bool ReadFileIntoBlock(FileHandle file, BlockId block, int32_t offset, int32_t count) {
  if (!CheckRange(block, offset, count)) return false;
  LockedBlock locked(block, LockedBlock::Access::Write);
  return locked.ok() &&
         ReadFileBytes(file, locked.bytes().subspan(static_cast<size_t>(offset),
                                                    static_cast<size_t>(count)));
}

bool ReadBlockPrefix(BlockId block, std::span<uint8_t> destination, int32_t count) {
  return ReadBlockBytes(destination, block, 0, count);
}

bool SetBlockBytes(BlockId block, std::span<const uint8_t> source, int32_t count) {
  // Checked before the resize, so that a bad count does not change the block. The source must not
  // be a view of this block's own bytes, because the resize may cut them off.
  if (count < 0 || count > static_cast<int64_t>(source.size())) return BadRange();
  return ResizeBlock(block, count) && WriteBlockBytes(source, block, 0, count);
}

bool ReadBlockPString(BlockId block, int32_t offset, int32_t length, CountedString* out) {
  // A longer text is cut to what a counted string can hold, without an error.
  const int32_t count = std::min(length, kCountedStringMaxLength);
  if (!ReadBlockBytes(std::span<uint8_t>(out->bytes).subspan(1), block, offset, count)) {
    return false;
  }
  // The length byte is written last, so a failed read leaves the old length in place.
  out->bytes[0] = static_cast<uint8_t>(count);
  return true;
}

bool ConcatBlocksInto(BlockId destination, BlockId first, BlockId second) {
  if (!CheckBlockId(destination) || !CheckBlockId(first) || !CheckBlockId(second)) return false;
  const int32_t firstSize = BlockSize(first);
  const int32_t secondSize = BlockSize(second);
  // The destination is not resized, and bytes past the joined part stay: 3 and 5 bytes into a
  // block of 10 leave the last 2 alone. The test also means that a destination which is one of the
  // inputs passes only when the other is empty.
  if (static_cast<int64_t>(firstSize) + secondSize > BlockSize(destination)) return BadRange();
  return CopyBlockRange(first, destination, 0, 0, firstSize) &&
         CopyBlockRange(second, destination, 0, firstSize, secondSize);
}

// Changes the length of the range at offset from oldLength to newLength and moves the bytes behind
// it to fit. On a failure it tries to bring back the old size and contents.
bool ResizeBlockRange(BlockId block, int32_t offset, int32_t oldLength, int32_t newLength) {
  if (!CheckBlockId(block)) return false;
  const int32_t size = BlockSize(block);
  const int64_t delta = static_cast<int64_t>(newLength) - oldLength;
  if (offset < 0 || oldLength < 0 || newLength < 0 ||
      static_cast<int64_t>(offset) + oldLength > size || size + delta > kMaxBlockBytes) {
    return BadRange();
  }
  const auto grown = static_cast<int32_t>(size + delta);
  if (delta > 0) {
    // Growing needs the room first. With size 10, offset 2 and lengths 3 to 5, the block becomes
    // 12 bytes and the tail moves from 5 to 7; the opened gap is not filled here.
    if (!ResizeBlock(block, grown)) return false;
    if (MoveBlockTailUp(block, offset + oldLength, offset + newLength, grown)) return true;
    ResizeBlock(block, size);
    return false;
  }
  if (delta == 0) return true;
  // The bytes that closing the gap overwrites are kept until the block has shrunk, so that
  // a failed shrink can put everything back.
  PlainBlock removed;
  const auto removedCount = static_cast<int32_t>(-delta);
  // Allocated before any byte moves, so running out of memory here leaves the block untouched.
  if (!AllocPointer(removedCount, &removed)) return false;
  LockedBlock locked(block, LockedBlock::Access::Write);
  if (!locked.ok()) return false;
  // With size 10, offset 2 and lengths 5 to 3, bytes 5 and 6 are saved, the tail 7 to 9 moves down
  // to 5, and the block then shrinks to 8.
  std::memcpy(removed.get(), locked.bytes().data() + offset + newLength,
              static_cast<size_t>(removedCount));
  ShiftMemHandleDown(locked.handle(), offset + newLength, offset + oldLength, size);
  if (ResizeBlock(block, grown)) return true;
  // The undo runs in reverse order: the tail goes back up first, and then the saved bytes fill the
  // gap it leaves.
  ShiftMemHandleUp(locked.handle(), offset + newLength, offset + oldLength, size);
  std::memcpy(MemHandleDataAt(locked.handle(), offset + newLength), removed.get(),
              static_cast<size_t>(removedCount));
  return false;
}

bool MoveBlockTailUp(BlockId block, int32_t from, int32_t to, int32_t end) {
  if (!CheckBlockId(block)) return false;
  if (end <= to) return true;
  // Here end is where the tail stops after the move, so the count is taken from to. From 5 to 7
  // with end 12 moves 5 bytes.
  const int64_t count = static_cast<int64_t>(end) - to;
  if (!CheckRange(block, from, count) || !CheckRange(block, to, count)) return false;
  LockedBlock locked(block, LockedBlock::Access::Write);
  return locked.ok() && ShiftMemHandleUp(locked.handle(), from, to, end);
}

bool MoveBlockTailDown(BlockId block, int32_t to, int32_t from, int32_t end) {
  if (!CheckBlockId(block)) return false;
  if (end <= from) return true;
  // Here end is where the tail stops before the move, so the count is taken from from. From 7 to 5
  // with end 10 moves 3 bytes.
  const int64_t count = static_cast<int64_t>(end) - from;
  if (!CheckRange(block, from, count) || !CheckRange(block, to, count)) return false;
  LockedBlock locked(block, LockedBlock::Access::Write);
  return locked.ok() && ShiftMemHandleDown(locked.handle(), to, from, end);
}

bool NewBlockOfBytes(int32_t count, BlockId* out) { return NewBlockOfSize(count, 1, out); }
bool NewBlockOfWords(int32_t count, BlockId* out) { return NewBlockOfSize(count, 2, out); }
bool NewBlockOfLongs(int32_t count, BlockId* out) { return NewBlockOfSize(count, 4, out); }
bool NewBlockOfDoubles(int32_t count, BlockId* out) { return NewBlockOfSize(count, 8, out); }
bool NewBlockOfElements(int32_t count, int32_t elementSize, BlockId* out) {
  return NewBlockOfSize(count, elementSize, out);
}

bool NewBlockFromBytes(std::span<const uint8_t> source, int32_t count, BlockId* out) {
  if (count < 0 || count > static_cast<int64_t>(source.size())) return BadRange();
  if (!NewBlock(count, out)) return false;
  // If the bytes cannot be written, the new block is freed again and the caller gets -1 instead of
  // a half-made block.
  if (WriteBlockBytes(source, *out, 0, count)) return true;
  FreeBlock(*out);
  *out = kNoBlock;
  return false;
}

// The block is exactly as long as the text, so its size takes the place of the length byte.
bool NewBlockFromPString(const CountedString& string, BlockId* out) {
  return NewBlockFromBytes(CountedText(string), CountedLength(string), out);
}

bool DuplicateBlock(BlockId block, BlockId* out) {
  *out = kNoBlock;
  // The id came by value, so setting *out to -1 above does not disturb it even when both are the
  // same variable.
  if (block == kNoBlock || !CheckBlockId(block)) return false;
  const int32_t size = BlockSize(block);
  BlockId copy = kNoBlock;
  if (!NewBlock(size, &copy)) return false;
  if (!CopyBlockRange(block, copy, 0, 0, size)) {
    FreeBlock(copy);
    return false;
  }
  *out = copy;
  return true;
}

bool DuplicateBlockInPlace(BlockId* variable) {
  if (*variable == kNoBlock) return false;
  // The result shows in the variable itself: the copy's id, or -1 on failure. The source block is
  // not freed in either case, so another holder has to keep its id.
  DuplicateBlock(*variable, variable);
  return *variable >= 0;
}

// The division drops a partial element at the end: 7 bytes count as 3 words, 1 long and no double.
int32_t BlockWordCount(BlockId block) { return BlockSize(block) / 2; }
int32_t BlockLongCount(BlockId block) { return BlockSize(block) / 4; }
int32_t BlockDoubleCount(BlockId block) { return BlockSize(block) / 8; }

int32_t BlockElementCount(BlockId block, int32_t elementSize) {
  // This also keeps a zero size out of the division below.
  if (elementSize <= 0) {
    BadRange();
    return 0;
  }
  return BlockSize(block) / elementSize;
}

bool ReadBlockByte(BlockId block, int32_t index, uint8_t* out) {
  return ReadElement(block, index, out);
}

bool ReadBlockByteSigned(BlockId block, int32_t index, int16_t* out) {
  // Reading into a signed byte extends the sign, so 0xFF comes out as -1 where ReadBlockByte gives
  // 255.
  int8_t byte = 0;
  if (!ReadElement(block, index, &byte)) return false;
  *out = byte;
  return true;
}

bool ReadBlockWord(BlockId block, int32_t index, uint16_t* out) {
  return ReadElement(block, index, out);
}
bool ReadBlockLong(BlockId block, int32_t index, int32_t* out) {
  return ReadElement(block, index, out);
}
bool ReadBlockDouble(BlockId block, int32_t index, double* out) {
  return ReadElement(block, index, out);
}

bool ReadBlockElement(BlockId block, int32_t index, std::span<uint8_t> out, int32_t elementSize) {
  if (elementSize < 0 || elementSize > static_cast<int64_t>(out.size())) return BadRange();
  const int64_t offset = static_cast<int64_t>(index) * elementSize;
  // The offset must fit 32 bits before the cast: index 1073741824 with elements of 4 bytes would
  // otherwise wrap round to offset 0.
  if (offset < std::numeric_limits<int32_t>::min() || offset > kMaxBlockBytes) return BadRange();
  return ReadBlockBytes(out, block, static_cast<int32_t>(offset), elementSize);
}

bool WriteBlockByte(BlockId block, int32_t index, int32_t value) {
  // Only the low byte is stored, without an error for larger values: 300 is written as 44.
  return WriteElement(block, index, static_cast<uint8_t>(value & 0xFF));
}
bool WriteBlockWord(BlockId block, int32_t index, int32_t value) {
  // Only the low 16 bits are stored, so 70000 is written as 4464.
  return WriteElement(block, index, static_cast<uint16_t>(value & 0xFFFF));
}
bool WriteBlockLong(BlockId block, int32_t index, int32_t value) {
  return WriteElement(block, index, value);
}
bool WriteBlockDouble(BlockId block, int32_t index, const double* value) {
  return WriteElement(block, index, *value);
}

bool WriteBlockElement(BlockId block, int32_t index, std::span<const uint8_t> source,
                       int32_t elementSize) {
  if (elementSize < 0 || elementSize > static_cast<int64_t>(source.size())) return BadRange();
  const int64_t offset = static_cast<int64_t>(index) * elementSize;
  // Refused before the cast, as in ReadBlockElement, so that a wrapped offset cannot overwrite the
  // start of the block.
  if (offset < std::numeric_limits<int32_t>::min() || offset > kMaxBlockBytes) return BadRange();
  return WriteBlockBytes(source, block, static_cast<int32_t>(offset), elementSize);
}

bool CopyBlockBytes(BlockId destination, BlockId source, int32_t count) {
  // In this family the count is in elements and the copy starts at the front of both blocks. The
  // destination must already be large enough, since nothing here resizes it.
  return CopyElements(destination, source, count, 1);
}
bool CopyBlockWords(BlockId destination, BlockId source, int32_t count) {
  return CopyElements(destination, source, count, 2);
}
bool CopyBlockLongs(BlockId destination, BlockId source, int32_t count) {
  return CopyElements(destination, source, count, 4);
}
bool CopyBlockDoubles(BlockId destination, BlockId source, int32_t count) {
  return CopyElements(destination, source, count, 8);
}

}  // namespace korvel
