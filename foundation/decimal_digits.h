#pragma once
// The digit conversions under number text: the decimal digits of a double, rounded half up
// on its exact decimal expansion at the requested digit. (The C library rounds exact
// binary halves to even, so 0.125 to two places would read 0.12.)

#include <array>
#include <cstdint>

namespace korvel {

// A double's exact expansion has at most 767 significant digits.
inline constexpr int kMaxDecimalDigits = 780;

struct DecimalDigits {
  // '0' to '9'; no sign, no point. Only the first length are set: a numbers view formats
  // every visible row through here, and clearing the whole array cost more than the digits.
  std::array<char, kMaxDecimalDigits + 1> digits;
  int32_t length = 0;
  int32_t exponent = 0;  // the value is 0.d1 d2 d3 ... times 10^exponent
  bool negative = false;
};

// count significant digits (1 to kMaxDecimalDigits; outside that, the nearest bound).
void SignificantDigits(double value, int32_t count, DecimalDigits* out);
// The digits from the first significant one through `decimals` places after the point
// (0 to kMaxDecimalDigits - 309; outside that, the nearest bound). A value below half a
// unit of the last place gives no digits.
void FixedDigits(double value, int32_t decimals, DecimalDigits* out);

// Zero, infinities and NaNs give no digits and exponent 0; callers deal with them first.

}  // namespace korvel
