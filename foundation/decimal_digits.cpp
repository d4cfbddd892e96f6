#include "foundation/decimal_digits.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

namespace korvel {

namespace {

// Guard digits beyond the rounding position. A correctly rounded expansion with guard
// digits decides half-up rounding alone unless its guard digits read exactly 5000...,
// when the exact expansion decides.
constexpr int32_t kGuardDigits = 3;
constexpr int32_t kFirstPrecision = 24;
constexpr int32_t kExactPrecision = kMaxDecimalDigits;
constexpr int32_t kMaxFixedDecimals = kMaxDecimalDigits - 309;

struct Expansion {
  // Scientific digits of |value| without the point: d.ddd...e±x gives "dddd", exponent x+1.
  // Only the first length are read: the rest is left unset, as a row of a numbers view
  // formats each of its values through here.
  std::array<char, kExactPrecision + 2> digits;
  int32_t length = 0;
  int32_t exponent = 0;
};

void Expand(double magnitude, int32_t precision, Expansion* out) {
  // to_chars writes up to the end it reports; nothing past it is read.
  std::array<char, kExactPrecision + 16> text;
  auto result = std::to_chars(text.data(), text.data() + text.size(), magnitude,
                              std::chars_format::scientific, precision);
  const char* end = result.ptr;
  const char* begin = text.data();
  const char* e = std::find(begin, end, 'e');
  out->length = 0;
  for (const char* p = begin; p < e; ++p) {
    if (*p >= '0' && *p <= '9') out->digits[out->length++] = *p;
  }
  int32_t power = 0;
  std::from_chars(*(e + 1) == '+' ? e + 2 : e + 1, end, power);
  out->exponent = power + 1;
}

// The precision at which the scientific expansion of a finite, non-zero magnitude is
// exact: its significant digits run from the point position to the last fractional digit,
// and a double m * 2^k with m odd has max(0, -k) fractional digits.
int32_t ExactPrecision(double magnitude, int32_t pointPosition) {
  uint64_t bits = std::bit_cast<uint64_t>(magnitude);
  uint64_t exponentBits = bits >> 52;
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  int32_t power = -1074;
  if (exponentBits != 0) {
    mantissa |= uint64_t{1} << 52;
    power = static_cast<int32_t>(exponentBits) - 1075;
  }
  power += std::countr_zero(mantissa);
  int32_t fractionalDigits = std::max(0, -power);
  // Two more than needed, for a point position one off.
  return std::clamp(pointPosition + fractionalDigits + 1, int32_t{0}, kExactPrecision);
}

enum class Rounding { Down, Up, Undecided };

Rounding DecideFromGuards(const Expansion& expansion, int32_t keep) {
  if (keep < 0 || keep >= expansion.length) return Rounding::Down;
  char first = expansion.digits[keep];
  if (first != '5') return first > '5' ? Rounding::Up : Rounding::Down;
  for (int32_t i = keep + 1; i < expansion.length; ++i) {
    if (expansion.digits[i] != '0') return Rounding::Up;
  }
  return Rounding::Undecided;
}

// keep: the number of digits wanted, from the first significant one, for the expansion's
// own exponent. The fixed form asks for one digit more when rounding carries to a new
// leading digit; the significant form keeps its count.
void Finish(const Expansion& expansion, int32_t keep, bool up, bool fixed, DecimalDigits* out) {
  out->exponent = expansion.exponent;
  if (keep < 0) {
    out->length = 0;
    return;
  }
  out->length = keep;
  for (int32_t i = 0; i < keep; ++i) {
    out->digits[i] = i < expansion.length ? expansion.digits[i] : '0';
  }
  if (!up) return;
  int32_t i = keep - 1;
  while (i >= 0 && out->digits[i] == '9') out->digits[i--] = '0';
  if (i >= 0) {
    ++out->digits[i];
    return;
  }
  // All nines (or nothing kept): the value rounds up to the next power of ten.
  out->digits[0] = '1';
  for (int32_t j = 1; j < keep; ++j) out->digits[j] = '0';
  if (fixed) {
    if (keep > 0) out->digits[keep] = '0';
    out->length = keep + 1;
  }
  ++out->exponent;
}

void Convert(double value, int32_t amount, bool fixed, DecimalDigits* out) {
  out->length = 0;
  out->exponent = 0;
  out->negative = std::signbit(value);
  if (value == 0.0 || !std::isfinite(value)) return;
  double magnitude = std::fabs(value);
  auto wanted = [&](const Expansion& e) { return fixed ? amount + e.exponent : amount; };

  // Enough digits for the rounding position and its guards, with the point position of
  // the fixed form estimated from the binary exponent (one short at worst, which the
  // second expansion below makes up).
  int32_t estimate = amount;
  if (fixed) estimate += static_cast<int32_t>(std::floor(std::ilogb(magnitude) * 0.30103)) + 1;
  Expansion expansion;
  Expand(magnitude, std::clamp(estimate + kGuardDigits, kGuardDigits, kFirstPrecision),
         &expansion);
  int32_t keep = wanted(expansion);
  if (keep + kGuardDigits > expansion.length) {
    Expand(magnitude, std::min(keep + kGuardDigits, kExactPrecision), &expansion);
    keep = wanted(expansion);
  }
  Rounding rounding = DecideFromGuards(expansion, keep);
  if (rounding == Rounding::Undecided) {
    Expand(magnitude, ExactPrecision(magnitude, expansion.exponent), &expansion);
    keep = wanted(expansion);
    bool up = keep >= 0 && keep < expansion.length && expansion.digits[keep] >= '5';
    rounding = up ? Rounding::Up : Rounding::Down;
  }
  if (keep < 0) {
    out->exponent = expansion.exponent;
    return;
  }
  // Digits past the 767th are zeros, so cutting there changes nothing.
  keep = std::min(keep, fixed ? kMaxDecimalDigits - 1 : kMaxDecimalDigits);
  Finish(expansion, keep, rounding == Rounding::Up, fixed, out);
}

}  // namespace

void SignificantDigits(double value, int32_t count, DecimalDigits* out) {
  Convert(value, std::clamp(count, int32_t{1}, kMaxDecimalDigits), false, out);
}

void FixedDigits(double value, int32_t decimals, DecimalDigits* out) {
  Convert(value, std::clamp(decimals, int32_t{0}, kMaxFixedDecimals), true, out);
}

}  // namespace korvel
