#pragma once
// Every benchmark's problem size passes through ScaledCount, so that CI can run each one
// once at a tiny size (KORVEL_BENCH_SCALE=0.001) to prove it still runs, while `make bench`
// measures at full size (the variable unset, or 1).

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace korvel::bench {

inline double BenchScale() {
  static const double scale = [] {
    const char* text = std::getenv("KORVEL_BENCH_SCALE");
    if (text == nullptr || *text == '\0') return 1.0;
    char* end = nullptr;
    double value = std::strtod(text, &end);
    if (end == text || !std::isfinite(value) || value <= 0.0) return 1.0;
    return value > 1.0 ? 1.0 : value;
  }();
  return scale;
}

// The full-size count scaled down, never below `least` (a size some benchmarks need to mean
// anything at all, such as 2 for a pair).
inline int64_t ScaledCount(int64_t full, int64_t least = 1) {
  double scaled = std::floor(static_cast<double>(full) * BenchScale());
  auto count = static_cast<int64_t>(scaled);
  return count < least ? least : count;
}

inline int32_t ScaledCount32(int64_t full, int32_t least = 1) {
  return static_cast<int32_t>(ScaledCount(full, least));
}

}  // namespace korvel::bench
