#pragma once
// A sample of n cases drawn as the Sample command is described, plainly, one deviate of the
// generator in force at a time: k := max(1, trunc(percent% of n)); with replacement k draws
// of trunc(n u); without, the smaller of k and n - k cases marked by redrawing until that
// many differ, then the marked (or the unmarked) cases in increasing order. The tests and
// the benchmark compare the command with it; header only, so that benchmarks need not link
// the test support.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "numeric/random_generators.h"

namespace korvel::fixtures {

inline std::vector<int32_t> PlainSample(double percent, bool withReplacement, int32_t n) {
  const int32_t k = std::max(1, static_cast<int32_t>(percent * 0.01 * n));
  std::vector<int32_t> sample;
  sample.reserve(static_cast<size_t>(k));
  if (withReplacement) {
    for (int32_t i = 0; i < k; ++i) {
      double u = 0;
      UniformDeviate(&u);
      sample.push_back(static_cast<int32_t>(n * u));
    }
    return sample;
  }
  const int32_t marked = k > n / 2 ? n - k : k;
  std::vector<bool> drawn(static_cast<size_t>(n), false);
  for (int32_t count = 0; count < marked;) {
    double u = 0;
    UniformDeviate(&u);
    const auto i = static_cast<size_t>(n * u);
    if (!drawn[i]) {
      drawn[i] = true;
      ++count;
    }
  }
  for (int32_t i = 0; i < n; ++i) {
    if (drawn[static_cast<size_t>(i)] == (marked == k)) sample.push_back(i);
  }
  return sample;
}

}  // namespace korvel::fixtures
