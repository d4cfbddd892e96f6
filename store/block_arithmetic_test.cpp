/*
 * Exercises the block arithmetic through real blocks: each test builds blocks from literal
 * vectors, calls an operation and compares the whole block read back. Vectors are often longer
 * than the count passed, so a write past the last element shows up as a changed tail. Refusals are
 * checked by return value, and in many cases also by error code and unchanged contents.
 * ResetErrorState separates an expected failure from the checks that follow it.
 */
#include "store/block_arithmetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "foundation/error_state.h"
#include "numeric/special_values.h"
#include "testing/block_fixtures.h"
#include "testing/element_vectors.h"

namespace korvel {
namespace {

using namespace fixtures;

// Expected where 9 is divided by 0 in the divide case.
constexpr double kInf = std::numeric_limits<double>::infinity();

class BlockArithmetic : public fixtures::BlockStoreTest {};

// Each fill uses a count below the block's length, so the untouched ones at the end prove that the
// count is in elements of the right size and is not exceeded.
TEST_F(BlockArithmetic, FillsStoreExactlyNElements) {
  BlockId bytes = MakeBlock(Bytes{1, 1, 1, 1, 1});
  ASSERT_TRUE(FillBytesInBlock(7, bytes, 3));
  EXPECT_EQ(ReadBlock<uint8_t>(bytes), (Bytes{7, 7, 7, 1, 1}));
  BlockId words = MakeBlock(Words{1, 1, 1});
  ASSERT_TRUE(FillWordsInBlock(-2, words, 1));
  EXPECT_EQ(ReadBlock<int16_t>(words), (Words{-2, 1, 1}));
  BlockId longs = MakeBlock(Longs{1, 1, 1});
  ASSERT_TRUE(FillLongsInBlock(kMinLong, longs, 2));
  EXPECT_EQ(ReadBlock<int32_t>(longs), (Longs{kMinLong, kMinLong, 1}));
  BlockId doubles = MakeBlock(Doubles{1.0, 1.0, 1.0});
  const double half = 0.5;
  ASSERT_TRUE(FillDoublesInBlock(&half, doubles, 2));
  EXPECT_EQ(ReadBlock<double>(doubles), (Doubles{0.5, 0.5, 1.0}));
  // Works on the block left by the previous fill: only the first 0.5 becomes 0.
  ASSERT_TRUE(ZeroDoublesInBlock(doubles, 1));
  EXPECT_EQ(ReadBlock<double>(doubles), (Doubles{0.0, 0.5, 1.0}));
  EXPECT_FALSE(ErrorPending());
}

TEST_F(BlockArithmetic, DoubleArithmeticInPlace) {
  const double one = 1.0;
  const double two = 2.0;
  // One row of the table. run receives both blocks even when the operation uses only the target,
  // so one loop can drive unary, scalar and two-block calls alike. expected always lists all three
  // target elements, including those beyond a smaller n.
  struct Case {
    const char* what;
    std::function<bool(BlockId target, BlockId source)> run;
    Doubles expected;
  };
  // Target 4, 9, -1 and source 2, 0, 4; every result exact.
  const Case cases[] = {
      {"square root",
       [](BlockId t, BlockId) { return ApplyUnaryOpToBlock(kSqrtOperation, t, 3); },
       {2.0, 3.0, std::nan("")}},
      {"an unknown code",
       [](BlockId t, BlockId) { return ApplyUnaryOpToBlock(23, t, 3); },
       {4.0, 9.0, -1.0}},
      {"square", [](BlockId t, BlockId) { return SquareBlock(t, 2); }, {16.0, 81.0, -1.0}},
      {"subtract",
       [](BlockId t, BlockId s) { return ApplyBinaryOpToBlocks(1, t, s, 3); },
       {2.0, 9.0, -5.0}},
      {"divide",
       [](BlockId t, BlockId s) { return ApplyBinaryOpToBlocks(3, t, s, 3); },
       {2.0, kInf, -0.25}},
      {"an unknown binary code",
       [](BlockId t, BlockId s) { return ApplyBinaryOpToBlocks(4, t, s, 3); },
       {4.0, 9.0, -1.0}},
      {"x - 1",
       [&](BlockId t, BlockId) { return ApplyScalarOpToBlock(kSubtractOperation, t, &one, 3); },
       {3.0, 8.0, -2.0}},
      {"1 - x",
       [&](BlockId t, BlockId) {
         // The operands are swapped against the case above: 1 - 4 = -3, 1 - 9 = -8 and 1 - (-1) =
         // 2.
         return ApplyReversedScalarOpToBlock(kSubtractOperation, t, &one, 3);
       },
       {-3.0, -8.0, 2.0}},
      {"2 / x",
       [&](BlockId t, BlockId) {
         // 2 / 9 is not exact in binary, but the expected value comes from the same double
         // division, so plain equality holds.
         return ApplyReversedScalarOpToBlock(kDivideOperation, t, &two, 3);
       },
       {0.5, 2.0 / 9.0, -2.0}},
      {"x + 2", [&](BlockId t, BlockId) { return AddScalarToBlock(3, &two, t); }, {6.0, 11.0, 1.0}},
      {"add", [](BlockId t, BlockId s) { return AddBlocks(t, s, 3); }, {6.0, 9.0, 3.0}},
      {"multiply", [](BlockId t, BlockId s) { return MultiplyBlocks(t, s, 2); }, {8.0, 0.0, -1.0}},
      {"add twice the source",
       [&](BlockId t, BlockId s) { return AddScaledBlock(3, &two, s, t); },
       {8.0, 9.0, 7.0}},
      {"add 1 by signs +, 0, -",
       [&](BlockId t, BlockId) {
         // Only the sign of a byte counts, not its size: 5 adds 1 to 4, 0 leaves 9 alone, and -1
         // takes 1 from -1 to give -2.
         return AddSignedScalarInBlocks(3, &one, MakeBlock(std::vector<int8_t>{5, 0, -1}), t);
       },
       {5.0, 9.0, -2.0}},
  };
  // The blocks are made anew for each case, because the operations overwrite their target.
  for (const Case& c : cases) {
    BlockId target = MakeBlock(Doubles{4.0, 9.0, -1.0});
    BlockId source = MakeBlock(Doubles{2.0, 0.0, 4.0});
    ASSERT_TRUE(c.run(target, source)) << c.what;
    const Doubles result = ReadBlock<double>(target);
    for (size_t i = 0; i < result.size(); ++i) {
      // NaN is unequal to itself, so EXPECT_EQ would fail even on the right answer; the square
      // root of -1 takes this branch.
      if (std::isnan(c.expected[i])) {
        EXPECT_TRUE(std::isnan(result[i])) << c.what << " " << i;
      } else {
        EXPECT_EQ(result[i], c.expected[i]) << c.what << " " << i;
      }
    }
  }
  EXPECT_FALSE(ErrorPending());
}

TEST_F(BlockArithmetic, IntegerArithmeticWraps) {
  BlockId longs = MakeBlock(Longs{1, 2, 3, 4});
  // Starts at index 1 and covers two elements, so the first and last must keep their values.
  ASSERT_TRUE(AddToLongsInBlockFrom(longs, 1, 2, 10));
  EXPECT_EQ(ReadBlock<int32_t>(longs), (Longs{1, 12, 13, 4}));
  // 1 + 2147483647 wraps to -2147483648.
  ASSERT_TRUE(AddToLongsInBlock(longs, 1, kMaxLong));
  EXPECT_EQ(ReadBlock<int32_t>(longs)[0], kMinLong);
  // Elements 3 and 4 are asked for, which takes five longs, and the block holds four.
  EXPECT_FALSE(AddToLongsInBlockFrom(longs, 3, 2, 1));
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
  ResetErrorState();
  EXPECT_FALSE(AddToLongsInBlockFrom(longs, -1, 2, 1));
  // One comparison covers both refused calls: neither the range past the end nor the negative
  // start may have changed an element.
  EXPECT_EQ(ReadBlock<int32_t>(longs), (Longs{kMinLong, 12, 13, 4}));
  ResetErrorState();

  BlockId words = MakeBlock(Words{32767, 5});
  ASSERT_TRUE(AddToWordsInBlock(words, 1, 2));
  EXPECT_EQ(ReadBlock<int16_t>(words), (Words{-32768, 6}));

  BlockId running = MakeBlock(Longs{1, 2, 3});
  int32_t carry = 10;
  // The plain sums 1, 3, 6 each gain the carry of 10, and the last one becomes the new carry.
  ASSERT_TRUE(RunningSumLongsInBlock(running, 3, &carry));
  EXPECT_EQ(ReadBlock<int32_t>(running), (Longs{11, 13, 16}));
  EXPECT_EQ(carry, 16);
  // With no elements there is no last sum, so the carry has to stay 16.
  ASSERT_TRUE(RunningSumLongsInBlock(running, 0, &carry));
  EXPECT_EQ(carry, 16);
  // The first element is 11 by now, left there by the earlier sum. 11 + 2147483647 wraps to
  // -2147483638, which is kMinLong + 10, in the element and in the carry alike.
  carry = kMaxLong;
  ASSERT_TRUE(RunningSumLongsInBlock(running, 1, &carry));
  EXPECT_EQ(ReadBlock<int32_t>(running)[0], kMinLong + 10);
  EXPECT_EQ(carry, kMinLong + 10);
  EXPECT_FALSE(ErrorPending());
}

TEST_F(BlockArithmetic, Conversions) {
  BlockId doubles = MakeBlock(Doubles{0.0, 0.0, 0.0, 0.0});
  // Divisor 4 scales by 0.25, giving 0.25 and -0.75; the two doubles past the count stay 0.
  ASSERT_TRUE(ScaledLongsToDoublesInBlocks(2, 4, MakeBlock(Longs{1, -3}), doubles));
  EXPECT_EQ(ReadBlock<double>(doubles), (Doubles{0.25, -0.75, 0.0, 0.0}));
  ASSERT_TRUE(LongsToDoublesInBlocks(MakeBlock(Longs{kMinLong, 7, kMaxLong}), doubles, 3));
  EXPECT_EQ(ReadBlock<double>(doubles), (Doubles{-2147483648.0, 7.0, 2147483647.0, 0.0}));

  // (s - 1) x 10 toward zero, saturated, NaN to 0.
  BlockId longs = MakeBlock(Longs{9, 9, 9, 9, 9});
  const double origin = 1.0;
  const double scale = 10.0;
  ASSERT_TRUE(ScaleDoublesToLongsInBlocks(MakeBlock(Doubles{1.25, MissingValue, 1e20, -0.5, -1e20}),
                                          5, &origin, &scale, longs));
  // 1.25 gives 0.25 x 10 = 2.5, cut to 2, and -0.5 gives -1.5 x 10 = -15. The values of magnitude
  // 1e20 stop at the limits of a long.
  EXPECT_EQ(ReadBlock<int32_t>(longs), (Longs{2, 0, kMaxLong, -15, kMinLong}));

  BlockId words = MakeBlock(Words{0, 0});
  // 256 shifted by 4 is 16, plus the offset 1 is 17; -256 gives -16 + 1 = -15.
  ASSERT_TRUE(ShiftLongsToWordsInBlocks(MakeBlock(Longs{256, -256}), words, 2, 4, 1));
  EXPECT_EQ(ReadBlock<int16_t>(words), (Words{17, -15}));
  // The down form takes the shifted value from the offset: 1 - 16 = -15 and 1 + 16 = 17.
  ASSERT_TRUE(ShiftLongsToWordsDownInBlocks(MakeBlock(Longs{256, -256}), words, 2, 4, 1));
  EXPECT_EQ(ReadBlock<int16_t>(words), (Words{-15, 17}));

  // 1.0, -2.0 and 0 as 10-byte big-endian extended reals.
  // clang-format off
  BlockId old = MakeBlock(Bytes{0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0,
                                0xC0, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0,
                                0,    0,    0,    0, 0, 0, 0, 0, 0, 0});
  // clang-format on
  ASSERT_TRUE(ConvertExtendedRealsInBlocks(doubles, old, 3));
  EXPECT_EQ(ReadBlock<double>(doubles), (Doubles{1.0, -2.0, 0.0, 0.0}));
  // The target has room for four doubles, so the refusal comes from the source: four reals of 10
  // bytes need 40 bytes and it holds 30.
  EXPECT_FALSE(ConvertExtendedRealsInBlocks(doubles, old, 4));
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
}

TEST_F(BlockArithmetic, BitFieldsOfSignExtendedWords) {
  struct Case {
    uint16_t word;
    int32_t shift;
    int32_t width;
    double expected;
  };
  // 0x1234 shifted by 4 is 0x123, and its low 8 bits are 0x23. 0x8005 is widened to 0xFFFF8005
  // first, so a shift of 16 with width 16 yields 0xFFFF = 65535 rather than 0. The last rows cover
  // a width above 16, a width of 0, a shift past 31 and a negative shift.
  const Case cases[] = {
      {0x1234, 4, 8, 0x23},
      {0x8005, 0, 4, 5},
      {0x8005, 12, 4, 8},
      {0x8005, 0, 15, 5},
      // A width of 16 is the mask -1: every bit of the sign-extended word, read unsigned.
      {0x8005, 0, 16, 4294934533.0},
      {0x8005, 16, 16, 65535},
      {0x8005, 0, 20, 4294934533.0},
      {0x8005, 0, 0, 0},
      {0x8005, 32, 16, 0},
      {0x8005, -3, 4, 5},
  };
  for (const Case& c : cases) {
    BlockId words = MakeBlock(std::vector<uint16_t>{c.word});
    // Fields are read as unsigned, so -1 can never be a result and would reveal an element that
    // was not written.
    BlockId doubles = MakeBlock(Doubles{-1.0});
    ASSERT_TRUE(ExtractBitFieldToDoubles(1, words, doubles, c.shift, c.width));
    EXPECT_EQ(ReadBlock<double>(doubles)[0], c.expected)
        << std::hex << c.word << " shift " << c.shift << " width " << c.width;
  }
}

TEST_F(BlockArithmetic, ByteSwapsReverseEachElement) {
  BlockId longs = MakeBlock(std::vector<uint32_t>{0x01020304u, 0xA0B0C0D0u});
  // Only the first long is swapped; the second shows that the count is respected.
  ASSERT_TRUE(SwapLongBytesInBlock(longs, 1));
  EXPECT_EQ(ReadBlock<uint32_t>(longs), (std::vector<uint32_t>{0x04030201u, 0xA0B0C0D0u}));
  BlockId words = MakeBlock(std::vector<uint16_t>{0x0102, 0xA0B0});
  ASSERT_TRUE(SwapWordBytesInBlock(words, 2));
  EXPECT_EQ(ReadBlock<uint16_t>(words), (std::vector<uint16_t>{0x0201, 0xB0A0}));
  BlockId doubles = MakeBlock(Doubles{1.0});
  ASSERT_TRUE(SwapDoubleBytesInBlock(doubles, 1));
  // Read as bytes, the swapped 1.0 starts with its sign and exponent, 0x3F 0xF0. This expects a
  // little-endian host, where those bytes come last before the swap.
  EXPECT_EQ(ReadBlock<uint8_t>(doubles), (Bytes{0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(SwapLongBytesInBlock(longs, 3));
}

TEST_F(BlockArithmetic, MatrixScalings) {
  // Packed {4; 2, 9} with diagonal 4, 9: 4 / 4, 2 / 6, 9 / 9.
  BlockId packed = MakeBlock(Doubles{4.0, 2.0, 9.0});
  ASSERT_TRUE(ScaleToCorrelationsInBlocks(packed, MakeBlock(Doubles{4.0, 9.0}), 2));
  EXPECT_EQ(ReadBlock<double>(packed), (Doubles{1.0, 2.0 / 6.0, 1.0}));
  // The diagonal holds three values, but a packed triangle of order 3 needs six doubles and the
  // matrix block has three.
  EXPECT_FALSE(ScaleToCorrelationsInBlocks(packed, MakeBlock(Doubles{4.0, 9.0, 1.0}), 3));

  BlockId source = MakeBlock(Doubles{2.0, 4.0, 6.0, 8.0});
  BlockId vector = MakeBlock(Doubles{2.0, 4.0});
  // The fifth element lies outside the 2 x 2 matrix and must stay 5 through all the calls below.
  BlockId target = MakeBlock(Doubles{0.0, 0.0, 0.0, 0.0, 5.0});
  ASSERT_TRUE(CopyAndDivideColumns(2, 2, 4, vector, source, target));
  // Rows {2, 4} and {6, 8} are each divided by {2, 4}, element by element.
  EXPECT_EQ(ReadBlock<double>(target), (Doubles{1.0, 1.0, 3.0, 2.0, 5.0}));
  ASSERT_TRUE(CopyAndDivideRows(2, 2, 4, vector, source, target));
  // The source is copied again first, then row {2, 4} is divided by 2 and row {6, 8} by 4.
  EXPECT_EQ(ReadBlock<double>(target), (Doubles{1.0, 2.0, 1.5, 2.0, 5.0}));
  // Fewer copied than divided: the rest of the rows is divided where it stands.
  ASSERT_TRUE(CopyAndDivideRows(2, 2, 2, vector, source, target));
  // Only the first row is copied afresh. The second still holds 1.5 and 2 from the previous call,
  // and dividing by 4 gives 0.375 and 0.5.
  EXPECT_EQ(ReadBlock<double>(target), (Doubles{1.0, 2.0, 0.375, 0.5, 5.0}));
  // 3 x 2 cells need six doubles in the target, which has five, and three divisors in the vector,
  // which has two.
  EXPECT_FALSE(CopyAndDivideColumns(3, 2, 4, vector, source, target));

  BlockId copy = MakeBlock(Doubles{0.0, 0.0, 0.0});
  ASSERT_TRUE(CopyDoublesInBlocks(source, copy, 2));
  EXPECT_EQ(ReadBlock<double>(copy), (Doubles{2.0, 4.0, 0.0}));
}

TEST_F(BlockArithmetic, AppendGrowsTheBlockByTheCount) {
  BlockId block = MakeBlock(Bytes{1, 2});
  const Bytes more{7, 8, 9};
  // The count, not the length of the source, decides how much is appended: 9 is left out.
  ASSERT_TRUE(AppendBytesToBlock(more, 2, block));
  EXPECT_EQ(ReadBlock<uint8_t>(block), (Bytes{1, 2, 7, 8}));
  ASSERT_TRUE(AppendBytesToBlock(more, 0, block));
  EXPECT_EQ(BlockSize(block), 4);
  // Four bytes are asked of a source of three; the size check below shows that the block was not
  // grown before the refusal.
  EXPECT_FALSE(AppendBytesToBlock(more, 4, block));
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
  EXPECT_EQ(BlockSize(block), 4);
  ResetErrorState();
  EXPECT_FALSE(AppendBytesToBlock(more, 1, 9999));
  EXPECT_TRUE(ErrorPending());
}

TEST_F(BlockArithmetic, CountsBeyondTheBlocksChangeNothing) {
  BlockId three = MakeBlock(Doubles{1.0, 2.0, 3.0});
  BlockId two = MakeBlock(Doubles{5.0, 6.0});
  const double one = 1.0;
  // The cases put the shortage on different sides: the only block, the source of an addition, then
  // its target, and a source of another element type. None may write a partial result.
  const std::function<bool()> calls[] = {
      [&] { return FillDoublesInBlock(&one, three, 4); },
      [&] { return AddBlocks(three, two, 3); },
      [&] { return AddBlocks(two, three, 3); },
      [&] { return ApplyUnaryOpToBlock(kNegateOperation, three, 4); },
      [&] {
        return LongsToDoublesInBlocks(MakeBlock(Longs{1, 2}), three, 3);
      },
  };
  for (const auto& call : calls) {
    // Clears the previous failure, so the code checked below was set by this call.
    ResetErrorState();
    EXPECT_FALSE(call());
    EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
    EXPECT_EQ(ReadBlock<double>(three), (Doubles{1.0, 2.0, 3.0}));
    EXPECT_EQ(ReadBlock<double>(two), (Doubles{5.0, 6.0}));
  }
}

}  // namespace
}  // namespace korvel
