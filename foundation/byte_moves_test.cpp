/*
 * Checks the block moves and byte swaps against small literal buffers whose expected content can
 * be worked out by hand. Each test reuses its buffers from step to step, so a later expectation
 * builds on the bytes left by an earlier call, and refused calls are followed by calls or checks
 * on the same data.
 */
#include "foundation/byte_moves.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace korvel {
namespace {

// The view covers the string's own storage, so a move changes the string that is then compared. It
// is valid only until the string is reassigned or resized, hence a new one for each call.
std::span<uint8_t> Span(std::string& text) {
  return {reinterpret_cast<uint8_t*>(text.data()), text.size()};
}

TEST(ByteMoves, OverlappingShifts) {
  std::string buffer = "ABCDEFGH";
  EXPECT_TRUE(ShiftBytesUp(Span(buffer), 1, 3, 8));  // 5 bytes from 1 move to 3
  EXPECT_EQ(buffer, "ABCBCDEF");
  EXPECT_TRUE(ShiftBytesDown(Span(buffer), 0, 2, 8));  // [2, 8) moves to 0
  EXPECT_EQ(buffer, "CBCDEFEF");
  EXPECT_TRUE(ShiftBytesUp(Span(buffer), 0, 4, 4));    // end <= to: nothing
  EXPECT_TRUE(ShiftBytesDown(Span(buffer), 0, 5, 5));  // end <= from: nothing
  EXPECT_EQ(buffer, "CBCDEFEF");
  EXPECT_FALSE(ShiftBytesUp(Span(buffer), 2, 4, 9));
  EXPECT_FALSE(ShiftBytesDown(Span(buffer), 4, 2, 8));  // would write past the end
  EXPECT_FALSE(ShiftBytesDown(Span(buffer), -1, 2, 4));
  EXPECT_EQ(buffer, "CBCDEFEF");
}

TEST(ByteMoves, SpliceInABuffer) {
  std::string buffer = "ABCDEFG..";
  // The tail DEFG moves from 3 to 5 and ends at 9, exactly the buffer's size. The check skips
  // bytes 2 to 4, the room that was made.
  EXPECT_TRUE(SpliceBytes(Span(buffer), 7, 2, 1, 3));  // two more bytes before the tail
  EXPECT_EQ(buffer.substr(0, 2) + buffer.substr(5, 4), "ABDEFG");
  buffer = "ABCDEFG";
  EXPECT_TRUE(SpliceBytes(Span(buffer), 7, 2, 3, 1));
  EXPECT_EQ(buffer.substr(0, 2) + buffer.substr(3, 2), "ABFG");
  buffer = "ABCDEFG";
  // The result would need 7 - 1 + 2 = 8 bytes in a buffer of 7.
  EXPECT_FALSE(SpliceBytes(Span(buffer), 7, 2, 1, 2));  // no room
  EXPECT_FALSE(SpliceBytes(Span(buffer), 7, 6, 2, 0));  // past the length
  EXPECT_FALSE(SpliceBytes(Span(buffer), 8, 0, 0, 0));  // length past the buffer
  EXPECT_EQ(buffer, "ABCDEFG");
}

TEST(ByteMoves, CopiesAndSwaps) {
  std::string source = "12345";
  std::string destination = "......";
  EXPECT_TRUE(CopyBytes(Span(source), Span(destination), 5));
  EXPECT_EQ(destination, "12345.");
  EXPECT_FALSE(CopyBytes(Span(destination), Span(source), 6));
  EXPECT_FALSE(CopyBytes(Span(source), Span(destination), -1));

  std::array<uint8_t, 8> bytes = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_TRUE(SwapWordBytes(bytes, 3));
  EXPECT_EQ(bytes, (std::array<uint8_t, 8>{2, 1, 4, 3, 6, 5, 7, 8}));
  EXPECT_TRUE(SwapLongBytes(bytes, 2));
  EXPECT_EQ(bytes, (std::array<uint8_t, 8>{3, 4, 1, 2, 8, 7, 5, 6}));
  EXPECT_FALSE(SwapLongBytes(bytes, 3));
  EXPECT_FALSE(SwapWordBytes(bytes, 5));
  uint16_t word = 0x1234;
  SwapWord(&word);
  EXPECT_EQ(word, 0x3412);
  uint32_t value = 0x01020304;
  SwapLong(&value);
  EXPECT_EQ(value, 0x04030201u);
  int32_t record = 0x0A0B0C0D;
  EXPECT_TRUE(SwapLongBytes(BytesOf(record), 1));
  EXPECT_EQ(record, 0x0D0C0B0A);
}

}  // namespace
}  // namespace korvel
