/*
 * Runs numeric kernels over vectors and matrices held in blocks. Most functions choose an element
 * size and a count and pass a small lambda to InPlace or FromSource, which let WithLockedBlocks
 * check and lock the blocks before the lambda sees their bytes. The written block is listed first
 * and the read ones follow, whatever order the public parameters have. Appending takes another
 * path, because it resizes its block before writing.
 */
#include "store/block_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "foundation/byte_moves.h"
#include "numeric/integer_kernels.h"
#include "numeric/special_values.h"
#include "store/block_content.h"
#include "store/block_op_support.h"

namespace korvel {

namespace {

// One block changed in place, n elements of size bytes.
template <typename Body>
bool InPlace(BlockId block, int32_t size, int64_t n, Body body) {
  return WithLockedBlocks({{block, kWrite, size, n}}, [&](LockedData d) { body(d[0]); });
}

// A target changed from a source of the same length.
template <typename Body>
bool FromSource(BlockId target, int32_t targetSize, BlockId source, int32_t sourceSize, int64_t n,
                Body body) {
  // The position in this list is the index in d, so the target must stay first; swapping the
  // entries would make body write to the block locked for reading.
  return WithLockedBlocks({{target, kWrite, targetSize, n}, {source, kRead, sourceSize, n}},
                          [&](LockedData d) { body(d[0], d[1]); });
}

// Shared by the two public copy-and-divide functions. The copy covers count doubles while the
// division covers all rows x columns cells, so cells past count are divided as they already stand
// in the target. With byColumn the whole vector is the divisor of each row; otherwise row r has
// the single divisor v[r].
bool CopyThenDivide(int32_t columns, int32_t rows, int32_t count, BlockId vector,
                    int32_t vectorCount, BlockId source, BlockId target, bool byColumn) {
  if (columns < 0 || rows < 0) return RefuseBadArgument();
  // Widened before multiplying: 65536 x 65536 does not fit in 32 bits, and a wrapped product would
  // make the size check below too small.
  const int64_t cells = static_cast<int64_t>(columns) * rows;
  // The target must hold the larger of the copied and the divided range: 2 x 2 cells with count 2
  // need 4 doubles, with count 5 they need 5. The source only needs the count copied.
  return WithLockedBlocks(
      {{target, kWrite, kDoubleSize, std::max<int64_t>(count, cells)},
       {source, kRead, kDoubleSize, count},
       {vector, kRead, kDoubleSize, vectorCount}},
      [&](LockedData d) {
        double* t = As<double>(d[0]);
        const double* v = As<double>(d[2]);
        // Has to finish before the division, which works on the target alone. memmove permits
        // source and target to overlap, and the guard keeps a count below 1 from reaching the
        // conversion to size_t.
        if (count > 0) std::memmove(t, d[1].data(), static_cast<size_t>(count) * sizeof(double));
        for (int64_t r = 0; r < rows; ++r) {
          // r is 64 bits wide, so the row offset is computed without 32-bit overflow.
          double* row = t + r * columns;
          if (byColumn) {
            DivideDoubleArrays(row, v, columns);
          } else {
            // Passes the address of one vector element as the scalar for the whole row.
            ApplyBinaryOperationArrayScalar(row, v + r, columns, kDivideOperation);
          }
        }
      });
}

}  // namespace

bool ZeroDoublesInBlock(BlockId block, int32_t n) {
  return InPlace(block, kDoubleSize, n,
                 [&](std::span<uint8_t> b) { ZeroDoubles(As<double>(b), n); });
}

bool FillBytesInBlock(uint8_t value, BlockId block, int32_t n) {
  return InPlace(block, kByteSize, n, [&](std::span<uint8_t> b) { FillBytes(value, b.data(), n); });
}

bool FillWordsInBlock(int16_t value, BlockId block, int32_t n) {
  return InPlace(block, kWordSize, n,
                 [&](std::span<uint8_t> b) { FillWords(value, As<int16_t>(b), n); });
}

bool FillLongsInBlock(int32_t value, BlockId block, int32_t n) {
  return InPlace(block, kLongSize, n,
                 [&](std::span<uint8_t> b) { FillLongs(value, As<int32_t>(b), n); });
}

bool FillDoublesInBlock(const double* value, BlockId block, int32_t n) {
  // The kernel gets the address of this copy, so a value lying inside the block being filled
  // cannot change while the fill runs. The other functions taking a scalar by address copy it for
  // the same reason.
  const double v = *value;
  return InPlace(block, kDoubleSize, n,
                 [&](std::span<uint8_t> b) { FillDoubles(&v, As<double>(b), n); });
}

bool ApplyUnaryOpToBlock(UnaryOperationCode code, BlockId block, int32_t n) {
  return InPlace(block, kDoubleSize, n,
                 [&](std::span<uint8_t> b) { ApplyUnaryOperationToArray(As<double>(b), n, code); });
}

bool SquareBlock(BlockId block, int32_t n) {
  return ApplyUnaryOpToBlock(kSquareOperation, block, n);
}

bool ApplyBinaryOpToBlocks(BinaryOperationCode code, BlockId target, BlockId source, int32_t n) {
  return FromSource(target, kDoubleSize, source, kDoubleSize, n,
                    [&](std::span<uint8_t> t, std::span<uint8_t> s) {
                      ApplyBinaryOperationArrays(As<double>(t), As<double>(s), n, code);
                    });
}

bool ApplyScalarOpToBlock(BinaryOperationCode code, BlockId block, const double* s, int32_t n) {
  const double v = *s;
  return InPlace(block, kDoubleSize, n, [&](std::span<uint8_t> b) {
    ApplyBinaryOperationArrayScalar(As<double>(b), &v, n, code);
  });
}

// The element is the right operand here: subtracting with s = 1 turns 4 into 1 - 4 = -3, where
// ApplyScalarOpToBlock gives 3.
bool ApplyReversedScalarOpToBlock(BinaryOperationCode code, BlockId block, const double* s,
                                  int32_t n) {
  const double v = *s;
  return InPlace(block, kDoubleSize, n, [&](std::span<uint8_t> b) {
    ApplyBinaryOperationScalarArray(As<double>(b), &v, n, code);
  });
}

bool AddScalarToBlock(int32_t n, const double* s, BlockId block) {
  return ApplyScalarOpToBlock(kAddOperation, block, s, n);
}

bool AddBlocks(BlockId target, BlockId source, int32_t n) {
  return ApplyBinaryOpToBlocks(kAddOperation, target, source, n);
}

bool MultiplyBlocks(BlockId target, BlockId source, int32_t n) {
  return ApplyBinaryOpToBlocks(kMultiplyOperation, target, source, n);
}

bool AddScaledBlock(int32_t n, const double* s, BlockId source, BlockId target) {
  const double v = *s;
  // This function's parameters name the source before the target, but FromSource wants the target
  // first.
  return FromSource(target, kDoubleSize, source, kDoubleSize, n,
                    [&](std::span<uint8_t> t, std::span<uint8_t> src) {
                      AddScaledDoubles(n, &v, As<double>(src), As<double>(t));
                    });
}

bool AddSignedScalarInBlocks(int32_t n, const double* s, BlockId signs, BlockId target) {
  const double v = *s;
  // The two sides differ in element size: n signs take n bytes while the target needs n doubles.
  return FromSource(target, kDoubleSize, signs, kByteSize, n,
                    [&](std::span<uint8_t> t, std::span<uint8_t> sign) {
                      AddSignedScalar(n, &v, As<int8_t>(sign), As<double>(t));
                    });
}

bool AddToLongsInBlock(BlockId block, int32_t n, int32_t value) {
  return AddToLongsInBlockFrom(block, 0, n, value);
}

bool AddToLongsInBlockFrom(BlockId block, int32_t first, int32_t n, int32_t value) {
  // A negative first would put the start pointer before the block's data, which the size check on
  // end cannot detect.
  if (first < 0) return RefuseBadArgument();
  // The block must reach the end of the range, not just hold n elements: first 3 and n 2 need 5
  // longs, so a block of 4 is refused. The sum is formed in 64 bits to avoid overflow, and an n
  // below 1 demands no elements.
  const int64_t end = n > 0 ? static_cast<int64_t>(first) + n : 0;
  return InPlace(block, kLongSize, end,
                 [&](std::span<uint8_t> b) { AddToLongs(As<int32_t>(b) + first, n, value); });
}

bool AddToWordsInBlock(BlockId block, int16_t value, int32_t n) {
  return InPlace(block, kWordSize, n,
                 [&](std::span<uint8_t> b) { AddToWords(As<int16_t>(b), n, value); });
}

// Sums in place first and then adds the incoming carry to every element: {1, 2, 3} with carry 10
// becomes {1, 3, 6}, then {11, 13, 16}, and the carry leaves as 16. Passing the carry on to the
// next call continues the sum over several blocks.
bool RunningSumLongsInBlock(BlockId block, int32_t n, int32_t* carry) {
  const int32_t in = *carry;
  return InPlace(block, kLongSize, n, [&](std::span<uint8_t> b) {
    int32_t* x = As<int32_t>(b);
    // Wrapping addition: the carry may be added after the running sum.
    RunningSumLongs(x, n);
    AddToLongs(x, n, in);
    // Written inside the lambda, so a refused call leaves the caller's carry as it was. The test
    // on n avoids reading x[-1].
    if (n > 0) *carry = x[n - 1];
  });
}

bool ScaledLongsToDoublesInBlocks(int32_t n, int32_t divisor, BlockId longs, BlockId doubles) {
  return FromSource(doubles, kDoubleSize, longs, kLongSize, n,
                    [&](std::span<uint8_t> d, std::span<uint8_t> l) {
                      ScaledLongsToDoubles(As<int32_t>(l), divisor, As<double>(d), n);
                    });
}

bool LongsToDoublesInBlocks(BlockId longs, BlockId doubles, int32_t n) {
  return FromSource(doubles, kDoubleSize, longs, kLongSize, n,
                    [&](std::span<uint8_t> d, std::span<uint8_t> l) {
                      LongsToDoubles(As<int32_t>(l), As<double>(d), n);
                    });
}

bool ScaleDoublesToLongsInBlocks(BlockId source, int32_t n, const double* origin,
                                 const double* scale, BlockId target) {
  const double o = *origin;
  const double s = *scale;
  // Source and target may have different element sizes; each is checked for n elements of its own
  // size, 4 bytes for a long and 8 for a double.
  return FromSource(target, kLongSize, source, kDoubleSize, n,
                    [&](std::span<uint8_t> t, std::span<uint8_t> src) {
                      ScaleDoublesToLongs(As<double>(src), As<int32_t>(t), &o, &s, n);
                    });
}

bool ShiftLongsToWordsInBlocks(BlockId longs, BlockId words, int32_t n, int32_t shift,
                               int16_t offset) {
  return FromSource(words, kWordSize, longs, kLongSize, n,
                    [&](std::span<uint8_t> w, std::span<uint8_t> l) {
                      ShiftLongsToWords(As<int32_t>(l), As<int16_t>(w), n, shift, offset);
                    });
}

bool ShiftLongsToWordsDownInBlocks(BlockId longs, BlockId words, int32_t n, int32_t shift,
                                   int16_t offset) {
  return FromSource(words, kWordSize, longs, kLongSize, n,
                    [&](std::span<uint8_t> w, std::span<uint8_t> l) {
                      ShiftLongsToWordsDown(As<int32_t>(l), As<int16_t>(w), n, shift, offset);
                    });
}

bool ExtractBitFieldToDoubles(int32_t n, BlockId words, BlockId doubles, int32_t shift,
                              int32_t width) {
  // Clamping keeps the shift count in the mask below 32, where shifting a 32-bit value is defined.
  const int32_t bits = std::clamp(width, 0, 16);
  // Width 4 gives 15. Width 16 gives 0xFFFF, which is -1 as a signed word and becomes 0xFFFFFFFF
  // when widened, so the copied sign bits survive the AND.
  const auto mask = static_cast<uint32_t>(
      static_cast<int32_t>(static_cast<int16_t>(static_cast<uint16_t>((1u << bits) - 1u))));
  const int32_t s = std::max(shift, 0);
  return FromSource(doubles, kDoubleSize, words, kWordSize, n,
                    [&](std::span<uint8_t> d, std::span<uint8_t> w) {
                      double* out = As<double>(d);
                      const int16_t* in = As<int16_t>(w);
                      for (int32_t i = 0; i < n; ++i) {
                        // Widening through the signed type copies the sign bit upward: 0x8005
                        // becomes 0xFFFF8005. The cast to unsigned then makes the right shift
                        // bring in zeros.
                        const auto word = static_cast<uint32_t>(static_cast<int32_t>(in[i]));
                        // Shifting a 32-bit value by 32 or more is undefined in C++, so such
                        // shifts are answered with 0 directly.
                        const uint32_t field = s > 31 ? 0u : (word >> s) & mask;
                        out[i] = static_cast<double>(field);
                      }
                    });
}

bool ConvertExtendedRealsInBlocks(BlockId doubles, BlockId oldReals, int32_t n) {
  return FromSource(doubles, kDoubleSize, oldReals, static_cast<int32_t>(kExtendedRealBytes), n,
                    [&](std::span<uint8_t> d, std::span<uint8_t> old) {
                      ExtendedRealsToDoubles(As<double>(d), old.data(), n);
                    });
}

bool SwapLongBytesInBlock(BlockId block, int32_t n) {
  return InPlace(block, kLongSize, n, [&](std::span<uint8_t> b) { SwapLongBytes(b, n); });
}

bool SwapWordBytesInBlock(BlockId block, int32_t n) {
  return InPlace(block, kWordSize, n, [&](std::span<uint8_t> b) { SwapWordBytes(b, n); });
}

bool SwapDoubleBytesInBlock(BlockId block, int32_t n) {
  return InPlace(block, kDoubleSize, n,
                 [&](std::span<uint8_t> b) { ReverseDoubleByteOrder(b.data(), n); });
}

bool ScaleToCorrelationsInBlocks(BlockId matrix, BlockId diagonal, int32_t n) {
  // Row i holds i + 1 elements, so order 3 needs 3 x 4 / 2 = 6 doubles.
  const int64_t packed = n > 0 ? static_cast<int64_t>(n) * (n + 1) / 2 : 0;
  return WithLockedBlocks(
      {{matrix, kWrite, kDoubleSize, packed}, {diagonal, kRead, kDoubleSize, n}},
      [&](LockedData data) {
        double* m = As<double>(data[0]);
        const double* d = As<double>(data[1]);
        for (int32_t i = 0; i < n; ++i) {
          // m advances through the packed rows in storage order: (0,0), (1,0), (1,1), (2,0) and so
          // on. The two loops must therefore visit every j up to i, with none skipped.
          for (int32_t j = 0; j <= i; ++j) *m++ /= std::sqrt(d[i] * d[j]);
        }
      });
}

bool CopyAndDivideColumns(int32_t columns, int32_t rows, int32_t count, BlockId vector,
                          BlockId source, BlockId target) {
  // The vector needs one divisor per column here, and one per row in CopyAndDivideRows.
  return CopyThenDivide(columns, rows, count, vector, columns, source, target, true);
}

bool CopyAndDivideRows(int32_t columns, int32_t rows, int32_t count, BlockId vector, BlockId source,
                       BlockId target) {
  return CopyThenDivide(columns, rows, count, vector, rows, source, target, false);
}

bool CopyDoublesInBlocks(BlockId source, BlockId target, int32_t n) {
  return FromSource(target, kDoubleSize, source, kDoubleSize, n,
                    [&](std::span<uint8_t> t, std::span<uint8_t> s) {
                      if (n > 0) std::memmove(t.data(), s.data(), static_cast<size_t>(n) * 8);
                    });
}

// The checks run before the resize, so a bad id, count or total leaves the block at its old size.
// A count of 0 succeeds without touching the block.
bool AppendBytesToBlock(std::span<const uint8_t> source, int32_t count, BlockId block) {
  if (!CheckBlockId(block)) return false;
  // The sign is tested first, because a negative count cast to size_t would become a huge number.
  if (count < 0 || static_cast<size_t>(count) > source.size()) return RefuseBadArgument();
  if (count == 0) return true;
  const int32_t oldSize = BlockSize(block);
  // Compares by subtraction, so the sum that might overflow is never formed; count is positive at
  // this point.
  if (oldSize > std::numeric_limits<int32_t>::max() - count) return RefuseBadArgument();
  if (!ResizeBlock(block, oldSize + count)) return false;
  // oldSize was read before the resize and is now the offset of the new bytes: 2 bytes appended to
  // a block of 2 are written at offset 2.
  return WriteBlockBytes(source, block, oldSize, count);
}

}  // namespace korvel
