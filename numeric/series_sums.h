#pragma once
// Shared tests of the long sums of the distributions: whether the rest of a decreasing
// series can still change its sum, and which leading terms of a rising one are exactly zero.

#include <cmath>
#include <cstdint>
#include <limits>

namespace korvel {

// The most terms any of these sums adds; past it the sum answers missing.
inline constexpr int64_t kSeriesTermLimit = 10000000;

// True when term, and every later term of a decreasing series, leaves sum unchanged when
// added: the term lies below half the gap to the next double above sum. The factor 2^20
// allows for later terms computed through logarithms with an error of up to e^6.9.
inline bool TermCannotChangeSum(double sum, double term) {
  const double gap = std::nextafter(sum, std::numeric_limits<double>::infinity()) - sum;
  return term * 0x1p20 < 0.5 * gap;
}

// The absolute error allowed for an exponent summed from parts of the given total
// magnitude: rounding of the parts plus the log-factorial series' own error.
inline double ExponentErrorBound(double magnitude) {
  return 8.0 * std::numeric_limits<double>::epsilon() * magnitude + 1e-9;
}

// exp() of an exponent this far below zero is exactly 0.
inline constexpr double kExponentGivingZero = -746.0;

// The largest index j in [0, top] for which leadingZero(j) holds, by bisection, or -1 when
// leadingZero(0) does not hold. leadingZero(j) must imply that every term up to j is zero.
template <typename Predicate>
int64_t LastLeadingZeroTerm(int64_t top, Predicate leadingZero) {
  int64_t lo = -1;
  int64_t hi = top + 1;
  while (hi - lo > 1) {
    const int64_t mid = lo + (hi - lo) / 2;
    if (leadingZero(mid)) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return lo;
}

}  // namespace korvel
