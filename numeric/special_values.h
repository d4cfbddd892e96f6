#pragma once
// The special doubles the system names by code, the tests that classify a double, and the
// conversions of reals written on the older big-endian platform.

#include <bit>
#include <cstdint>
#include <span>

namespace korvel {

using SpecialValueCode = int16_t;

inline constexpr SpecialValueCode kPlusInfinityCode = 0;
inline constexpr SpecialValueCode kMinusInfinityCode = 1;
inline constexpr SpecialValueCode kMissingValueCode = 2;
inline constexpr SpecialValueCode kPiCode = 3;

inline constexpr uint64_t kMissingValueBits = 0xFFF8000000000000ull;
inline constexpr uint64_t kPlusInfinityBits = 0x7FF0000000000000ull;
inline constexpr uint64_t kMinusInfinityBits = 0xFFF0000000000000ull;
inline constexpr uint64_t kPiBits = 0x400921FB54442D18ull;

inline constexpr double MissingValue = std::bit_cast<double>(kMissingValueBits);
inline constexpr double PlusInfinity = std::bit_cast<double>(kPlusInfinityBits);
inline constexpr double MinusInfinity = std::bit_cast<double>(kMinusInfinityBits);
inline constexpr double Pi = std::bit_cast<double>(kPiBits);

inline constexpr size_t kExtendedRealBytes = 10;

void SetSpecialValue(double* x, SpecialValueCode code);
bool IsSpecialValue(const double* x, SpecialValueCode code);

// The missing test: all eleven exponent bits set (any NaN, or an infinity).
inline bool IsNonFinite(double x) {
  return (std::bit_cast<uint64_t>(x) & kPlusInfinityBits) == kPlusInfinityBits;
}
bool IsNonFinite(const double* x);
bool IsInfinite(const double* x);
bool IsNaN(const double* x);

void ExtendedRealToDouble(double* out, std::span<const uint8_t, kExtendedRealBytes> in);
// Converts n packed 10-byte reals; n <= 0 does nothing.
void ExtendedRealsToDoubles(double* out, const uint8_t* in, int32_t n);

void ReverseOneDoubleByteOrder(double* x);
void ReverseDoubleByteOrder(uint8_t* bytes, int32_t n);

}  // namespace korvel
