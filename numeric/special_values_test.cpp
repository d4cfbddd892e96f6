/*
 * Pins down the bit patterns, classifications and byte conversions of the special-value functions.
 * Expected values are mostly written as raw bits, because a comparison of doubles can neither
 * recognise a NaN nor tell one NaN from another. Outputs start from values the call should not
 * produce, so a result that was never written is noticed.
 */
#include "numeric/special_values.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>

namespace korvel {
namespace {

double FromBits(uint64_t bits) { return std::bit_cast<double>(bits); }
uint64_t Bits(double x) { return std::bit_cast<uint64_t>(x); }

TEST(SpecialValues, CodesGiveTheirBitPatterns) {
  struct Case {
    SpecialValueCode code;
    uint64_t bits;
  };
  // Codes and patterns are spelled out as literals rather than taken from the header's constants,
  // so a changed constant fails here.
  for (Case c : {Case{0, 0x7FF0000000000000ull}, Case{1, 0xFFF0000000000000ull},
                 Case{2, 0xFFF8000000000000ull}, Case{3, 0x400921FB54442D18ull}}) {
    double x = 0.0;
    SetSpecialValue(&x, c.code);
    EXPECT_EQ(Bits(x), c.bits) << c.code;
  }
  double x = 5.0;
  SetSpecialValue(&x, 4);
  SetSpecialValue(&x, -1);
  EXPECT_EQ(x, 5.0);
  EXPECT_EQ(Pi, 3.141592653589793);
}

TEST(SpecialValues, IsSpecialValueComparesAsDoubles) {
  double missing = MissingValue;
  double plus = PlusInfinity;
  double minus = MinusInfinity;
  // A NaN never equals itself, so the missing code cannot be recognised by this comparison.
  EXPECT_FALSE(IsSpecialValue(&missing, 2));
  EXPECT_TRUE(IsSpecialValue(&plus, 0));
  EXPECT_FALSE(IsSpecialValue(&minus, 0));
  EXPECT_TRUE(IsSpecialValue(&minus, 1));
  EXPECT_FALSE(IsSpecialValue(&plus, 7));
}

TEST(SpecialValues, Classification) {
  struct Case {
    uint64_t bits;
    bool nonFinite;
    bool infinite;
    bool nan;
  };
  const Case cases[] = {
      {0x7FF0000000000000ull, true, true, false},
      {0xFFF0000000000000ull, true, true, false},
      {0x7FF8000000000000ull, true, false, true},
      {0xFFF8000000000000ull, true, false, true},
      {0x7FF0000000000001ull, true, false, true},  // signalling NaN
      {0x7FEFFFFFFFFFFFFFull, false, false, false},
      {0x0000000000000001ull, false, false, false},
      {0x8000000000000000ull, false, false, false},
  };
  for (const Case& c : cases) {
    double x = FromBits(c.bits);
    EXPECT_EQ(IsNonFinite(&x), c.nonFinite) << std::hex << c.bits;
    EXPECT_EQ(IsInfinite(&x), c.infinite) << std::hex << c.bits;
    EXPECT_EQ(IsNaN(&x), c.nan) << std::hex << c.bits;
  }
  // An invalid operation gives a NaN, which reads as missing.
  volatile double zero = 0.0;
  // zero is volatile so that the division is carried out at run time and not folded by the
  // compiler.
  double invalid = zero / zero;
  EXPECT_TRUE(IsNonFinite(&invalid));
}

TEST(SpecialValues, ExtendedRealExamples) {
  struct Case {
    std::array<uint8_t, 10> bytes;
    uint64_t bits;
  };
  // Traced for -2.0: the sign and exponent C0 00 become C00, and the integer bit in 80 is dropped,
  // leaving C000000000000000. An exponent of 7FFF becomes 7FF, which with no fraction bits is
  // infinity.
  const Case cases[] = {
      {{0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}, Bits(1.0)},
      {{0x40, 0x00, 0xC0, 0, 0, 0, 0, 0, 0, 0}, Bits(3.0)},
      {{0xC0, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0}, Bits(-2.0)},
      {{0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}, 0x7FF0000000000000ull},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      // 0.1 as an 80-bit extended: 3FFB CCCCCCCCCCCCCCCD, truncated to the double below.
      {{0x3F, 0xFB, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCD}, 0x3FB9999999999999ull},
  };
  for (const Case& c : cases) {
    double x = 7.0;
    ExtendedRealToDouble(&x, c.bytes);
    EXPECT_EQ(Bits(x), c.bits);
  }
}

TEST(SpecialValues, ExtendedMantissaIsTruncatedTo52Bits) {
  std::array<uint8_t, 10> full = {0x40, 0x01, 0xAB, 0xCD, 0xEF, 0x12, 0x34, 0x56, 0xFF, 0xFF};
  std::array<uint8_t, 10> cut = full;
  // Of the 52 fraction bits kept, 7 come from byte 2, 40 from bytes 3 to 7 and the top 5 from byte
  // 8. F8 holds just those 5 bits, so both inputs must give the same double.
  cut[8] = 0xF8;
  cut[9] = 0x00;
  double a = 0.0;
  double b = 1.0;
  ExtendedRealToDouble(&a, full);
  ExtendedRealToDouble(&b, cut);
  EXPECT_EQ(Bits(a), Bits(b));
}

TEST(SpecialValues, ArraysOfExtendedRealsArePacked) {
  const uint8_t bytes[20] = {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0,
                             0xC0, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0};
  // The third slot shows that a count of 2 writes nothing beyond two values, and the later call
  // with -3 that a negative count writes nothing.
  double out[3] = {9.0, 9.0, 9.0};
  ExtendedRealsToDoubles(out, bytes, 2);
  EXPECT_EQ(out[0], 1.0);
  EXPECT_EQ(out[1], -2.0);
  EXPECT_EQ(out[2], 9.0);
  ExtendedRealsToDoubles(out, bytes, -3);
  EXPECT_EQ(out[0], 1.0);
}

TEST(SpecialValues, ByteReversal) {
  double values[2] = {1.5, -0.25};
  uint8_t bytes[16];
  std::memcpy(bytes, values, 16);
  ReverseDoubleByteOrder(bytes, 2);
  // Expects a little-endian host, where the sign and exponent byte lies last before the reversal.
  EXPECT_EQ(bytes[0], 0x3F);  // 1.5 is 3FF8000000000000
  EXPECT_EQ(bytes[1], 0xF8);
  ReverseDoubleByteOrder(bytes, 2);
  EXPECT_EQ(std::memcmp(bytes, values, 16), 0);
  double one = 2.0;
  ReverseOneDoubleByteOrder(&one);
  // 2.0 is 4000000000000000, so its reversal has 40 as the lowest byte.
  EXPECT_EQ(Bits(one), 0x40ull);
  ReverseOneDoubleByteOrder(&one);
  EXPECT_EQ(one, 2.0);
}

}  // namespace
}  // namespace korvel
