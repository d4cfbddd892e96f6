#include "numeric/fisher_exact.h"

#include <cmath>
#include <cstdlib>

#include "numeric/discrete_distributions.h"

namespace korvel {

namespace {

constexpr double kTolerance = 5e-5;

// A table with fixed margins, held by the cells it steps: x and y are lowered together by a
// step, u and v raised, so the probability changes by x y / ((u + 1)(v + 1)).
struct Walk {
  int64_t x;
  int64_t y;
  int64_t u;
  int64_t v;

  double OutwardFactor() const {
    return static_cast<double>(x) * static_cast<double>(y) /
           (static_cast<double>(u + 1) * static_cast<double>(v + 1));
  }
  void StepOutward() {
    --x;
    --y;
    ++u;
    ++v;
  }
  double InwardFactor() const {
    return static_cast<double>(u) * static_cast<double>(v) /
           (static_cast<double>(x + 1) * static_cast<double>(y + 1));
  }
  void StepInward() {
    ++x;
    ++y;
    --u;
    --v;
  }
};

double LogChoose(int64_t n, int64_t k) {
  const double nd = static_cast<double>(n);
  const double kd = static_cast<double>(k);
  double out = 0.0;
  LogBinomialCoefficient(&nd, &kd, &out);
  return out;
}

// The hypergeometric probability of the table a b / c d with its margins.
double TableProbability(int64_t a, int64_t b, int64_t c, int64_t d) {
  if (a < 0 || b < 0 || c < 0 || d < 0) return 0.0;
  return std::exp(LogChoose(a + b, a) + LogChoose(c + d, c) - LogChoose(a + b + c + d, a + c));
}

double TailWalk(Walk walk, double p0) {
  if (!(p0 > 0)) return 0.0;
  double sum = p0;
  double p = p0;
  while (walk.x > 0) {
    p *= walk.OutwardFactor();
    if (static_cast<double>(walk.x) * p < kTolerance) break;
    sum += p;
    walk.StepOutward();
  }
  return sum;
}

// The walk that lowers the smaller of the two cells x1, x2 together with the other.
Walk WalkLowering(int64_t x1, int64_t x2, int64_t u, int64_t v) {
  return x1 <= x2 ? Walk{x1, x2, u, v} : Walk{x2, x1, u, v};
}

double TwoSidedProbability(int64_t a, int64_t b, int64_t c, int64_t d) {
  const int64_t r0 = a + b;
  const int64_t c0 = a + c;
  const int64_t r1 = c + d;
  const int64_t n = r0 + r1;
  if (n == 0) return 1.0;
  const int64_t det = a * d - b * c;
  // The largest integer strictly below 2 |det| / n + 1.
  const int64_t twice = 2 * std::llabs(det);
  const int64_t k = twice / n + (twice % n == 0 ? 0 : 1);
  const bool positive = det > 0;

  const Walk observed = positive ? WalkLowering(b, c, a, d) : WalkLowering(a, d, b, c);
  const double p0 = TableProbability(a, b, c, d);
  const double tail1 = TailWalk(observed, p0);
  if (k == 0) return tail1 + (1.0 - tail1);

  // The mirror table: the observed-side cell raised by k, the rest following from the
  // margins, which raises its diagonal partner by k and lowers the other two.
  const int64_t shift = positive ? -k : k;
  const int64_t ma = a + shift;
  const int64_t mb = b - shift;
  const int64_t mc = c - shift;
  const int64_t md = d + shift;

  // Y' on the mirror table, and its row and column totals.
  Walk mirror{};
  int64_t rowTotal;
  int64_t columnTotal;
  if (positive) {
    mirror = WalkLowering(ma, md, mb, mc);
    rowTotal = ma <= md ? r0 : r1;
    columnTotal = ma <= md ? c0 : n - c0;
  } else {
    mirror = WalkLowering(mb, mc, ma, md);
    rowTotal = mb <= mc ? r0 : r1;
    columnTotal = mb <= mc ? n - c0 : c0;
  }
  double p1 = TableProbability(ma, mb, mc, md);
  double tail2 = TailWalk(mirror, p1);
  const double expected =
      static_cast<double>(rowTotal) * static_cast<double>(columnTotal) / static_cast<double>(n);
  if (p0 + kTolerance < p1) {
    while (true) {
      tail2 -= p1;
      if (mirror.x <= 0) break;
      p1 *= mirror.OutwardFactor();
      mirror.StepOutward();
      if (!(p1 > p0)) break;
    }
  } else {
    p1 *= mirror.InwardFactor();
    mirror.StepInward();
    while (p1 <= p0 && static_cast<double>(mirror.x) < expected) {
      tail2 += p1;
      // A probability that has underflowed to 0 stays 0 for every later table.
      if (p1 == 0) break;
      p1 *= mirror.InwardFactor();
      mirror.StepInward();
    }
  }
  return tail1 + tail2;
}

}  // namespace

void FisherExactTest(int32_t a, int32_t b, int32_t c, int32_t d, double* out) {
  if (a < 0 || b < 0 || c < 0 || d < 0) {
    *out = 0.0;
    return;
  }
  const double p = TwoSidedProbability(a, b, c, d);
  *out = std::trunc(p / 0.0001 + 0.5) * 0.0001;
}

}  // namespace korvel
