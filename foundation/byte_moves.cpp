/*
 * Moves, splices and byte-swaps data inside buffers the caller owns. The span routines check their
 * ranges before touching a byte and return false with the buffer unchanged when one does not fit.
 * Offsets and counts are widened to 64 bits so that the sums in those checks cannot overflow.
 */
#include "foundation/byte_moves.h"

#include <cstring>
#include <utility>

namespace korvel {

namespace {

bool InBuffer(std::span<const uint8_t> buffer, int64_t offset, int64_t count) {
  return offset >= 0 && count >= 0 && offset + count <= static_cast<int64_t>(buffer.size());
}

void Move(std::span<uint8_t> buffer, int64_t to, int64_t from, int64_t count) {
  // An empty span may have a null data pointer, which memmove must not be given even for zero
  // bytes.
  if (count > 0) {
    std::memmove(buffer.data() + to, buffer.data() + from, static_cast<size_t>(count));
  }
}

bool MoveWithin(std::span<uint8_t> buffer, int64_t to, int64_t from, int64_t count) {
  if (!InBuffer(buffer, from, count) || !InBuffer(buffer, to, count)) return false;
  Move(buffer, to, from, count);
  return true;
}

}  // namespace

bool CopyBytes(std::span<const uint8_t> source, std::span<uint8_t> destination, int32_t count) {
  if (!InBuffer(source, 0, count) || !InBuffer(destination, 0, count)) return false;
  if (count > 0) std::memmove(destination.data(), source.data(), static_cast<size_t>(count));
  return true;
}

// The end bounds the destination, not the source: with from 2, to 5 and end 10, bytes 2 to 6 move
// to 5 to 9.
bool ShiftBytesUp(std::span<uint8_t> buffer, int32_t from, int32_t to, int32_t end) {
  if (end <= to) return true;
  return MoveWithin(buffer, to, from, static_cast<int64_t>(end) - to);
}

// Here the end bounds the source: with to 2, from 5 and end 10, bytes 5 to 9 move to 2 to 6, and 7
// to 9 keep their old values.
bool ShiftBytesDown(std::span<uint8_t> buffer, int32_t to, int32_t from, int32_t end) {
  if (end <= from) return true;
  return MoveWithin(buffer, to, from, static_cast<int64_t>(end) - from);
}

// Only the tail moves; filling the gap and recording the new length are left to the caller. With
// length 10, offset 3, old length 2 and new length 4, bytes 5 to 9 go to 7 to 11, leaving 3 to 6
// to be filled.
bool SpliceBytes(std::span<uint8_t> buffer, int32_t length, int32_t offset, int32_t oldLength,
                 int32_t newLength) {
  if (!InBuffer(buffer, 0, length) || oldLength < 0 || newLength < 0) return false;
  if (offset < 0 || static_cast<int64_t>(offset) + oldLength > length) return false;
  const int64_t newTotal = static_cast<int64_t>(length) - oldLength + newLength;
  if (newTotal > static_cast<int64_t>(buffer.size())) return false;
  const int64_t tailStart = static_cast<int64_t>(offset) + oldLength;
  Move(buffer, static_cast<int64_t>(offset) + newLength, tailStart, length - tailStart);
  return true;
}

bool SwapWordBytes(std::span<uint8_t> buffer, int32_t n) {
  if (!InBuffer(buffer, 0, static_cast<int64_t>(n) * 2)) return false;
  for (int32_t i = 0; i < n; ++i) std::swap(buffer[2 * i], buffer[2 * i + 1]);
  return true;
}

bool SwapLongBytes(std::span<uint8_t> buffer, int32_t n) {
  if (!InBuffer(buffer, 0, static_cast<int64_t>(n) * 4)) return false;
  // The two bytes of each half, then the two halves.
  for (int32_t i = 0; i < n; ++i) {
    // Bytes 1 2 3 4 become 2 1 4 3 after the first two swaps and 4 3 2 1 after the last two.
    uint8_t* value = buffer.data() + 4 * static_cast<size_t>(i);
    std::swap(value[0], value[1]);
    std::swap(value[2], value[3]);
    std::swap(value[0], value[2]);
    std::swap(value[1], value[3]);
  }
  return true;
}

// The shift is done in int, so the cast is needed to drop the high bits: 0x1234 gives 0x123412,
// cut to 0x3412.
void SwapWord(uint16_t* value) { *value = static_cast<uint16_t>((*value << 8) | (*value >> 8)); }

void SwapLong(uint32_t* value) {
  const uint32_t v = *value;
  *value = (v << 24) | ((v << 8) & 0x00FF0000u) | ((v >> 8) & 0x0000FF00u) | (v >> 24);
}

}  // namespace korvel
