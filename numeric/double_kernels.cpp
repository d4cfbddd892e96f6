/*
 * Supplies elementwise arithmetic on doubles, for single values changed through a pointer and for
 * arrays, plus conversions between doubles and integers and the marking of missing values in byte
 * masks. An operation code is turned into a lambda by one of two visitors, which hand it to a
 * mapping loop, so the choice is made once per call and not once per element. The in-place array
 * forms call the forms with a separate output, passing the same array as input and output. A
 * scalar operand arrives by pointer and is read before the loop starts. An array call with a count
 * of zero or less changes nothing, and so does an unknown operation code.
 */
#include "numeric/double_kernels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "foundation/clamps.h"
#include "numeric/special_values.h"

namespace korvel {

namespace {

const double kLn10 = std::log(10.0);
const double kInverseLn10 = 1.0 / std::log(10.0);
const double kLn2 = std::log(2.0);
// 1.0 halved 33 times: below it the inverse hyperbolic functions answer x itself.
constexpr double kTinyArgument = 1.0 / 8589934592.0;

// Gives x the sign of y by negating it when exactly one of the two is below zero: (3, -2) gives -3
// and (-3, -2) stays -3. The test is a comparison, not a look at the sign bit, so a y of zero,
// negative zero or NaN counts as positive.
double MatchSignValue(double x, double y) { return ((x < 0) != (y < 0)) ? -x : x; }

// ln(1 + x) by forming x + 1.0 first, with no small-argument form.
double Log1pValue(double x) { return std::log(x + 1.0); }

// Uses asinh(a) = ln(a + sqrt(a^2 + 1)), rearranged so that the 1 is left for Log1pValue to add.
// For x = 0.75, r is 1.3333, the root is 1.6667, the quotient is 0.75 / 3 = 0.25, and ln(1 + 1) =
// 0.6931. Working with the reciprocal r keeps a large a from overflowing when squared. The
// tiny-argument exit also bounds r at 2^33, and a NaN comes back as it is.
double ArcSinhValue(double x) {
  double a = std::fabs(x);
  if (a < kTinyArgument || std::isnan(x)) return x;
  double r = 1.0 / a;
  return MatchSignValue(Log1pValue(a + a / (r + std::sqrt(r * r + 1.0))), x);
}

// ln(a + sqrt(a^2 - 1)) with a^2 - 1 split into (a - 1)(a + 1), so a is never squared and cannot
// overflow there. For 1.25, below is 0.5 and the other root 1.5, which gives ln(1 + 0.5 * 2) = ln
// 2. A magnitude under 1 makes the first root NaN, and that carries through to the result.
double ArcCoshValue(double x) {
  double a = std::fabs(x);
  double below = std::sqrt(a - 1.0);
  return Log1pValue(below * (below + std::sqrt(a + 1.0)));
}

// Half of ln((1 + a) / (1 - a)), written as 1 + 2a / (1 - a): for 0.6 the quotient is 1.2 / 0.4 =
// 3 and the result is 0.5 * ln 4 = 0.6931. The ends -1 and 1 answer MissingValue and not an
// infinity, and the test comes first so that 1 - a is positive when it divides.
double ArcTanhValue(double x) {
  double a = std::fabs(x);
  if (IsNonFinite(x) || a >= 1.0) return MissingValue;
  if (a < kTinyArgument) return x;
  return MatchSignValue(0.5 * Log1pValue(2.0 * a / (1.0 - a)), x);
}

// Calls visit with the element operation of the code, so that the array forms choose the
// operation once and loop over an inlined body. Answers false for an unknown code.
template <typename Visit>
bool VisitUnaryOperation(UnaryOperationCode code, Visit&& visit) {
  // Each lambda has its own type, so visit must be generic and is instantiated once per operation.
  // A new code needs a case here to work in both the scalar and the array forms; for an unknown
  // one visit is not called at all.
  switch (code) {
    case kSqrtOperation: visit([](double x) { return std::sqrt(x); }); return true;
    case kSquareOperation: visit([](double x) { return x * x; }); return true;
    case kNegateOperation: visit([](double x) { return -x; }); return true;
    case kReciprocalOperation: visit([](double x) { return 1.0 / x; }); return true;
    case kAbsOperation: visit([](double x) { return std::fabs(x); }); return true;
    case kLogOperation: visit([](double x) { return std::log(x); }); return true;
    case kExpOperation: visit([](double x) { return std::exp(x); }); return true;
    case kExpm1Operation: visit([](double x) { return std::exp(x) - 1.0; }); return true;
    case kLog1pOperation: visit([](double x) { return Log1pValue(x); }); return true;
    case kLog10Operation: visit([](double x) { return std::log(x) * kInverseLn10; }); return true;
    case kPowerOfTenOperation: visit([](double x) { return std::exp(x * kLn10); }); return true;
    case kSinOperation: visit([](double x) { return std::sin(x); }); return true;
    case kCosOperation: visit([](double x) { return std::cos(x); }); return true;
    case kTanOperation: visit([](double x) { return std::tan(x); }); return true;
    case kArcCosOperation: visit([](double x) { return std::acos(x); }); return true;
    case kArcSinOperation: visit([](double x) { return std::asin(x); }); return true;
    case kArcTanOperation: visit([](double x) { return std::atan(x); }); return true;
    case kSinhOperation: visit([](double x) { return std::sinh(x); }); return true;
    case kCoshOperation: visit([](double x) { return std::cosh(x); }); return true;
    case kTanhOperation: visit([](double x) { return std::tanh(x); }); return true;
    case kArcSinhOperation: visit([](double x) { return ArcSinhValue(x); }); return true;
    case kArcCoshOperation: visit([](double x) { return ArcCoshValue(x); }); return true;
    case kArcTanhOperation: visit([](double x) { return ArcTanhValue(x); }); return true;
    default: return false;
  }
}

// The two-operand counterpart of VisitUnaryOperation. The lambda receives the left operand first,
// which matters for subtraction and division.
template <typename Visit>
bool VisitBinaryOperation(BinaryOperationCode code, Visit&& visit) {
  switch (code) {
    case kAddOperation: visit([](double x, double y) { return x + y; }); return true;
    case kSubtractOperation: visit([](double x, double y) { return x - y; }); return true;
    case kMultiplyOperation: visit([](double x, double y) { return x * y; }); return true;
    case kDivideOperation: visit([](double x, double y) { return x / y; }); return true;
    default: return false;
  }
}

// out may be in: each element is read before it is written.
template <typename Op>
void MapInto(double* out, const double* in, int32_t n, Op op) {
  // A negative n has to become 0 before the cast, since converting it to size_t directly would
  // give a huge count.
  for (size_t i = 0; i < static_cast<size_t>(std::max(n, 0)); ++i) out[i] = op(in[i]);
}

template <typename Op>
void MapInPlace(double* array, int32_t n, Op op) {
  MapInto(array, array, n, op);
}

template <typename Op>
void CombineInto(double* out, const double* a, const double* b, int32_t n, Op op) {
  // out may be a or b itself, because element i of both is read before out[i] is written. An out
  // shifted against an input would read elements already overwritten.
  for (size_t i = 0; i < static_cast<size_t>(std::max(n, 0)); ++i) out[i] = op(a[i], b[i]);
}

template <typename Op>
void CombineArrays(double* dst, const double* src, int32_t n, Op op) {
  CombineInto(dst, dst, src, n, op);
}

}  // namespace

// Ties go towards plus infinity, not away from zero: 2.5 gives 3 and -2.5 gives -2.
void RoundHalfUpDouble(double* x) { *x = std::floor(*x + 0.5); }
void RoundHalfUpInPlace(double* x) { RoundHalfUpDouble(x); }
void FloorDouble(double* x) { *x = std::floor(*x); }
void CeilDouble(double* x) { *x = std::ceil(*x); }
void TruncateDouble(double* x) { *x = (*x < 0) ? std::ceil(*x) : std::floor(*x); }

// Ties go towards minus infinity: 2.5 gives 2 and -2.5 gives -3.
void RoundHalfDownDouble(double* x) {
  double half = *x + 0.5;
  double y = std::floor(half);
  // A tie lands on a whole number once 0.5 is added, so floor leaves it alone and one is taken
  // off: 2.5 becomes 3.0 and then 2. For 2.4, half is 2.9 and floor alone is enough.
  if (y == half) y -= 1.0;
  *x = y;
}

int32_t RoundToLong(const double* x) { return SaturatingToInt32(std::floor(*x + 0.5)); }

void SqrtDouble(double* x) { *x = std::sqrt(*x); }
void SquareDouble(double* x) { *x = *x * *x; }
void AbsDouble(double* x) { *x = std::fabs(*x); }
void LogDouble(double* x) { *x = std::log(*x); }
void ExpInPlace(double* x) { *x = std::exp(*x); }
void Log1pDouble(double* x) { *x = Log1pValue(*x); }
void Expm1Double(double* x) { *x = std::exp(*x) - 1.0; }
void Log10Double(double* x) { *x = std::log(*x) * kInverseLn10; }
void Log2Double(double* x) { *x = std::log(*x) / kLn2; }
void SinDouble(double* x) { *x = std::sin(*x); }
void CosDouble(double* x) { *x = std::cos(*x); }
void TanDouble(double* x) { *x = std::tan(*x); }
void ArcTanDouble(double* x) { *x = std::atan(*x); }
void ArcSinhDouble(double* x) { *x = ArcSinhValue(*x); }
void ArcCoshDouble(double* x) { *x = ArcCoshValue(*x); }
void ArcTanhDouble(double* x) { *x = ArcTanhValue(*x); }

void MatchSign(double* x, const double* y) { *x = MatchSignValue(*x, *y); }
void MultiplyDoubleByScalar(double* x, const double* s) { *x = *x * *s; }
void FloorDivide(double* x, const double* y) { *x = std::floor(*x / *y); }
// The remainder that goes with FloorDivide, so it takes the sign of y: -7 and 3 give -7 + 9 = 2,
// while 7 and -3 give 7 - 9 = -2. A zero y gives NaN.
void FloorModulo(double* x, const double* y) { *x = *x - std::floor(*x / *y) * *y; }

// An exponent of exactly 2 is a plain multiplication, as in SquareDouble, and skips the call to
// pow.
void PowerDouble(double* x, const double* y) { *x = (*y == 2.0) ? *x * *x : std::pow(*x, *y); }

// With a step of 5, 7 becomes 10 here, 5 in RoundDownToMultiple and, as floor(1.4 + 0.5) is 1, 5
// in RoundToMultiple. Up and down hold for a positive step; a zero step gives NaN in all three.
void RoundUpToMultiple(double* x, const double* step) { *x = std::ceil(*x / *step) * *step; }
void RoundDownToMultiple(double* x, const double* step) { *x = std::floor(*x / *step) * *step; }
void RoundToMultiple(double* x, const double* step) { *x = std::floor(*x / *step + 0.5) * *step; }

// Once x is zero, an infinity or a NaN no further step changes it, so the loop ends there;
// a finite x reaches one of them within about 2100 steps.
void ScaleByPowerOfTwo(double* x, int32_t k) {
  // At most one of the two loops runs, depending on the sign of k: 1.5 with k = 3 doubles to 12,
  // and with k = -2 halves to 0.375. k is counted towards zero and never negated, so the smallest
  // int32_t is a valid input.
  double v = *x;
  for (; k > 0 && v != 0.0 && !IsNonFinite(v); --k) v = v + v;
  for (; k < 0 && v != 0.0 && !IsNonFinite(v); ++k) v = v * 0.5;
  *x = v;
}

// A relative comparison: the values differ when |a - b| * 2^k exceeds |a + b|, so a larger k is
// stricter. For 100 and 101, k = 7 compares 128 with 201 and answers false, while k = 8 compares
// 256 with 201 and answers true. Equal values, two zeros included, do not differ, and neither does
// a pair with a NaN, since the comparison is then false.
bool DoublesDiffer(const double* a, const double* b, int32_t k) {
  double difference = *a - *b;
  ScaleByPowerOfTwo(&difference, k);
  return std::fabs(difference) > std::fabs(*a + *b);
}

// A comparison with NaN is false, so a NaN on either side falls through to the second test and
// becomes MissingValue. Testing only *x < *y would keep x and lose a NaN in y.
void MaximumOrMissing(double* x, const double* y) {
  if (*x < *y) {
    *x = *y;
  } else if (std::isnan(*x) || std::isnan(*y)) {
    *x = MissingValue;
  }
}

void MinimumOrMissing(double* x, const double* y) {
  if (*x > *y) {
    *x = *y;
  } else if (std::isnan(*x) || std::isnan(*y)) {
    *x = MissingValue;
  }
}

void ApplyUnaryOperation(double* x, UnaryOperationCode code) {
  VisitUnaryOperation(code, [x](auto op) { *x = op(*x); });
}

void ApplyBinaryOperation(double* x, const double* y, BinaryOperationCode code) {
  VisitBinaryOperation(code, [x, y](auto op) { *x = op(*x, *y); });
}

namespace {

// ln n * (1 / ln 10) falls just below k at n = 10^k, so the floor computed in doubles is
// corrected to the exact one: the k with base^k <= n < base^(k + 1).
int32_t CorrectFloorLog(int32_t estimate, int32_t n, int64_t base) {
  // No power of the base is at or below a zero or negative n, so the search below could not end
  // properly; the converted estimate is returned as it stands.
  if (n < 1) return estimate;
  // The clamp gives the search a start at a non-negative power. The product is held in 64 bits
  // because the next power can pass the int32_t range, as 10^10 does for n = 2000000000.
  int32_t k = std::clamp<int32_t>(estimate, 0, 31);
  int64_t power = 1;
  for (int32_t i = 0; i < k; ++i) power *= base;
  // Corrects an estimate that is too high: for n = 7, base 2 and estimate 3, power drops from 8 to
  // 4 and k to 2. It stops at k = 0 at the latest, where power is 1 and n is at least 1.
  while (power > n) {
    power /= base;
    --k;
  }
  // Corrects an estimate that is too low: for n = 1000, base 10 and estimate 2, power goes from
  // 100 to 1000 and k to 3, and 10000 ends the loop.
  while (power * base <= n) {
    power *= base;
    ++k;
  }
  return k;
}

}  // namespace

int32_t FloorLog2OfLong(int32_t n) {
  return CorrectFloorLog(SaturatingToInt32(std::floor(std::log(static_cast<double>(n)) / kLn2)), n,
                         2);
}

int32_t FloorLog10OfLong(int32_t n) {
  return CorrectFloorLog(
      SaturatingToInt32(std::floor(std::log(static_cast<double>(n)) * kInverseLn10)), n, 10);
}

// Needs no correction like that of the logarithms. A double holds every int32_t exactly, and the
// root of k^2 - 1 lies about 1 / (2k) below k, at least 1e-5 in this range and far more than the
// rounding error.
int32_t IntegerSquareRoot(int32_t n) {
  return SaturatingToInt32(std::floor(std::sqrt(static_cast<double>(n))));
}

// Scales by 2^16 so that the low 16 bits hold the fraction: 1.5 gives 98304. The int32_t range is
// reached at a magnitude of 32768.
int32_t DoubleToFixed16(const double* x) { return SaturatingToInt32(*x * 65536.0); }

void LongsToDoubles(const int32_t* src, double* dst, int32_t n) {
  for (int32_t i = 0; i < n; ++i) dst[i] = src[i];
}

void ScaledLongsToDoubles(const int32_t* src, int32_t divisor, double* dst, int32_t n) {
  // One division serves the whole array, so a result can differ in its last bit from dividing each
  // element directly.
  double r = 1.0 / static_cast<double>(divisor);
  for (int32_t i = 0; i < n; ++i) dst[i] = src[i] * r;
}

void ScaleDoublesToLongs(const double* src, int32_t* dst, const double* origin, const double* scale,
                         int32_t n) {
  double o = *origin;
  double s = *scale;
  for (int32_t i = 0; i < n; ++i) dst[i] = SaturatingToInt32((src[i] - o) * s);
}

// Maps to whole numbers between -16384 and 16384: with origin 10 and scale 100, 12.5 gives 250 and
// 500 is held at 16384.
void ScaleDoublesToWords(const double* src, int16_t* dst, const double* origin, const double* scale,
                         int32_t n) {
  constexpr int32_t kLimit = 16384;
  double o = *origin;
  double s = *scale;
  for (int32_t i = 0; i < n; ++i) {
    // A missing value, and an infinity of either sign, lands on the low limit, so in the output it
    // looks the same as a value clamped from below.
    int32_t v = IsNonFinite(src[i]) ? -kLimit : SaturatingToInt32((src[i] - o) * s, -kLimit);
    // Clamping comes before the cast because an int16_t cannot hold the full range of v.
    dst[i] = static_cast<int16_t>(ClampLong(-kLimit, v, kLimit));
  }
}

void AddDoubleArrays(double* dst, const double* src, int32_t n) {
  CombineArrays(dst, src, n, [](double x, double y) { return x + y; });
}
void SubtractDoubleArrays(double* dst, const double* src, int32_t n) {
  CombineArrays(dst, src, n, [](double x, double y) { return x - y; });
}
void MultiplyDoubleArrays(double* dst, const double* src, int32_t n) {
  CombineArrays(dst, src, n, [](double x, double y) { return x * y; });
}
void DivideDoubleArrays(double* dst, const double* src, int32_t n) {
  CombineArrays(dst, src, n, [](double x, double y) { return x / y; });
}

void AddScalarToDoubles(double* array, const double* s, int32_t n) {
  // The copy lets s point into the array itself. Read through the pointer each time, the scalar
  // would change once its own element was updated.
  double v = *s;
  MapInPlace(array, n, [v](double x) { return x + v; });
}

void MultiplyDoublesByScalar(double* array, const double* s, int32_t n) {
  double v = *s;
  MapInPlace(array, n, [v](double x) { return x * v; });
}

void ApplyBinaryOperationArrays(double* dst, const double* src, int32_t n,
                                BinaryOperationCode code) {
  ApplyBinaryOperationArraysInto(dst, dst, src, n, code);
}

void ApplyBinaryOperationArrayScalar(double* dst, const double* s, int32_t n,
                                     BinaryOperationCode code) {
  ApplyBinaryOperationArrayScalarInto(dst, dst, s, n, code);
}

// The scalar is the left operand: dst becomes s op dst, the reverse of
// ApplyBinaryOperationArrayScalar.
void ApplyBinaryOperationScalarArray(double* dst, const double* s, int32_t n,
                                     BinaryOperationCode code) {
  ApplyBinaryOperationScalarArrayInto(dst, s, dst, n, code);
}

void ApplyUnaryOperationToArray(double* array, int32_t n, UnaryOperationCode code) {
  ApplyUnaryOperationInto(array, array, n, code);
}

void ApplyBinaryOperationArraysInto(double* out, const double* a, const double* b, int32_t n,
                                    BinaryOperationCode code) {
  VisitBinaryOperation(code, [=](auto op) { CombineInto(out, a, b, n, op); });
}

void ApplyBinaryOperationArrayScalarInto(double* out, const double* a, const double* s,
                                         int32_t n, BinaryOperationCode code) {
  double v = *s;
  VisitBinaryOperation(
      code, [=](auto op) { MapInto(out, a, n, [op, v](double x) { return op(x, v); }); });
}

void ApplyBinaryOperationScalarArrayInto(double* out, const double* s, const double* b,
                                         int32_t n, BinaryOperationCode code) {
  // Operand order does not matter for addition and multiplication, so they share the array-scalar
  // loop. Subtraction and division need the loop below: with s = 10 and b = {2, 5}, division gives
  // {5, 2}, where the array-scalar form would give {0.2, 0.5}.
  if (code == kAddOperation || code == kMultiplyOperation) {
    ApplyBinaryOperationArrayScalarInto(out, b, s, n, code);
    return;
  }
  double v = *s;
  VisitBinaryOperation(
      code, [=](auto op) { MapInto(out, b, n, [op, v](double x) { return op(v, x); }); });
}

void ApplyUnaryOperationInto(double* out, const double* in, int32_t n,
                             UnaryOperationCode code) {
  VisitUnaryOperation(code, [=](auto op) { MapInto(out, in, n, op); });
}

void NegateDoubles(double* array, int32_t n) {
  ApplyUnaryOperationToArray(array, n, kNegateOperation);
}
void SqrtDoubles(double* array, int32_t n) { ApplyUnaryOperationToArray(array, n, kSqrtOperation); }
void SquareDoubles(double* array, int32_t n) {
  ApplyUnaryOperationToArray(array, n, kSquareOperation);
}
void LogDoubles(double* array, int32_t n) { ApplyUnaryOperationToArray(array, n, kLogOperation); }
void ExpDoubles(double* array, int32_t n) { ApplyUnaryOperationToArray(array, n, kExpOperation); }
void Log10Doubles(double* array, int32_t n) {
  ApplyUnaryOperationToArray(array, n, kLog10Operation);
}

void AddScaledDoubles(int32_t n, const double* scale, const double* src, double* dst) {
  double s = *scale;
  for (int32_t i = 0; i < n; ++i) dst[i] = dst[i] + s * src[i];
}

void AddSquaresToDoubles(double* dst, const double* src, int32_t n) {
  for (int32_t i = 0; i < n; ++i) dst[i] = dst[i] + src[i] * src[i];
}

// Only the sign of each entry counts, not its size: with s = 2 and signs {1, 0, -1}, {5, 5, 5}
// becomes {7, 5, 3}. A zero entry skips the arithmetic, so its element stays as it was even if s
// is NaN.
void AddSignedScalar(int32_t n, const double* s, const int8_t* signs, double* array) {
  double v = *s;
  for (int32_t i = 0; i < n; ++i) {
    if (signs[i] > 0) {
      array[i] = v + array[i];
    } else if (signs[i] < 0) {
      array[i] = array[i] - v;
    }
  }
}

void RotateDoublePairs(double* xs, double* ys, const double* sin, const double* cos, int32_t n) {
  double s = *sin;
  double c = *cos;
  for (int32_t i = 0; i < n; ++i) {
    // Both coordinates are copied first because the new y needs the old x after xs[i] has been
    // overwritten. With sin 1 and cos 0, the pair (1, 0) becomes (0, -1).
    double x = xs[i];
    double y = ys[i];
    xs[i] = x * c + y * s;
    ys[i] = y * c - x * s;
  }
}

void SwapDoubleArrays(double* a, double* b, int32_t n) {
  for (int32_t i = 0; i < n; ++i) std::swap(a[i], b[i]);
}

void FillDoubles(const double* value, double* array, int32_t n) {
  double v = *value;
  for (int32_t i = 0; i < n; ++i) array[i] = v;
}

// Each element is the previous one plus the step, so rounding builds up along the array: from 0 in
// steps of 0.1, out[10] is 0.9999999999999999 and not 1.
void FillArithmeticSequence(const double* start, const double* step, int32_t n, double* out) {
  // out[0] is written outside the loop, so an empty request has to leave before it.
  if (n <= 0) return;
  double s = *step;
  double v = *start;
  out[0] = v;
  for (int32_t i = 1; i < n; ++i) {
    v = v + s;
    out[i] = v;
  }
}

// Each index counts from 0 and must lie inside in. out has to be a separate array: gathering {1,
// 2} onto itself with index {1, 0} would give {2, 2}, as the first write destroys a value still
// needed.
void GatherDoubles(double* out, const double* in, const int32_t* index, int32_t n) {
  for (int32_t i = 0; i < n; ++i) out[i] = in[index[i]];
}

// a and b are single values, not arrays: every out element is one of the two, *a where the mask
// byte is nonzero.
void SelectDoublesByMask(const uint8_t* mask, double* out, const double* a, const double* b,
                         int32_t n) {
  double va = *a;
  double vb = *b;
  for (int32_t i = 0; i < n; ++i) out[i] = (mask[i] != 0) ? va : vb;
}

namespace {

// 1 when all exponent bits are set (the missing test), else 0: the exponent plus one
// carries into the sign bit exactly then. Written so that the compiler vectorises it.
uint8_t MissingBit(double x) {
  // The mask drops the sign bit, which would otherwise mark every negative number. For 1.0 the
  // exponent field 0x3FF becomes 0x400 and bit 63 stays clear; for an infinity or a NaN 0x7FF
  // becomes 0x800, which sets it.
  uint64_t exponent = std::bit_cast<uint64_t>(x) & kPlusInfinityBits;
  return static_cast<uint8_t>((exponent + 0x0010000000000000ull) >> 63);
}

// mask := 1 where marked, else unchanged, without a branch.
uint8_t MarkedMaskByte(uint8_t mask, uint8_t marked) {
  // marked must be 0 or 1. For 0, marked - 1 wraps to 0xFF and keeps the mask byte, so 7 stays 7;
  // for 1 it is 0, which clears the byte before the 1 is set.
  return static_cast<uint8_t>((mask & static_cast<uint8_t>(marked - 1)) | marked);
}

}  // namespace

// Marks are only added, never cleared, so calls over several arrays can gather their missing rows
// in one mask. The mask must hold its starting values before the first call.
void MarkMissingInMask(int32_t n, const double* values, uint8_t* mask) {
  for (int32_t i = 0; i < n; ++i) mask[i] = MarkedMaskByte(mask[i], MissingBit(values[i]));
}

void MarkZeroOrMissingInMask(const double* values, uint8_t* mask, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    // The two tests cannot both hold, and each gives 0 or 1, as MarkedMaskByte requires. Negative
    // zero compares equal to 0.0 and is marked too.
    mask[i] = MarkedMaskByte(mask[i], MissingBit(values[i]) | (values[i] == 0.0 ? 1 : 0));
  }
}

void ZeroDoubles(double* array, int32_t n) {
  for (int32_t i = 0; i < n; ++i) array[i] = 0.0;
}

// Takes the count first and the array last, and reorders them for MultiplyDoublesByScalar; the two
// functions below adapt their arguments in the same way.
void ScaleDoublesCallback(int32_t n, const double* factor, double* array) {
  MultiplyDoublesByScalar(array, factor, n);
}

void AddToDoublesCallback(int32_t n, const double* addend, double* array) {
  AddScalarToDoubles(array, addend, n);
}

void SwapDoublesCallback(int32_t n, double* a, double* b) { SwapDoubleArrays(a, b, n); }

}  // namespace korvel
