/*
 * Turns special-value codes into doubles and back into yes-or-no answers, classifies doubles, and
 * converts reals stored as 10-byte extended or byte-reversed values. The conversions work on raw
 * bytes and carry no state from one call to the next.
 */
#include "numeric/special_values.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace korvel {

// An unknown code leaves *x as it was.
void SetSpecialValue(double* x, SpecialValueCode code) {
  switch (code) {
    case kPlusInfinityCode: *x = PlusInfinity; break;
    case kMinusInfinityCode: *x = MinusInfinity; break;
    case kMissingValueCode: *x = MissingValue; break;
    case kPiCode: *x = Pi; break;
    default: break;
  }
}

bool IsSpecialValue(const double* x, SpecialValueCode code) {
  double special = 0.0;
  switch (code) {
    case kPlusInfinityCode: special = PlusInfinity; break;
    case kMinusInfinityCode: special = MinusInfinity; break;
    case kMissingValueCode: special = MissingValue; break;
    case kPiCode: special = Pi; break;
    default: return false;
  }
  // Compared as numbers, so kMissingValueCode gives false even for MissingValue, since a NaN
  // equals nothing; use IsNaN or IsNonFinite for that.
  return *x == special;
}

bool IsNonFinite(const double* x) { return IsNonFinite(*x); }
bool IsInfinite(const double* x) { return std::isinf(*x); }
bool IsNaN(const double* x) { return std::isnan(*x); }

// Keeps the sign, exponent bit 14 and exponent bits 9-0, and the 52 fraction bits after the
// explicit integer bit, truncated.
void ExtendedRealToDouble(double* out, std::span<const uint8_t, kExtendedRealBytes> b) {
  uint8_t d[8];
  // The exponent bias falls from 16383 to 1023, a difference of 0x3C00, which is exactly the bits
  // 13-10 left out here. 3.0 is 40 00 C0 and becomes 40 08.
  d[0] = static_cast<uint8_t>((b[0] & 0xC0) | ((b[0] & 0x03) << 4) | (b[1] >> 4));
  d[1] = static_cast<uint8_t>(((b[1] << 4) & 0xFF) | ((b[2] >> 3) & 0x0F));
  for (int k = 2; k <= 7; ++k) {
    d[k] = static_cast<uint8_t>(((b[k] << 5) & 0xFF) | (b[k + 1] >> 3));
  }
  uint64_t bits = 0;
  // Gathered from the most significant byte down, so the result does not depend on the host's byte
  // order.
  for (uint8_t byte : d) bits = (bits << 8) | byte;
  *out = std::bit_cast<double>(bits);
}

void ExtendedRealsToDoubles(double* out, const uint8_t* in, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    ExtendedRealToDouble(out + i,
                         std::span<const uint8_t, kExtendedRealBytes>(in + i * kExtendedRealBytes,
                                                                      kExtendedRealBytes));
  }
}

void ReverseOneDoubleByteOrder(double* x) {
  uint8_t bytes[8];
  std::memcpy(bytes, x, 8);
  std::reverse(bytes, bytes + 8);
  std::memcpy(x, bytes, 8);
}

void ReverseDoubleByteOrder(uint8_t* bytes, int32_t n) {
  for (int32_t i = 0; i < n; ++i) std::reverse(bytes + 8 * i, bytes + 8 * i + 8);
}

}  // namespace korvel
