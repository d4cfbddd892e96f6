#pragma once
// Clamping and ordering of numbers, and the one way a double becomes an integer: a plain
// cast of a NaN or an out-of-range double is undefined behaviour in C++.

#include <cmath>
#include <cstdint>
#include <limits>

namespace korvel {

// Truncates toward zero and pins the result into the integer's range; a NaN gives
// nanValue. Every double-to-integer conversion of the program goes through these.
template <typename Integer>
constexpr Integer SaturatingTruncate(double x, Integer nanValue = 0) {
  static_assert(std::numeric_limits<Integer>::is_integer);
  if (std::isnan(x)) return nanValue;
  constexpr double low = static_cast<double>(std::numeric_limits<Integer>::min());
  // The largest value is 2^k - 1, which may round up to 2^k as a double: compare with >=.
  constexpr double high = static_cast<double>(std::numeric_limits<Integer>::max());
  if (x <= low) return std::numeric_limits<Integer>::min();
  if (x >= high) return std::numeric_limits<Integer>::max();
  return static_cast<Integer>(x);
}

inline constexpr int32_t SaturatingToInt32(double x, int32_t nanValue = 0) {
  return SaturatingTruncate<int32_t>(x, nanValue);
}
inline constexpr int16_t SaturatingToInt16(double x, int16_t nanValue = 0) {
  return SaturatingTruncate<int16_t>(x, nanValue);
}
inline constexpr int64_t SaturatingToInt64(double x, int64_t nanValue = 0) {
  return SaturatingTruncate<int64_t>(x, nanValue);
}

// low when value <= low, else high when value >= high, else value; when low > high the
// same tests apply in that order.
constexpr int16_t ClampShort(int16_t low, int16_t value, int16_t high) {
  if (value <= low) return low;
  if (value >= high) return high;
  return value;
}

constexpr int32_t ClampLong(int32_t low, int32_t value, int32_t high) {
  if (value <= low) return low;
  if (value >= high) return high;
  return value;
}

// Swaps a and b when a > b.
constexpr void OrderPair(int32_t* a, int32_t* b) {
  if (*a > *b) {
    int32_t t = *a;
    *a = *b;
    *b = t;
  }
}

}  // namespace korvel
