#pragma once
// Which sorted positions an order statistic of positions [from, to) reads, and how it
// combines their values: the same arithmetic whether the values come from a sorted
// permutation or from selection. at(position) answers the value at a sorted position; the
// positions asked for depend on from, to and the offset alone, never on the values.

#include <cstdint>

#include "foundation/clamps.h"
#include "numeric/special_values.h"

namespace korvel {

inline constexpr double kInterpolationTolerance = 1e-10;

// The value at position from + offset, interpolated between neighbours.
template <typename At>
double InterpolatedOrderStatistic(int32_t from, int32_t to, double offset, At at) {
  if (to <= from) return MissingValue;
  const double x = from + offset;
  const int32_t k = SaturatingToInt32(x);
  if (k >= to - 1) return at(to - 1);
  if (k < from) return at(from);
  const double f = x - k;
  if (f < kInterpolationTolerance) return at(k);
  if (1 - f < kInterpolationTolerance) return at(k + 1);
  return at(k) * (1 - f) + at(k + 1) * f;
}

template <typename At>
double QuantileOrderStatistic(int32_t from, int32_t to, double p, At at) {
  return InterpolatedOrderStatistic(from, to, (to - from) * p - 0.5, at);
}

// The lower or upper quartile: an exact position, so no interpolation takes place.
template <typename At>
double QuartileOrderStatistic(int32_t from, int32_t to, bool upper, At at) {
  const int32_t m = to - from;
  const int32_t d = m % 2 != 0 ? (m - 1) / 4 : (m - 2) / 4;
  return InterpolatedOrderStatistic(from, to, upper ? (m - 1) - d : d, at);
}

// The median of the count positions from `from` on; missing when count < 1.
template <typename At>
double MedianOrderStatistic(int32_t from, int32_t count, At at) {
  if (count < 1) return MissingValue;
  if (count % 2 != 0) return at(from + (count - 1) / 2);
  return (at(from + count / 2) + at(from + count / 2 - 1)) * 0.5;
}

}  // namespace korvel
