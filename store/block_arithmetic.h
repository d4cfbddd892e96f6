#pragma once
// Fills, element-wise arithmetic, conversions and byte-order swaps over vectors in blocks,
// each the numeric kernel of the same effect run once over the locked blocks. Every block
// is checked to hold the elements the call touches (712 otherwise, and nothing changes);
// scalars passed by address are read once.

#include <cstdint>
#include <span>

#include "numeric/double_kernels.h"
#include "store/block_store.h"

namespace korvel {

// Fills.
bool ZeroDoublesInBlock(BlockId block, int32_t n);
bool FillBytesInBlock(uint8_t value, BlockId block, int32_t n);
bool FillWordsInBlock(int16_t value, BlockId block, int32_t n);
bool FillLongsInBlock(int32_t value, BlockId block, int32_t n);
bool FillDoublesInBlock(const double* value, BlockId block, int32_t n);

// Arithmetic on doubles, in place in the (target) block.
bool ApplyUnaryOpToBlock(UnaryOperationCode code, BlockId block, int32_t n);
bool SquareBlock(BlockId block, int32_t n);
// target[i] := target[i] op source[i].
bool ApplyBinaryOpToBlocks(BinaryOperationCode code, BlockId target, BlockId source, int32_t n);
// x op s, and s op x.
bool ApplyScalarOpToBlock(BinaryOperationCode code, BlockId block, const double* s, int32_t n);
bool ApplyReversedScalarOpToBlock(BinaryOperationCode code, BlockId block, const double* s,
                                  int32_t n);
bool AddScalarToBlock(int32_t n, const double* s, BlockId block);
bool AddBlocks(BlockId target, BlockId source, int32_t n);
bool MultiplyBlocks(BlockId target, BlockId source, int32_t n);
// target[i] += s x source[i].
bool AddScaledBlock(int32_t n, const double* s, BlockId source, BlockId target);
// Adds s where the signed byte is positive, subtracts it where negative.
bool AddSignedScalarInBlocks(int32_t n, const double* s, BlockId signs, BlockId target);

// Arithmetic on integers (wrapping).
bool AddToLongsInBlock(BlockId block, int32_t n, int32_t value);
// Elements first ... first + n - 1.
bool AddToLongsInBlockFrom(BlockId block, int32_t first, int32_t n, int32_t value);
bool AddToWordsInBlock(BlockId block, int16_t value, int32_t n);
// x[i] := carry + x[0] + ... + x[i]; carry := the last of them (unchanged for n < 1).
bool RunningSumLongsInBlock(BlockId block, int32_t n, int32_t* carry);

// Conversions.
// d[i] := l[i] x (1 / divisor).
bool ScaledLongsToDoublesInBlocks(int32_t n, int32_t divisor, BlockId longs, BlockId doubles);
bool LongsToDoublesInBlocks(BlockId longs, BlockId doubles, int32_t n);
// t[i] := (s[i] - origin) x scale truncated toward zero, saturated (NaN gives 0).
bool ScaleDoublesToLongsInBlocks(BlockId source, int32_t n, const double* origin,
                                 const double* scale, BlockId target);
bool ShiftLongsToWordsInBlocks(BlockId longs, BlockId words, int32_t n, int32_t shift,
                               int16_t offset);
bool ShiftLongsToWordsDownInBlocks(BlockId longs, BlockId words, int32_t n, int32_t shift,
                                   int16_t offset);
// d[i] := (the word sign-extended to 32 bits, shifted right logically by shift) AND mask,
// read as unsigned; the mask is 2^width - 1 as a signed 16-bit value sign-extended, so that
// a field inside bits 0-14 is the plain field and width 16 keeps every bit. A width of 0 or
// less gives 0 and one beyond 16 acts as 16; a shift beyond 31 gives 0 and a negative one
// acts as 0.
bool ExtractBitFieldToDoubles(int32_t n, BlockId words, BlockId doubles, int32_t shift,
                              int32_t width);
// 10-byte big-endian extended reals to doubles.
bool ConvertExtendedRealsInBlocks(BlockId doubles, BlockId oldReals, int32_t n);
bool SwapLongBytesInBlock(BlockId block, int32_t n);
bool SwapWordBytesInBlock(BlockId block, int32_t n);
bool SwapDoubleBytesInBlock(BlockId block, int32_t n);

// Matrices.
// Packed lower triangle of order n: m(i, j) /= sqrt(d[i] x d[j]) for j <= i.
bool ScaleToCorrelationsInBlocks(BlockId matrix, BlockId diagonal, int32_t n);
// Copies count doubles from source to target, then divides element j of each of the rows
// (of columns doubles) by vector[j].
bool CopyAndDivideColumns(int32_t columns, int32_t rows, int32_t count, BlockId vector,
                          BlockId source, BlockId target);
// Copies count doubles, then divides each row i by vector[i].
bool CopyAndDivideRows(int32_t columns, int32_t rows, int32_t count, BlockId vector, BlockId source,
                       BlockId target);
bool CopyDoublesInBlocks(BlockId source, BlockId target, int32_t n);
// Grows the block by count bytes and writes the first count bytes of source at its old end.
bool AppendBytesToBlock(std::span<const uint8_t> source, int32_t count, BlockId block);

}  // namespace korvel
