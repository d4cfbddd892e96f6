#pragma once
// The summary statistics' fixtures and their values from R and SciPy
// (scripts/make_statistic_reference.py), for the tests that check statistics computed
// directly and written as formulas.

#include <cstdint>
#include <limits>

namespace korvel::fixtures::statistic_reference {

inline constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

struct StatisticFixture {
  const char* name;
  const double* values;
  const double* condition;
  int32_t count;
};

struct StatisticRow {
  int32_t fixture;
  bool withCondition;
  int16_t function;
  double expected;
};

#include "lang/statistic_reference.inc"

}  // namespace korvel::fixtures::statistic_reference
