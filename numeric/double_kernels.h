#pragma once
// The leaf routines on doubles: one value changed in place, the unary and binary operation
// codes that the formula language and the block operations apply, conversions between
// doubles and integers, and element-wise vector arithmetic.
//
// Doubles are passed by address and results are written in place. Arrays are (pointer,
// count) pairs; a count of zero or less does nothing. Missing values are not tested inside
// the arithmetic: a NaN simply propagates, and comparisons with it are false.

#include <cstdint>

namespace korvel {

using UnaryOperationCode = int16_t;
using BinaryOperationCode = int16_t;

inline constexpr UnaryOperationCode kSqrtOperation = 0;
inline constexpr UnaryOperationCode kSquareOperation = 1;
inline constexpr UnaryOperationCode kNegateOperation = 2;
inline constexpr UnaryOperationCode kReciprocalOperation = 3;
inline constexpr UnaryOperationCode kAbsOperation = 4;
inline constexpr UnaryOperationCode kLogOperation = 5;
inline constexpr UnaryOperationCode kExpOperation = 6;
inline constexpr UnaryOperationCode kExpm1Operation = 7;
inline constexpr UnaryOperationCode kLog1pOperation = 8;
inline constexpr UnaryOperationCode kLog10Operation = 9;
inline constexpr UnaryOperationCode kPowerOfTenOperation = 10;
inline constexpr UnaryOperationCode kSinOperation = 11;
inline constexpr UnaryOperationCode kCosOperation = 12;
inline constexpr UnaryOperationCode kTanOperation = 13;
inline constexpr UnaryOperationCode kArcCosOperation = 14;
inline constexpr UnaryOperationCode kArcSinOperation = 15;
inline constexpr UnaryOperationCode kArcTanOperation = 16;
inline constexpr UnaryOperationCode kSinhOperation = 17;
inline constexpr UnaryOperationCode kCoshOperation = 18;
inline constexpr UnaryOperationCode kTanhOperation = 19;
inline constexpr UnaryOperationCode kArcSinhOperation = 20;
inline constexpr UnaryOperationCode kArcCoshOperation = 21;
inline constexpr UnaryOperationCode kArcTanhOperation = 22;
inline constexpr int kUnaryOperationCount = 23;

inline constexpr BinaryOperationCode kAddOperation = 0;
inline constexpr BinaryOperationCode kSubtractOperation = 1;
inline constexpr BinaryOperationCode kMultiplyOperation = 2;
inline constexpr BinaryOperationCode kDivideOperation = 3;

// One double in place.
void RoundHalfUpDouble(double* x);
void RoundHalfUpInPlace(double* x);
// The same as a value, for use inside expressions.
inline double RoundedHalfUp(double x) {
  RoundHalfUpDouble(&x);
  return x;
}
void FloorDouble(double* x);
void CeilDouble(double* x);
void TruncateDouble(double* x);
// Halves go down: 2.5 gives 2, -2.5 gives -3.
void RoundHalfDownDouble(double* x);
// floor(x + 0.5) as a 32-bit integer, saturated; NaN gives 0.
int32_t RoundToLong(const double* x);
void SqrtDouble(double* x);
void SquareDouble(double* x);
void AbsDouble(double* x);
void LogDouble(double* x);
void ExpInPlace(double* x);
void Log1pDouble(double* x);
void Expm1Double(double* x);
void Log10Double(double* x);
void Log2Double(double* x);
void SinDouble(double* x);
void CosDouble(double* x);
void TanDouble(double* x);
void ArcTanDouble(double* x);
void ArcSinhDouble(double* x);
void ArcCoshDouble(double* x);
void ArcTanhDouble(double* x);
// x := -x when (x < 0) differs from (y < 0); zero and NaN count as not negative.
void MatchSign(double* x, const double* y);
void MultiplyDoubleByScalar(double* x, const double* s);
void FloorDivide(double* x, const double* y);
// The result takes the sign of y.
void FloorModulo(double* x, const double* y);
void PowerDouble(double* x, const double* y);
void RoundUpToMultiple(double* x, const double* step);
void RoundDownToMultiple(double* x, const double* step);
void RoundToMultiple(double* x, const double* step);
// Doubles x k times (k > 0) or halves it -k times (k < 0), rounding at every step.
void ScaleByPowerOfTwo(double* x, int32_t k);
// abs((a - b) * 2^k) > abs(a + b); false when either side is NaN.
bool DoublesDiffer(const double* a, const double* b, int32_t k);
void MaximumOrMissing(double* x, const double* y);
void MinimumOrMissing(double* x, const double* y);
// Any other code leaves x unchanged.
void ApplyUnaryOperation(double* x, UnaryOperationCode code);
void ApplyBinaryOperation(double* x, const double* y, BinaryOperationCode code);

// Integers from doubles and doubles from integers. Conversions saturate at the 32-bit
// range and give 0 for NaN.
int32_t FloorLog2OfLong(int32_t n);
int32_t FloorLog10OfLong(int32_t n);
int32_t IntegerSquareRoot(int32_t n);
// x * 65536 truncated toward zero (16.16 fixed point).
int32_t DoubleToFixed16(const double* x);
void LongsToDoubles(const int32_t* src, double* dst, int32_t n);
void ScaledLongsToDoubles(const int32_t* src, int32_t divisor, double* dst, int32_t n);
void ScaleDoublesToLongs(const double* src, int32_t* dst, const double* origin, const double* scale,
                         int32_t n);
// Truncated and clamped to [-16384, 16384]; a missing source value stores -16384.
void ScaleDoublesToWords(const double* src, int16_t* dst, const double* origin, const double* scale,
                         int32_t n);

// Vectors.
void AddDoubleArrays(double* dst, const double* src, int32_t n);
void SubtractDoubleArrays(double* dst, const double* src, int32_t n);
void MultiplyDoubleArrays(double* dst, const double* src, int32_t n);
void DivideDoubleArrays(double* dst, const double* src, int32_t n);
void AddScalarToDoubles(double* array, const double* s, int32_t n);
void MultiplyDoublesByScalar(double* array, const double* s, int32_t n);
void ApplyBinaryOperationArrays(double* dst, const double* src, int32_t n,
                                BinaryOperationCode code);
void ApplyBinaryOperationArrayScalar(double* dst, const double* s, int32_t n,
                                     BinaryOperationCode code);
// dst[i] := s op dst[i].
void ApplyBinaryOperationScalarArray(double* dst, const double* s, int32_t n,
                                     BinaryOperationCode code);
void ApplyUnaryOperationToArray(double* array, int32_t n, UnaryOperationCode code);
// The same operations from operands into out, which may be one of them.
void ApplyBinaryOperationArraysInto(double* out, const double* a, const double* b, int32_t n,
                                    BinaryOperationCode code);
void ApplyBinaryOperationArrayScalarInto(double* out, const double* a, const double* s,
                                         int32_t n, BinaryOperationCode code);
// out[i] := s op b[i], as ApplyBinaryOperationScalarArray computes it.
void ApplyBinaryOperationScalarArrayInto(double* out, const double* s, const double* b,
                                         int32_t n, BinaryOperationCode code);
void ApplyUnaryOperationInto(double* out, const double* in, int32_t n, UnaryOperationCode code);
void NegateDoubles(double* array, int32_t n);
void SqrtDoubles(double* array, int32_t n);
void SquareDoubles(double* array, int32_t n);
void LogDoubles(double* array, int32_t n);
void ExpDoubles(double* array, int32_t n);
void Log10Doubles(double* array, int32_t n);
void AddScaledDoubles(int32_t n, const double* scale, const double* src, double* dst);
void AddSquaresToDoubles(double* dst, const double* src, int32_t n);
void AddSignedScalar(int32_t n, const double* s, const int8_t* signs, double* array);
void RotateDoublePairs(double* xs, double* ys, const double* sin, const double* cos, int32_t n);
void SwapDoubleArrays(double* a, double* b, int32_t n);
void FillDoubles(const double* value, double* array, int32_t n);
// Each element is the previous one plus step (repeated addition).
void FillArithmeticSequence(const double* start, const double* step, int32_t n, double* out);
void GatherDoubles(double* out, const double* in, const int32_t* index, int32_t n);
void SelectDoublesByMask(const uint8_t* mask, double* out, const double* a, const double* b,
                         int32_t n);
void MarkMissingInMask(int32_t n, const double* values, uint8_t* mask);
void MarkZeroOrMissingInMask(const double* values, uint8_t* mask, int32_t n);
void ZeroDoubles(double* array, int32_t n);
void ScaleDoublesCallback(int32_t n, const double* factor, double* array);
void AddToDoublesCallback(int32_t n, const double* addend, double* array);
void SwapDoublesCallback(int32_t n, double* a, double* b);

}  // namespace korvel
