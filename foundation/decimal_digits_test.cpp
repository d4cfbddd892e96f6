/*
 * Checks SignificantDigits and FixedDigits in two ways: against tables of digits worked out by
 * hand, and against ReferenceDigits, a slower rounding on the full decimal expansion. The tables
 * cover ties, carries into a new leading digit and values too small to leave a digit. The random
 * test gives 20000 values of three kinds to the functions and the reference and stops at the first
 * difference.
 */
#include "foundation/decimal_digits.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <random>
#include <string>

namespace korvel {
namespace {

// The array has no terminator and is unset past length.
std::string Text(const DecimalDigits& d) {
  return std::string(d.digits.data(), static_cast<size_t>(d.length));
}

struct Case {
  double value;
  int32_t amount;
  const char* digits;
  int32_t exponent;
};

// Expected digits worked out by hand from the exact binary values: 0.125, 2.5, 0.5, 1.5 and
// 2^-10 = 0.0009765625 are exact halves and round up; 0.005 is 0.005000000000000000104...,
// 0.015 is 0.01499999999999999944..., 9.995 is 9.9949999999999992184..., 1.005 is
// 1.00499999999999989342...
TEST(DecimalDigits, SignificantDigitsRoundHalfUpOnTheExactExpansion) {
  // 999.5 to three digits carries through all its nines: the digits become 100 and the exponent
  // goes from 3 to 4, with the count still three.
  const Case cases[] = {
      {0.125, 2, "13", 0},          {2.5, 1, "3", 1},
      {0.0009765625, 6, "976563", -3}, {1234.5, 8, "12345000", 4},
      {123456789.0, 8, "12345679", 9}, {999.5, 3, "100", 4},
      {999.4, 3, "999", 3},         {0.5, 4, "5000", 0},
      {1.005, 3, "100", 1},         {-2.5, 1, "3", 1},
      {5e-324, 3, "494", -323},     {1.7976931348623157e308, 4, "1798", 309},
      {0.1, 25, "1000000000000000055511151", 0},
  };
  for (const Case& c : cases) {
    DecimalDigits d;
    SignificantDigits(c.value, c.amount, &d);
    EXPECT_EQ(Text(d), c.digits) << c.value;
    EXPECT_EQ(d.exponent, c.exponent) << c.value;
    EXPECT_EQ(d.negative, c.value < 0) << c.value;
  }
}

TEST(DecimalDigits, FixedDigitsRunThroughTheRequestedPlace) {
  // In 9.9951 the carry adds a digit, giving 1000 with exponent 2, that is 10.00. For 0.95 with no
  // decimals nothing is kept, yet the 9 rounds up to 1.
  const Case cases[] = {
      {0.125, 2, "13", 0},   {3.14159, 2, "314", 1}, {0.006, 2, "1", -1},
      {0.004, 2, "", -2},    {0.005, 2, "1", -1},    {0.015, 2, "1", -1},
      {9.995, 2, "999", 1},  {9.9951, 2, "1000", 2}, {0.5, 0, "1", 1},
      {1.5, 0, "2", 1},      {0.4, 0, "", 0},        {0.0004, 2, "", -3},
      {0.0999, 2, "10", 0},  {-0.004, 2, "", -2},    {123.0, 0, "123", 3},
      {0.95, 0, "1", 1},
  };
  for (const Case& c : cases) {
    DecimalDigits d;
    FixedDigits(c.value, c.amount, &d);
    EXPECT_EQ(Text(d), c.digits) << c.value;
    if (d.length > 0) {
      EXPECT_EQ(d.exponent, c.exponent) << c.value;
    }
  }
}

TEST(DecimalDigits, CountsOutsideTheirRangeTakeTheNearestBound) {
  DecimalDigits d;
  SignificantDigits(2.5, -3, &d);
  EXPECT_EQ(Text(d), "3");
  FixedDigits(2.5, -3, &d);
  EXPECT_EQ(Text(d), "3");
  SignificantDigits(0.1, 30000, &d);
  EXPECT_EQ(d.length, kMaxDecimalDigits);
  // The bound leaves 471 decimals, and 1e300 has 301 digits before the point: 772 in all, within
  // the array.
  FixedDigits(1e300, 30000, &d);
  EXPECT_LE(d.length, kMaxDecimalDigits);
}

TEST(DecimalDigits, ZeroAndNonFiniteValuesGiveNoDigits) {
  const double values[] = {0.0, -0.0, HUGE_VAL, -HUGE_VAL, std::nan("")};
  for (double v : values) {
    DecimalDigits d;
    SignificantDigits(v, 5, &d);
    EXPECT_EQ(d.length, 0);
    FixedDigits(v, 5, &d);
    EXPECT_EQ(d.length, 0);
  }
}

// The same rounding straight from the exact expansion, with no guard-digit shortcut.
std::string ReferenceDigits(double value, int32_t amount, bool fixed, int32_t* exponent) {
  char text[1000];
  // 800 places exceed the 767 significant digits a double can have, so this expansion is exact.
  auto r = std::to_chars(text, text + sizeof text, std::fabs(value),
                         std::chars_format::scientific, 800);
  std::string digits;
  const char* p = text;
  for (; *p != 'e'; ++p) {
    if (*p != '.') digits.push_back(*p);
  }
  int power = 0;
  std::from_chars(p[1] == '+' ? p + 2 : p + 1, r.ptr, power);
  int32_t exp = power + 1;
  int32_t keep = fixed ? amount + exp : amount;
  if (keep < 0) return "";
  // One digit is enough to decide, as the expansion is exact: a 5 or more means at least half.
  bool up = digits[static_cast<size_t>(keep)] >= '5';
  std::string kept = digits.substr(0, static_cast<size_t>(keep));
  if (up) {
    int32_t i = keep - 1;
    while (i >= 0 && kept[static_cast<size_t>(i)] == '9') kept[static_cast<size_t>(i--)] = '0';
    if (i >= 0) {
      ++kept[static_cast<size_t>(i)];
    } else {
      // Only zeros are left in kept here. The fixed form gains a digit, 99 becoming 100, while the
      // significant form drops a zero to keep its count.
      kept = fixed ? "1" + kept : "1" + kept.substr(0, kept.empty() ? 0 : kept.size() - 1);
      ++exp;
    }
  }
  *exponent = exp;
  return kept;
}

TEST(DecimalDigits, AgreeWithTheExactExpansionOnRandomValues) {
  std::mt19937_64 random(20240611);
  std::uniform_int_distribution<int32_t> amounts(0, 30);
  for (int i = 0; i < 20000; ++i) {
    double value;
    switch (i % 3) {
      case 0:  // any bit pattern
        do {
          value = std::bit_cast<double>(random());
        } while (!std::isfinite(value) || value == 0.0);
        break;
      case 1:  // decimal-looking numbers, where halves are common
        value = static_cast<double>(random() % 2000000) / 1000.0 + 0.0005;
        break;
      default:  // dyadic halves
        // An odd number over a power of two ends in a 5, so rounding one place before its end is
        // an exact tie: 5/8 is 0.625, which gives 0.63 at two decimals.
        value = std::ldexp(static_cast<double>(random() % 4096 * 2 + 1),
                           -static_cast<int>(random() % 12 + 1));
        break;
    }
    int32_t amount = amounts(random);
    DecimalDigits d;
    int32_t exponent = 0;
    // SignificantDigits would raise a count of 0 to 1, which the reference doesn't do.
    if (amount > 0) {
      SignificantDigits(value, amount, &d);
      std::string expected = ReferenceDigits(value, amount, false, &exponent);
      ASSERT_EQ(Text(d), expected) << value << " " << amount;
      ASSERT_EQ(d.exponent, exponent) << value << " " << amount;
    }
    if (std::fabs(value) < 1e30) {
      FixedDigits(value, amount, &d);
      std::string expected = ReferenceDigits(value, amount, true, &exponent);
      ASSERT_EQ(Text(d), expected) << value << " " << amount;
      if (!expected.empty()) {
        ASSERT_EQ(d.exponent, exponent) << value << " " << amount;
      }
    }
  }
}

}  // namespace
}  // namespace korvel
