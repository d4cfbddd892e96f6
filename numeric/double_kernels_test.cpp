/*
 * Checks the in-place double kernels against hand-worked values, NumPy fixtures and each other.
 * Thin wrappers turn the in-place routines into functions of plain values, so a table row can hold
 * a routine, its operands and the expected result. Exact rules are compared with == or bit by bit,
 * while results of logarithms and the like go through Close with a tolerance. The array forms are
 * tied back to the one-value form, so what the fixtures establish for one value carries over to
 * arrays. The vector tests reuse their arrays from step to step, so the order of the calls matters
 * there.
 */
#include "numeric/double_kernels.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "numeric/special_values.h"
#include "numeric/testdata/fixture_support.h"

namespace korvel {
namespace {

using testing::Close;
using testing::kInf;
using testing::kNaN;

#include "numeric/testdata/kernel_fixtures.inc"

uint64_t Bits(double x) { return std::bit_cast<uint64_t>(x); }

// The parameter is a copy, so the routine changes only that and the tables can pass constants.
double Apply(void (*routine)(double*), double x) {
  routine(&x);
  return x;
}

double Apply2(void (*routine)(double*, const double*), double x, double y) {
  routine(&x, &y);
  return x;
}

// For a code outside the table this returns x itself, because the copy is left as it was.
double Unary(double x, UnaryOperationCode code) {
  ApplyUnaryOperation(&x, code);
  return x;
}

// Hand values: the rounding rules and the one-value operations.
TEST(DoubleKernels, OneValueRoutines) {
  struct Case {
    const char* name;
    void (*routine)(double*);
    double x;
    double expected;
  };
  // The negative halves tell the rules apart: rounding -2.5 toward zero would give -2, but half
  // down must give -3, while half up gives floor(-2.5 + 0.5) = -2.
  const Case cases[] = {
      {"RoundHalfDown 2.5", RoundHalfDownDouble, 2.5, 2.0},
      {"RoundHalfDown 2.4999", RoundHalfDownDouble, 2.4999, 2.0},
      {"RoundHalfDown -2.5", RoundHalfDownDouble, -2.5, -3.0},
      {"RoundHalfDown 2.6", RoundHalfDownDouble, 2.6, 3.0},
      {"RoundHalfUp 2.5", RoundHalfUpDouble, 2.5, 3.0},
      {"RoundHalfUp -2.5", RoundHalfUpDouble, -2.5, -2.0},
      {"RoundHalfUpInPlace 0.5", RoundHalfUpInPlace, 0.5, 1.0},
      {"Truncate -2.7", TruncateDouble, -2.7, -2.0},
      {"Truncate 2.7", TruncateDouble, 2.7, 2.0},
      {"Floor -0.5", FloorDouble, -0.5, -1.0},
      {"Ceil 0.25", CeilDouble, 0.25, 1.0},
      {"Square -3", SquareDouble, -3.0, 9.0},
      {"Abs -4", AbsDouble, -4.0, 4.0},
      {"Sqrt 2.25", SqrtDouble, 2.25, 1.5},
      {"Log 1", LogDouble, 1.0, 0.0},
      {"Exp 0", ExpInPlace, 0.0, 1.0},
      {"Log2 8", Log2Double, 8.0, 3.0},
      {"Log2 1024", Log2Double, 1024.0, 10.0},
      {"Log1p 0", Log1pDouble, 0.0, 0.0},
      {"Expm1 0", Expm1Double, 0.0, 0.0},
      // No small-argument forms: exp(1e-20) rounds to 1, and 1e-20 + 1.0 to 1.
      {"Expm1 1e-20", Expm1Double, 1e-20, 0.0},
      {"Log1p 1e-20", Log1pDouble, 1e-20, 0.0},
  };
  // EXPECT_EQ compares with ==, so a result of -0.0 would also pass where 0.0 is expected.
  for (const Case& c : cases) EXPECT_EQ(Apply(c.routine, c.x), c.expected) << c.name;
  EXPECT_TRUE(Close(Apply(Log10Double, 1000.0), 3.0, 1e-15));
  EXPECT_TRUE(Close(Apply(ArcTanDouble, 1.0), 0.7853981633974483, 1e-15));
}

TEST(DoubleKernels, TwoValueRoutines) {
  struct Case {
    const char* name;
    void (*routine)(double*, const double*);
    double x;
    double y;
    double expected;
  };
  // FloorModulo follows the floored quotient: floor(-7 / 3) is -3 and -7 + 9 gives 2, while
  // floor(7 / -3) is also -3 and 7 - 9 gives -2. RoundToMultiple rounds the quotient: 7.5 / 5 =
  // 1.5 goes up to 2, hence 10, and 7.4 / 5 = 1.48 goes to 1, hence 5.
  const Case cases[] = {
      {"FloorModulo -7 3", FloorModulo, -7.0, 3.0, 2.0},
      {"FloorModulo 7 -3", FloorModulo, 7.0, -3.0, -2.0},
      {"FloorModulo 7 3", FloorModulo, 7.0, 3.0, 1.0},
      {"FloorDivide -7 2", FloorDivide, -7.0, 2.0, -4.0},
      {"Power -3 2", PowerDouble, -3.0, 2.0, 9.0},
      {"Power 2 10", PowerDouble, 2.0, 10.0, 1024.0},
      {"Power 2 -1", PowerDouble, 2.0, -1.0, 0.5},
      {"RoundUpToMultiple 7 5", RoundUpToMultiple, 7.0, 5.0, 10.0},
      {"RoundDownToMultiple 7 5", RoundDownToMultiple, 7.0, 5.0, 5.0},
      {"RoundToMultiple 7.5 5", RoundToMultiple, 7.5, 5.0, 10.0},
      {"RoundToMultiple 7.4 5", RoundToMultiple, 7.4, 5.0, 5.0},
      {"RoundDownToMultiple -1 5", RoundDownToMultiple, -1.0, 5.0, -5.0},
      {"MultiplyByScalar", MultiplyDoubleByScalar, 1.5, -4.0, -6.0},
      {"MatchSign 3 -1", MatchSign, 3.0, -1.0, -3.0},
      {"MatchSign -3 -1", MatchSign, -3.0, -1.0, -3.0},
      {"MatchSign -3 0", MatchSign, -3.0, 0.0, 3.0},
      {"MatchSign -3 NaN", MatchSign, -3.0, kNaN, 3.0},
      {"Maximum 1 2", MaximumOrMissing, 1.0, 2.0, 2.0},
      {"Maximum 2 1", MaximumOrMissing, 2.0, 1.0, 2.0},
      {"Minimum 1 2", MinimumOrMissing, 1.0, 2.0, 1.0},
      {"Minimum 2 1", MinimumOrMissing, 2.0, 1.0, 1.0},
  };
  // No row may expect a NaN, since == is false for it; such results are checked separately below.
  for (const Case& c : cases) EXPECT_EQ(Apply2(c.routine, c.x, c.y), c.expected) << c.name;
  // pow's own answer for a negative base and a fractional power.
  EXPECT_TRUE(std::isnan(Apply2(PowerDouble, -8.0, 1.0 / 3.0)));
  // A NaN on either side must yield exactly the missing-value pattern; isnan would accept any
  // other payload as well.
  for (auto routine : {MaximumOrMissing, MinimumOrMissing}) {
    EXPECT_EQ(Bits(Apply2(routine, kNaN, 1.0)), kMissingValueBits);
    EXPECT_EQ(Bits(Apply2(routine, 1.0, kNaN)), kMissingValueBits);
  }
}

// Expected values from NumPy (numeric/testdata/make_kernel_fixtures.py).
TEST(DoubleKernels, UnaryCodesAgreeWithNumpy) {
  // NumPy's vector routines may be an ulp or two off; our exp(x * ln 10) loses about x
  // ulps; the inverse hyperbolic functions go through ln(1 + y) with 1 + y rounded first.
  constexpr std::array<double, 23> tolerance = {
      0, 0, 0, 0, 0, 1e-15, 1e-15, 1e-15, 1e-15, 1e-15, 1e-13, 1e-15,
      1e-15, 1e-15, 1e-15, 1e-15, 1e-15, 1e-15, 1e-15, 1e-15, 1e-12, 1e-12, 1e-12};
  // The code is the index into both the tolerance list and the rows of kUnaryExpected, so a new or
  // reordered code needs both tables changed in step.
  for (int code = 0; code < kUnaryOperationCount; ++code) {
    for (int i = 0; i < kUnaryInputCount; ++i) {
      double x = kUnaryInputs[i];
      // Codes 7 and 8 have no small-argument form (checked by hand above).
      if ((code == kExpm1Operation || code == kLog1pOperation) && std::fabs(x) < 0.01) continue;
      double expected = kUnaryExpected[code][i];
      EXPECT_TRUE(Close(Unary(x, static_cast<UnaryOperationCode>(code)), expected,
                        tolerance[static_cast<size_t>(code)]))
          << "code " << code << " x " << x;
    }
  }
}

TEST(DoubleKernels, InverseHyperbolicEdges) {
  struct Case {
    UnaryOperationCode code;
    double x;
    double expected;
  };
  // Arguments below 2^-33 come back exactly; the rest are the Part's values to 10 digits.
  const Case exact[] = {
      {kArcTanhOperation, 1e-12, 1e-12},  {kArcSinhOperation, 1e-11, 1e-11},
      {kArcSinhOperation, -1e-11, -1e-11}, {kArcTanhOperation, -1e-12, -1e-12},
      {kArcCoshOperation, 1.0, 0.0},
  };
  for (const Case& c : exact) EXPECT_EQ(Unary(c.x, c.code), c.expected) << c.code << " " << c.x;
  EXPECT_TRUE(Close(Unary(0.5, kArcTanhOperation), 0.5493061443, 1e-10));
  EXPECT_TRUE(Close(Unary(-3.0, kArcSinhOperation), -1.8184464592, 1e-10));
  EXPECT_TRUE(Close(Unary(2.0, kArcCoshOperation), 1.3169578969, 1e-10));
  // The sign of the argument is ignored, unlike in the library's acosh, which gives NaN for
  // everything below 1. Magnitudes below 1, such as 0.5, still give NaN.
  EXPECT_EQ(Unary(-2.0, kArcCoshOperation), Unary(2.0, kArcCoshOperation));
  EXPECT_TRUE(std::isnan(Unary(0.5, kArcCoshOperation)));
  // At 1 and -1 the library's atanh would give an infinity; here the ends of the domain, like
  // everything beyond them, become the missing value.
  for (double x : {1.0, -1.0, 3.0, MissingValue, kInf}) {
    EXPECT_EQ(Bits(Unary(x, kArcTanhOperation)), kMissingValueBits) << x;
  }
  EXPECT_EQ(Unary(kInf, kArcSinhOperation), kInf);
  EXPECT_EQ(Unary(-kInf, kArcSinhOperation), -kInf);
  EXPECT_TRUE(std::isnan(Unary(kNaN, kArcSinhOperation)));
  EXPECT_TRUE(Close(Unary(2.0, kPowerOfTenOperation), 100.0, 1e-14));
  EXPECT_TRUE(Close(Unary(1000.0, kLog10Operation), 3.0, 1e-15));
  // Poles of the reciprocal and the logarithm keep their IEEE infinities and are not turned into
  // the missing value.
  EXPECT_EQ(Unary(0.0, kReciprocalOperation), kInf);
  EXPECT_EQ(Unary(0.0, kLogOperation), -kInf);
}

TEST(DoubleKernels, UnknownCodesChangeNothing) {
  // 23 is the first code past the unary table and -1 tests the lower bound. All three also lie
  // outside the four binary codes, so one loop serves both kinds.
  for (int16_t code : {int16_t{23}, int16_t{-1}, int16_t{100}}) {
    EXPECT_EQ(Unary(2.0, code), 2.0);
    double y = 5.0;
    double x = 2.0;
    ApplyBinaryOperation(&x, &y, code);
    EXPECT_EQ(x, 2.0);
    std::vector<double> v = {1.0, 2.0};
    ApplyUnaryOperationToArray(v.data(), 2, code);
    ApplyBinaryOperationArrayScalar(v.data(), &y, 2, code);
    EXPECT_EQ(v, (std::vector<double>{1.0, 2.0}));
  }
  double x = 4.0;
  // Had either call touched even one element, x would have become 2.
  ApplyUnaryOperationToArray(&x, 0, kSqrtOperation);
  ApplyUnaryOperationToArray(&x, -3, kSqrtOperation);
  EXPECT_EQ(x, 4.0);
}

// The array form chooses the operation once; each element must still get the one-value
// operation's exact result.
TEST(DoubleKernels, ArrayFormMatchesOneValueForm) {
  std::vector<double> inputs(kUnaryInputs, kUnaryInputs + kUnaryInputCount);
  // These two bring NaN into the comparison, both as an input and as a result, for instance of the
  // square root of minus infinity.
  inputs.push_back(MissingValue);
  inputs.push_back(-kInf);
  for (int code = 0; code < kUnaryOperationCount; ++code) {
    std::vector<double> array = inputs;
    ApplyUnaryOperationToArray(array.data(), static_cast<int32_t>(array.size()),
                               static_cast<UnaryOperationCode>(code));
    // The filler makes an element that was never written stand out.
    std::vector<double> into(inputs.size(), 99.0);
    ApplyUnaryOperationInto(into.data(), inputs.data(), static_cast<int32_t>(inputs.size()),
                            static_cast<UnaryOperationCode>(code));
    for (size_t i = 0; i < inputs.size(); ++i) {
      double one = Unary(inputs[i], static_cast<UnaryOperationCode>(code));
      // Bits are compared because a NaN never equals itself, and because the two forms must agree
      // on payload and sign of zero too.
      EXPECT_EQ(Bits(array[i]), Bits(one)) << "code " << code << " x " << inputs[i];
      EXPECT_EQ(Bits(into[i]), Bits(one)) << "code " << code << " x " << inputs[i];
    }
  }
  struct Named {
    void (*routine)(double*, int32_t);
    UnaryOperationCode code;
  };
  // The bare numbers are the unary operation codes from the header, so they must follow any
  // renumbering there.
  for (Named named : {Named{SqrtDoubles, 0}, Named{SquareDoubles, 1}, Named{NegateDoubles, 2},
                      Named{LogDoubles, 5}, Named{ExpDoubles, 6}, Named{Log10Doubles, 9}}) {
    std::vector<double> array = {0.5, 2.0, 7.0};
    named.routine(array.data(), 3);
    for (size_t i = 0; i < array.size(); ++i) {
      EXPECT_EQ(array[i], Unary(std::array{0.5, 2.0, 7.0}[i], named.code));
    }
  }
}

TEST(DoubleKernels, BinaryOperationShapes) {
  // Index 2 holds zero in both arrays to reach 0 / 0, and s / a[2] reaches 2 / 0. The other
  // operands are mostly small binary fractions, so the sums, differences and products come out
  // exact.
  const std::vector<double> a = {6.0, -1.0, 0.0, 3.0};
  const std::vector<double> b = {2.0, 4.0, 0.0, -0.5};
  const double s = 2.0;
  struct Expected {
    BinaryOperationCode code;
    std::vector<double> arrays;       // a op b
    std::vector<double> arrayScalar;  // a op s
    std::vector<double> scalarArray;  // s op a
  };
  const Expected cases[] = {
      {kAddOperation, {8, 3, 0, 2.5}, {8, 1, 2, 5}, {8, 1, 2, 5}},
      {kSubtractOperation, {4, -5, 0, 3.5}, {4, -3, -2, 1}, {-4, 3, 2, -1}},
      {kMultiplyOperation, {12, -4, 0, -1.5}, {12, -2, 0, 6}, {12, -2, 0, 6}},
      {kDivideOperation, {3, -0.25, kNaN, -6}, {3, -0.5, 0, 1.5}, {1.0 / 3.0, -2, kInf, 2.0 / 3.0}},
  };
  for (const Expected& c : cases) {
    std::vector<double> v = a;
    ApplyBinaryOperationArrays(v.data(), b.data(), 4, c.code);
    // Close with tolerance 0 stands in for == because the division row expects NaN at index 2,
    // which a vector comparison could never match.
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(Close(v[i], c.arrays[i], 0)) << c.code << i;
    v = a;
    ApplyBinaryOperationArrayScalar(v.data(), &s, 4, c.code);
    EXPECT_EQ(v, c.arrayScalar) << c.code;
    v = a;
    ApplyBinaryOperationScalarArray(v.data(), &s, 4, c.code);
    EXPECT_EQ(v, c.scalarArray) << c.code;
    // Into a third array, the operands untouched.
    std::vector<double> out(4, 99.0);
    ApplyBinaryOperationArraysInto(out.data(), a.data(), b.data(), 4, c.code);
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(Close(out[i], c.arrays[i], 0)) << c.code << i;
    // The same out array is reused without a reset, since each call overwrites all four elements.
    ApplyBinaryOperationArrayScalarInto(out.data(), a.data(), &s, 4, c.code);
    EXPECT_EQ(out, c.arrayScalar) << c.code;
    ApplyBinaryOperationScalarArrayInto(out.data(), &s, a.data(), 4, c.code);
    EXPECT_EQ(out, c.scalarArray) << c.code;
    // Guards the read-only operands: a serves as left operand twice and as right operand once
    // above.
    EXPECT_EQ(a, (std::vector<double>{6.0, -1.0, 0.0, 3.0}));
    double x = a[0];
    ApplyBinaryOperation(&x, &b[0], c.code);
    EXPECT_EQ(x, c.arrays[0]);
  }
  // Adding b and taking it away again restores a, so the product is a * b: the first element goes
  // 6, 8, 6, 12.
  std::vector<double> v = a;
  AddDoubleArrays(v.data(), b.data(), 4);
  SubtractDoubleArrays(v.data(), b.data(), 4);
  MultiplyDoubleArrays(v.data(), b.data(), 4);
  EXPECT_EQ(v, (std::vector<double>{12, -4, 0, -1.5}));
  // A count of 3 leaves the last element alone. Index 2 becomes 0 / 0, so only the first element
  // is compared: 12 / 2 = 6.
  DivideDoubleArrays(v.data(), b.data(), 3);
  EXPECT_EQ(v[0], 6.0);
}

// Every double-to-integer conversion saturates, and NaN gives 0 unless stated.
TEST(DoubleKernels, ConversionsToIntegersSaturate) {
  const double huge = 1e300;
  const double nan = kNaN;
  double x = 2.5;
  EXPECT_EQ(RoundToLong(&x), 3);
  x = -2.5;
  EXPECT_EQ(RoundToLong(&x), -2);
  EXPECT_EQ(RoundToLong(&huge), 2147483647);
  EXPECT_EQ(RoundToLong(&nan), 0);
  x = -huge;
  // The minimum is written as a subtraction because 2147483648 does not fit a 32-bit int literal.
  EXPECT_EQ(RoundToLong(&x), -2147483647 - 1);
  x = 1.5;
  EXPECT_EQ(DoubleToFixed16(&x), 98304);
  // Half a fixed-point unit below zero scales to -0.5, which truncates to 0; a floor would give
  // -1.
  x = -1.0 / 65536.0 / 2.0;
  EXPECT_EQ(DoubleToFixed16(&x), 0);
  EXPECT_EQ(DoubleToFixed16(&huge), 2147483647);
  EXPECT_EQ(DoubleToFixed16(&nan), 0);
  EXPECT_EQ(FloorLog2OfLong(1024), 10);
  EXPECT_EQ(FloorLog2OfLong(1023), 9);
  // ln(10^k) * (1 / ln 10) lies just below k; the result is still the exact floor.
  int64_t power = 1;
  // power is 64 bits wide because the last step of the loop makes it 10^10, beyond int32_t. Each
  // power and the number just below it pin the boundary from both sides: 1000 gives 3 and 999
  // gives 2.
  for (int32_t k = 0; k <= 9; ++k, power *= 10) {
    EXPECT_EQ(FloorLog10OfLong(static_cast<int32_t>(power)), k);
    if (k > 0) {
      EXPECT_EQ(FloorLog10OfLong(static_cast<int32_t>(power - 1)), k - 1);
    }
  }
  EXPECT_EQ(FloorLog10OfLong(2147483647), 9);
  EXPECT_EQ(FloorLog2OfLong(2147483647), 30);
  EXPECT_EQ(FloorLog2OfLong(1), 0);
  EXPECT_EQ(FloorLog2OfLong(0), -2147483647 - 1);  // ln 0 is minus infinity
  EXPECT_EQ(FloorLog2OfLong(-4), 0);               // NaN
  EXPECT_EQ(IntegerSquareRoot(99), 9);
  // 46340 squared is 2147395600, and 46341 squared already exceeds the largest int32_t.
  EXPECT_EQ(IntegerSquareRoot(2147483647), 46340);
  EXPECT_EQ(IntegerSquareRoot(-1), 0);
}

TEST(DoubleKernels, ScaleDoublesToWordsClamps) {
  // Truncation shows in 100.9 and 16383.99, clamping in the large finite values. Infinities do not
  // clamp by sign: plus infinity stores -16384 just as a missing value does, whereas 1e20 stores
  // 16384.
  const double src[] = {1e20, -1e20, 100.9, -100.9, 16384.0, 16383.99, -16385.0,
                        MissingValue, kInf, -kInf, 0.0, 3e9};
  const int16_t expected[] = {16384, -16384, 100, -100, 16384, 16383, -16384,
                              -16384, -16384, -16384, 0, 16384};
  const double origin = 0.0;
  const double scale = 1.0;
  int16_t words[12] = {};
  ScaleDoublesToWords(src, words, &origin, &scale, 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(words[i], expected[i]) << src[i];
  // A NaN from the arithmetic itself (0 * infinity) also stores -16384.
  const double infiniteScale = kInf;
  const double zero = 0.0;
  ScaleDoublesToWords(&zero, words, &origin, &infiniteScale, 1);
  EXPECT_EQ(words[0], -16384);

  // Each result is (value - 1) * 2, truncated: 2.6 gives 3.2 and then 3, -2.6 gives -7.2 and then
  // -7. Here NaN stores 0, not the lower limit as in the word version.
  const double longsSrc[] = {10.0, 2.6, -2.6, 1e12, kNaN};
  const double longsOrigin = 1.0;
  const double longsScale = 2.0;
  int32_t longs[5] = {};
  ScaleDoublesToLongs(longsSrc, longs, &longsOrigin, &longsScale, 5);
  EXPECT_EQ(std::vector<int32_t>(longs, longs + 5),
            (std::vector<int32_t>{18, 3, -7, 2147483647, 0}));
}

TEST(DoubleKernels, LongsToDoubles) {
  const int32_t src[] = {1, -3, 2147483647};
  double dst[3] = {};
  LongsToDoubles(src, dst, 3);
  EXPECT_EQ(dst[2], 2147483647.0);
  // The division is done in doubles; integer division would turn 1 / 4 into 0.
  ScaledLongsToDoubles(src, 4, dst, 3);
  EXPECT_EQ(dst[0], 0.25);
  EXPECT_EQ(dst[1], -0.75);
}

// The doubling and halving round at every step, as a loop of single steps does.
TEST(DoubleKernels, ScaleByPowerOfTwoStepsOneAtATime) {
  const double minSubnormal = std::numeric_limits<double>::denorm_min();
  // 27 minimal subnormals halved three times: 13.5 -> 14, 7, 3.5 -> 4; one rounding
  // would give 3.375 -> 3.
  double x = 27 * minSubnormal;
  ScaleByPowerOfTwo(&x, -3);
  EXPECT_EQ(x, 4 * minSubnormal);
  for (double start : {3.0, -0.1, 1e-300, 1e300, 27 * minSubnormal}) {
    // A count of 1100 runs past the exponent range in both directions, so overflow to infinity and
    // gradual underflow to zero are covered as well.
    for (int32_t k : {-1100, -40, -1, 0, 1, 40, 1100}) {
      double expected = start;
      // At most one of these two loops runs, depending on the sign of k; with k = 0 neither does
      // and start must come back unchanged.
      for (int32_t step = 0; step < k; ++step) expected = expected * 2.0;
      for (int32_t step = 0; step > k; --step) expected = expected / 2.0;
      double y = start;
      ScaleByPowerOfTwo(&y, k);
      EXPECT_EQ(Bits(y), Bits(expected)) << start << " " << k;
    }
  }
  // The loop stops once nothing can change: a huge count returns at once.
  x = 5.0;
  ScaleByPowerOfTwo(&x, 2147483647);
  EXPECT_EQ(x, kInf);
  x = 5.0;
  // The smallest int32_t has no positive counterpart, so this also covers the count that cannot
  // simply be negated.
  ScaleByPowerOfTwo(&x, -2147483647 - 1);
  EXPECT_EQ(x, 0.0);
  x = kInf;
  ScaleByPowerOfTwo(&x, -2147483647);
  EXPECT_EQ(x, kInf);
}

TEST(DoubleKernels, DoublesDiffer) {
  struct Case {
    double a;
    double b;
    int32_t k;
    bool expected;
  };
  // For 1 and 1.001 the right side is 2.001: with k = 11 the left side is about 2.048 and they
  // differ, with k = 10 it is about 1.024 and they do not. Two zeros compare 0 > 0, which is
  // false.
  const Case cases[] = {
      {1.0, 1.0 + std::ldexp(1.0, -20), 10, false},
      {1.0, 1.001, 11, true},
      {1.0, 1.001, 10, false},
      {1.0, kNaN, 10, false},
      {kNaN, kNaN, 10, false},
      {0.0, 0.0, 5, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DoublesDiffer(&c.a, &c.b, c.k), c.expected) << c.a << " " << c.b << " " << c.k;
  }
}

TEST(DoubleKernels, VectorRoutines) {
  std::vector<double> v = {1.0, 2.0, 3.0};
  const double two = 2.0;
  // Each step works on what the previous one left in v: (1 + 2) * 2 = 6 for the first element,
  // then 6 + 2 * 1 = 8, then 8 + 1 * 1 = 9.
  AddScalarToDoubles(v.data(), &two, 3);
  MultiplyDoublesByScalar(v.data(), &two, 3);
  EXPECT_EQ(v, (std::vector<double>{6, 8, 10}));
  std::vector<double> w = {1.0, -1.0, 0.5};
  AddScaledDoubles(3, &two, w.data(), v.data());
  EXPECT_EQ(v, (std::vector<double>{8, 6, 11}));
  AddSquaresToDoubles(v.data(), w.data(), 3);
  EXPECT_EQ(v, (std::vector<double>{9, 7, 11.25}));
  const int8_t signs[] = {1, -1, 0};
  // A sign of 1 adds the scalar, -1 subtracts it and 0 leaves the element alone.
  AddSignedScalar(3, &two, signs, v.data());
  EXPECT_EQ(v, (std::vector<double>{11, 5, 11.25}));
  SwapDoubleArrays(v.data(), w.data(), 3);
  EXPECT_EQ(w, (std::vector<double>{11, 5, 11.25}));
  // The second swap undoes the first, so v holds the accumulated values again for the scaling
  // below.
  SwapDoublesCallback(3, v.data(), w.data());
  EXPECT_EQ(v, (std::vector<double>{11, 5, 11.25}));
  ScaleDoublesCallback(3, &two, v.data());
  AddToDoublesCallback(3, &two, v.data());
  EXPECT_EQ(v, (std::vector<double>{24, 12, 24.5}));
  // Only two elements are filled; the third keeps 24.5, which shows that the count is respected.
  FillDoubles(&two, v.data(), 2);
  EXPECT_EQ(v, (std::vector<double>{2, 2, 24.5}));
  ZeroDoubles(v.data(), 3);
  EXPECT_EQ(v, (std::vector<double>{0, 0, 0}));

  const double sin = 1.0;
  const double cos = 0.0;
  std::vector<double> xs = {1.0, 0.0};
  std::vector<double> ys = {0.0, 2.0};
  // With sin 1 and cos 0 this is a clockwise quarter turn: (1, 0) goes to (0, -1) and (0, 2) to
  // (2, 0). Both new coordinates depend on both old ones, so neither may be overwritten too early.
  RotateDoublePairs(xs.data(), ys.data(), &sin, &cos, 2);
  EXPECT_EQ(xs, (std::vector<double>{0, 2}));
  EXPECT_EQ(ys, (std::vector<double>{-1, 0}));

  // Repeated addition: 0.1 added nine times is not 0.9.
  const double start = 0.0;
  const double step = 0.1;
  std::vector<double> sequence(10);
  FillArithmeticSequence(&start, &step, 10, sequence.data());
  double expected = 0.0;
  // The reference repeats the same additions in the same order, which is why exact equality can be
  // asked for.
  for (int i = 1; i < 10; ++i) expected += 0.1;
  EXPECT_EQ(sequence[9], expected);
  EXPECT_NE(sequence[9], 0.9);
  EXPECT_EQ(sequence[0], 0.0);

  const double in[] = {10, 20, 30};
  const int32_t index[] = {2, 0, 2};
  double out[3] = {};
  // Indices count from zero and may repeat: {2, 0, 2} takes 30, 10, 30.
  GatherDoubles(out, in, index, 3);
  EXPECT_EQ(std::vector<double>(out, out + 3), (std::vector<double>{30, 10, 30}));
  const uint8_t mask[] = {0, 3, 0};
  const double one = 1.0;
  // one and two are single doubles that serve all three elements, not arrays of length 3. Any
  // nonzero mask byte, here 3, picks the first of them and zero picks the second.
  SelectDoublesByMask(mask, out, &one, &two, 3);
  EXPECT_EQ(std::vector<double>(out, out + 3), (std::vector<double>{2, 1, 2}));
}

TEST(DoubleKernels, MissingMasksOnlyStoreOne) {
  const double values[] = {1.0, MissingValue, kInf, -kInf, 0.0, -0.0, kNaN, 5.0};
  // The last entry starts at 2 and belongs to an ordinary value, so it shows that unmarked entries
  // are left alone rather than cleared.
  uint8_t mask[8] = {0, 0, 0, 0, 0, 0, 0, 2};
  MarkMissingInMask(8, values, mask);
  EXPECT_EQ(std::vector<uint8_t>(mask, mask + 8),
            (std::vector<uint8_t>{0, 1, 1, 1, 0, 0, 1, 2}));
  // This runs on the mask already marked above, so only the entries for 0.0 and -0.0 change.
  MarkZeroOrMissingInMask(values, mask, 8);
  EXPECT_EQ(std::vector<uint8_t>(mask, mask + 8),
            (std::vector<uint8_t>{0, 1, 1, 1, 1, 1, 1, 2}));
}

}  // namespace
}  // namespace korvel
