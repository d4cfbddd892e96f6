#pragma once
// The bytes of a block by offset and by typed element index, copies between blocks, gaps
// opened and closed inside a block, duplicates and blocks made from given bytes. Each call
// takes its own lock for the call: reads a read lock, writes a write lock, so the first
// write drops the block's disk copy.
//
// Offsets and counts often come from stored records: a range outside the block fails with
// error 712 before anything is locked or moved. A ranged edit either completes or leaves
// the block as it was.

#include <cstdint>
#include <span>

#include "foundation/counted_strings.h"
#include "foundation/file_system.h"
#include "store/block_store.h"

namespace korvel {

bool ReadBlockBytes(std::span<uint8_t> destination, BlockId block, int32_t offset, int32_t count);
bool WriteBlockBytes(std::span<const uint8_t> source, BlockId block, int32_t offset,
                     int32_t count);
bool CopyBlockRange(BlockId source, BlockId destination, int32_t sourceOffset,
                    int32_t destinationOffset, int32_t count);
// One read of count bytes from the file's position into the block at offset; a short read
// fails.
bool ReadFileIntoBlock(FileHandle file, BlockId block, int32_t offset, int32_t count);
bool ReadBlockPrefix(BlockId block, std::span<uint8_t> destination, int32_t count);
// Resizes the block to count, then writes the count bytes at offset 0.
bool SetBlockBytes(BlockId block, std::span<const uint8_t> source, int32_t count);
// min(length, 255) bytes at offset become the string.
bool ReadBlockPString(BlockId block, int32_t offset, int32_t length, CountedString* out);
// All of first, then all of second, from offset 0 of a destination at least that large.
bool ConcatBlocksInto(BlockId destination, BlockId first, BlockId second);
// [offset, offset + oldLength) becomes a range of newLength bytes; the tail moves. A widened
// range keeps whatever bytes were there.
bool ResizeBlockRange(BlockId block, int32_t offset, int32_t oldLength, int32_t newLength);
// When end > to: the bytes [from, from + end - to) move up to start at to.
bool MoveBlockTailUp(BlockId block, int32_t from, int32_t to, int32_t end);
// When end > from: the bytes [from, end) move down to start at to.
bool MoveBlockTailDown(BlockId block, int32_t to, int32_t from, int32_t end);

bool NewBlockOfBytes(int32_t count, BlockId* out);
bool NewBlockOfWords(int32_t count, BlockId* out);
bool NewBlockOfLongs(int32_t count, BlockId* out);
bool NewBlockOfDoubles(int32_t count, BlockId* out);
bool NewBlockOfElements(int32_t count, int32_t elementSize, BlockId* out);
bool NewBlockFromBytes(std::span<const uint8_t> source, int32_t count, BlockId* out);
bool NewBlockFromPString(const CountedString& string, BlockId* out);
// -1 and false on failure, or without an error when the block is -1.
bool DuplicateBlock(BlockId block, BlockId* out);
// Replaces the id by a duplicate's (-1 stays -1); true when the result is not negative.
bool DuplicateBlockInPlace(BlockId* variable);

int32_t BlockWordCount(BlockId block);
int32_t BlockLongCount(BlockId block);
int32_t BlockDoubleCount(BlockId block);
int32_t BlockElementCount(BlockId block, int32_t elementSize);

bool ReadBlockByte(BlockId block, int32_t index, uint8_t* out);
bool ReadBlockByteSigned(BlockId block, int32_t index, int16_t* out);
bool ReadBlockWord(BlockId block, int32_t index, uint16_t* out);
bool ReadBlockLong(BlockId block, int32_t index, int32_t* out);
bool ReadBlockDouble(BlockId block, int32_t index, double* out);
bool ReadBlockElement(BlockId block, int32_t index, std::span<uint8_t> out, int32_t elementSize);
// The low 1, 2 or 4 bytes of the value.
bool WriteBlockByte(BlockId block, int32_t index, int32_t value);
bool WriteBlockWord(BlockId block, int32_t index, int32_t value);
bool WriteBlockLong(BlockId block, int32_t index, int32_t value);
bool WriteBlockDouble(BlockId block, int32_t index, const double* value);
bool WriteBlockElement(BlockId block, int32_t index, std::span<const uint8_t> source,
                       int32_t elementSize);

// The first count elements, from source offset 0 to destination offset 0.
bool CopyBlockBytes(BlockId destination, BlockId source, int32_t count);
bool CopyBlockWords(BlockId destination, BlockId source, int32_t count);
bool CopyBlockLongs(BlockId destination, BlockId source, int32_t count);
bool CopyBlockDoubles(BlockId destination, BlockId source, int32_t count);

}  // namespace korvel
