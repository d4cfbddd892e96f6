/*
 * Builds a byte stream whose length is not known beforehand, in a block that grows as it is
 * written. CollectOutputIntoBlock installs a fresh buffer, runs the writer and trims the block to
 * the bytes counted. The functions called by the writer share one file-wide buffer, so appends
 * must happen while a collection runs. An append first reserves its bytes, which advances the
 * length, and then fills them through a bounds-checked write.
 */
#include "lang/output_buffer.h"

#include <array>
#include <cstring>
#include <limits>

#include "foundation/error_state.h"
#include "store/block_content.h"
#include "store/block_views.h"

namespace korvel {

namespace {

// Spare bytes added at each growth, so that a run of small appends does not resize the block every
// time.
constexpr int32_t kOutputSlack = 512;
constexpr uint8_t kReturnByte = 13;

// The block is kNoBlock while no collection runs. After a successful reservation the length is
// below the capacity.
OutputBuffer buffer;

// True, posting 712, when no collection runs: there is no block to write into.
bool RefuseOutsideCollection() {
  if (buffer.block != kNoBlock) return false;
  PostError(kInternalInconsistency);
  return true;
}

bool RefuseSize() {
  PostError(kOutOfMemory);
  return false;
}

// Bytes [from, to) of the block become zeros.
bool ZeroBlockRange(BlockId block, int32_t from, int32_t to) {
  LockedBlock locked(block, LockedBlock::Access::Write);
  if (!locked.ok()) return false;
  std::span<uint8_t> bytes = locked.bytes();
  if (static_cast<size_t>(to) > bytes.size() || from > to) return RefuseBadArgument();
  std::memset(bytes.data() + from, 0, static_cast<size_t>(to - from));
  return true;
}

}  // namespace

const OutputBuffer& GetOutputBuffer() { return buffer; }

// Forgets the current block without freeing it.
void ResetOutputBuffer() { buffer = OutputBuffer{}; }

bool CollectOutputIntoBlock(void* argument, OutputWriter writer, BlockId* out) {
  // A copy of the outer buffer is all that nesting needs: it is put back once the writer returns.
  const OutputBuffer saved = buffer;
  BlockId block = kNoBlock;
  if (!NewEmptyBlock(&block)) return false;
  buffer = OutputBuffer{0, 0, block};
  static_cast<void>(writer(argument));
  // The length must be read before the outer buffer is restored over it.
  const int32_t length = buffer.length;
  buffer = saved;
  if (!ResizeBlock(block, length)) {
    FreeBlock(block);
    return false;
  }
  *out = block;
  return true;
}

bool ReserveOutputSpace(int32_t n, int32_t* offset) {
  if (RefuseOutsideCollection()) return false;
  if (n < 0) return RefuseSize();
  // Added in 64 bits, so a large n cannot wrap round and pass as a small length.
  const int64_t length = static_cast<int64_t>(buffer.length) + n;
  // Growth starts when the capacity is reached, not just passed: at length 4 and capacity 516,
  // reserving 512 gives 516 and grows the block to 1028.
  if (length >= buffer.capacity) {
    const int64_t capacity = length + kOutputSlack;
    if (capacity > std::numeric_limits<int32_t>::max()) return RefuseSize();
    // Zeros go into the new tail alone, leaving earlier bytes as they are. The capacity and length
    // change after both steps succeed, so a failure leaves the counters as they were.
    if (!ResizeBlock(buffer.block, static_cast<int32_t>(capacity)) ||
        !ZeroBlockRange(buffer.block, buffer.capacity, static_cast<int32_t>(capacity))) {
      return false;
    }
    buffer.capacity = static_cast<int32_t>(capacity);
  }
  *offset = buffer.length;
  buffer.length = static_cast<int32_t>(length);
  return true;
}

bool WriteOutputAt(std::span<const uint8_t> bytes, int32_t offset, int32_t count) {
  if (RefuseOutsideCollection()) return false;
  // The limit is the written length, not the capacity, so a patch cannot land in the spare bytes.
  if (count < 0 || offset < 0 || static_cast<size_t>(count) > bytes.size() ||
      static_cast<int64_t>(offset) + count > buffer.length) {
    return RefuseBadArgument();
  }
  if (count == 0) return true;
  return WriteBlockBytes(bytes, buffer.block, offset, count);
}

bool AppendOutputBytes(std::span<const uint8_t> bytes, int32_t count) {
  if (count < 0 || static_cast<size_t>(count) > bytes.size()) return RefuseBadArgument();
  int32_t offset = 0;
  // If the write fails after the reservation, the length stays advanced and the gap reads as
  // zeros.
  return ReserveOutputSpace(count, &offset) && WriteOutputAt(bytes, offset, count);
}

bool AppendOutputByte(int32_t value) {
  // The low eight bits are kept: 0x141 is written as 0x41.
  const std::array<uint8_t, 1> bytes{static_cast<uint8_t>(value)};
  return AppendOutputBytes(bytes, 1);
}

bool AppendOutputWord(int32_t value) {
  // Made unsigned so that the shift is plain for negative values: -2 goes out as FE FF.
  const auto v = static_cast<uint32_t>(value);
  const std::array<uint8_t, 2> bytes{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  return AppendOutputBytes(bytes, 2);
}

bool AppendOutputLong(int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  const std::array<uint8_t, 4> bytes{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                                     static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
  return AppendOutputBytes(bytes, 4);
}

bool AppendOutputText(const CountedString& text) {
  return AppendOutputBytes(CountedText(text), CountedLength(text));
}

bool AppendOutputReturn() { return AppendOutputByte(kReturnByte); }

bool AppendBlockBytesToOutput(BlockId block, int32_t offset, int32_t count) {
  int32_t at = 0;
  if (!ReserveOutputSpace(count, &at)) return false;
  // For a count of zero the source block is not touched at all.
  return count == 0 || CopyBlockRange(block, buffer.block, offset, at, count);
}

bool AppendWholeBlockToOutput(BlockId block) {
  if (!CheckBlockId(block)) return false;
  return AppendBlockBytesToOutput(block, 0, BlockSize(block));
}

bool AppendHandleToOutput(MemHandle handle) {
  const std::span<const uint8_t> bytes = MemHandleBytes(handle);
  return AppendOutputBytes(bytes, MemHandleSize(handle));
}

bool PadOutputToEven() {
  // Outside a collection the length is 0, so this succeeds without posting an error.
  if (buffer.length % 2 == 0) return true;
  int32_t offset = 0;
  // The reserved byte is zero already, so nothing needs to be written.
  return ReserveOutputSpace(1, &offset);
}

int32_t OutputLength() { return buffer.length; }

int32_t OutputLengthSince(int32_t start) { return buffer.length - start; }

}  // namespace korvel
