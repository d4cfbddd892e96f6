#pragma once
// Comparison of computed doubles with fixture values for the numeric tests.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace korvel::testing {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

// NaN matches NaN, an infinity its own sign, anything else within a relative tolerance
// (absolute below 1).
inline ::testing::AssertionResult Close(double actual, double expected, double tolerance) {
  if (std::isnan(expected)) {
    if (std::isnan(actual)) return ::testing::AssertionSuccess();
  } else if (std::isinf(expected)) {
    if (actual == expected) return ::testing::AssertionSuccess();
  } else if (std::fabs(actual - expected) <= tolerance * std::fmax(1.0, std::fabs(expected))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << actual << " is not within " << tolerance << " of " << expected;
}

}  // namespace korvel::testing
