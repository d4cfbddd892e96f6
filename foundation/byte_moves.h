#pragma once
// Raw block moves and byte-order swaps over checked buffers. Every move is overlap-safe;
// a move that would leave its buffer does nothing and answers false.

#include <cstdint>
#include <span>
#include <type_traits>

namespace korvel {

// The bytes of a record or an array of records, for the routines that take byte buffers.
template <typename Record>
std::span<uint8_t> BytesOf(Record& record) {
  static_assert(std::is_trivially_copyable_v<Record>);
  return {reinterpret_cast<uint8_t*>(&record), sizeof(Record)};
}
template <typename Record>
std::span<uint8_t> BytesOf(std::span<Record> records) {
  static_assert(std::is_trivially_copyable_v<Record>);
  return {reinterpret_cast<uint8_t*>(records.data()), records.size_bytes()};
}

bool CopyBytes(std::span<const uint8_t> source, std::span<uint8_t> destination, int32_t count);
// When end > to: the end - to bytes starting at from move to start at to.
bool ShiftBytesUp(std::span<uint8_t> buffer, int32_t from, int32_t to, int32_t end);
// When end > from: the bytes [from, end) move to start at to.
bool ShiftBytesDown(std::span<uint8_t> buffer, int32_t to, int32_t from, int32_t end);
// Of the first length bytes, [offset, offset + oldLength) is replaced by room for newLength
// bytes: the tail after it moves. False, with nothing moved, when the result would not fit.
bool SpliceBytes(std::span<uint8_t> buffer, int32_t length, int32_t offset, int32_t oldLength,
                 int32_t newLength);
// Reverse the bytes of each of n 16-bit or 32-bit values; false when n values do not fit.
bool SwapWordBytes(std::span<uint8_t> buffer, int32_t n);
bool SwapLongBytes(std::span<uint8_t> buffer, int32_t n);
void SwapWord(uint16_t* value);
void SwapLong(uint32_t* value);

}  // namespace korvel
