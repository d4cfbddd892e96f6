#include "numeric/fisher_exact.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace korvel {

namespace {

// A table counts toward the p-value when its probability is at most the observed one's
// times this: tables of equal probability (a table and its mirror image) must count
// whatever the last bits of their computed probabilities.
constexpr double kTieFactor = 1 + 1e-7;
// A side's walk stops once the most the tables beyond can add is this small a part of the
// observed table's weight, and so of the p-value.
constexpr double kNegligible = 1e-17;
// Weights below the smallest normal double count as 0: a product of subnormals and ratios
// near 1 stops falling, and the tables they stand for add less than 1e-300 to the p-value.
constexpr double kSmallestWeight = std::numeric_limits<double>::min();

// The tables with the margins of a b / c d, by their first cell x from lo to hi; the others
// follow from the margins.
struct Margins {
  int64_t row0;
  int64_t column0;
  int64_t total;
  int64_t lo;
  int64_t hi;

  // P(x + 1) / P(x): b c / ((a + 1)(d + 1)) of the table with first cell x.
  double UpRatio(int64_t x) const {
    const int64_t b = row0 - x;
    const int64_t c = column0 - x;
    const int64_t d = total - row0 - column0 + x;
    return static_cast<double>(b) * static_cast<double>(c) /
           (static_cast<double>(x + 1) * static_cast<double>(d + 1));
  }
  // The first cell of a most probable table: the ratio up is above 1 below it and at most 1
  // from it on.
  int64_t Mode() const {
    const long double guess = static_cast<long double>(row0 + 1) *
                              static_cast<long double>(column0 + 1) /
                              static_cast<long double>(total + 2);
    int64_t x = std::clamp(static_cast<int64_t>(guess), lo, hi);
    while (x < hi && UpRatio(x) > 1) ++x;
    while (x > lo && UpRatio(x - 1) <= 1) --x;
    return x;
  }
};

// Weights relative to the mode's table: the observed one's, and the sums over one side of
// the mode of every table's weight and of the weights that count.
struct SideSums {
  double all = 0;
  double counted = 0;
};

// The tables above the mode (up) or below it, outward from the mode, whose weight is 1.
// Weights only fall away from the mode, and the ratio of neighbours with them, so once the
// ratio r is below 1 the rest of the side weighs at most w r / (1 - r).
SideSums SumSide(const Margins& margins, int64_t mode, bool up, double observed) {
  SideSums sums;
  const double limit = observed * kTieFactor;
  double w = 1;
  for (int64_t x = mode; up ? x < margins.hi : x > margins.lo; x += up ? 1 : -1) {
    // Divided, not multiplied by the inverse, to give the observed table's weight as the
    // walk to it gave it.
    const double ratio = up ? margins.UpRatio(x) : margins.UpRatio(x - 1);
    w = up ? w * ratio : w / ratio;
    const double r = up ? ratio : 1 / ratio;
    if (w < kSmallestWeight) break;
    sums.all += w;
    if (w <= limit) sums.counted += w;
    if (r < 1 && w <= limit && w * r < kNegligible * observed * (1 - r)) break;
  }
  return sums;
}

double TwoSidedProbability(int64_t a, int64_t b, int64_t c, int64_t d) {
  Margins margins{a + b, a + c, a + b + c + d, 0, 0};
  if (margins.total == 0) return 1.0;
  margins.lo = std::max<int64_t>(0, margins.column0 - (c + d));
  margins.hi = std::min(margins.row0, margins.column0);
  const int64_t mode = margins.Mode();
  // The observed table's weight; one that underflows leaves only tables of weight 0 to
  // count, and they add nothing.
  double observed = 1;
  for (int64_t x = mode; x < a && observed >= kSmallestWeight; ++x) {
    observed *= margins.UpRatio(x);
  }
  for (int64_t x = mode; x > a && observed >= kSmallestWeight; --x) {
    observed /= margins.UpRatio(x - 1);
  }
  if (observed < kSmallestWeight) return 0.0;
  const SideSums above = SumSide(margins, mode, true, observed);
  const SideSums below = SumSide(margins, mode, false, observed);
  const double all = 1 + above.all + below.all;
  const double counted = (observed * kTieFactor >= 1 ? 1 : 0) + above.counted + below.counted;
  return std::min(1.0, counted / all);
}

}  // namespace

void FisherExactTest(int32_t a, int32_t b, int32_t c, int32_t d, double* out) {
  if (a < 0 || b < 0 || c < 0 || d < 0) {
    *out = 0.0;
    return;
  }
  *out = TwoSidedProbability(a, b, c, d);
}

}  // namespace korvel
