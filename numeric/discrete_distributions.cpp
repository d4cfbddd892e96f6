#include "numeric/discrete_distributions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "foundation/clamps.h"
#include "numeric/gamma_functions.h"
#include "numeric/series_sums.h"
#include "numeric/special_values.h"

namespace korvel {

namespace {

double LogFactorialOf(double x) {
  LogFactorial(&x);
  return x;
}

struct BinomialTerms {
  double n;
  double lnP;
  double lnQ;
  bool even;  // p equals 1 - p exactly
  double lnFactorialN;

  double Exponent(double i) const {
    const double lnC = lnFactorialN - (LogFactorialOf(i) + LogFactorialOf(n - i));
    if (even) return n * lnP + lnC;
    return lnC + (n - i) * lnQ + i * lnP;
  }
  // Bounds the size of the exponent's parts at every index up to i (n - i <= n).
  double Magnitude(double i) const {
    return 2.0 * std::fabs(lnFactorialN) + std::fabs(LogFactorialOf(i)) + std::fabs(n * lnQ) +
           std::fabs(i * lnP) + std::fabs(n * lnP) + 1.0;
  }
};

struct PoissonTerms {
  double lnMean;
  double mean;

  double Exponent(double i) const { return i * lnMean - LogFactorialOf(i) - mean; }
  double Magnitude(double i) const {
    return std::fabs(i * lnMean) + std::fabs(LogFactorialOf(i)) + mean + 1.0;
  }
};

// Beyond any index a sum reaches within its term limit, and short of the integer range's end.
constexpr int64_t kLastTermIndex = std::numeric_limits<int64_t>::max() / 2;

// The index of the first term worth adding: the leading terms, up to index mode at most,
// that are exactly zero are skipped.
template <typename Terms>
int64_t FirstTermToAdd(const Terms& terms, int64_t last, double mode) {
  const double risingTop = std::fmin(static_cast<double>(last), std::floor(mode));
  if (!(risingTop >= 0)) return 0;
  const int64_t top = std::min(SaturatingToInt64(risingTop), kLastTermIndex);
  return 1 + LastLeadingZeroTerm(top, [&terms](int64_t j) {
           const double i = static_cast<double>(j);
           return terms.Exponent(i) + 2.0 * ExponentErrorBound(terms.Magnitude(i)) <
                  kExponentGivingZero;
         });
}

// Adds exp(terms.Exponent(i)) over i = 0..last into *sum, in index order, and stops early
// when reached(i, sum) holds after a term, leaving *index at that i (else at -1). Terms rise
// up to index mode and fall after it. The leading terms that are exactly zero are skipped,
// and the walk stops once the falling terms can no longer change the sum, so the sum is the
// full sum's. False when it would take more than kSeriesTermLimit terms.
template <typename Terms, typename Reached>
bool WalkTerms(const Terms& terms, int64_t last, double mode, Reached reached, double* sumOut,
               int64_t* index) {
  const int64_t first = FirstTermToAdd(terms, last, mode);
  double sum = 0.0;
  int64_t count = 0;
  *index = -1;
  for (int64_t k = first; k <= last; ++k) {
    if (++count > kSeriesTermLimit) return false;
    const double i = static_cast<double>(k);
    const double term = std::exp(terms.Exponent(i));
    sum += term;
    if (reached(sum)) {
      *index = k;
      break;
    }
    if (std::isnan(sum)) break;
    if (i > mode && TermCannotChangeSum(sum, term)) break;
  }
  *sumOut = sum;
  return true;
}

template <typename Terms>
bool SumOfTerms(const Terms& terms, int64_t last, double mode, double* sumOut) {
  int64_t unused = 0;
  return WalkTerms(terms, last, mode, [](double) { return false; }, sumOut, &unused);
}

// The smallest index whose running sum reaches target (> 0), walking the sum's own terms in
// its own order, so that the sum up to the answer is the cumulative probability there bit for
// bit; missing when the sum stops short of target.
template <typename Terms>
double FirstIndexReaching(const Terms& terms, int64_t last, double mode, double target) {
  double sum = 0.0;
  int64_t index = -1;
  if (!WalkTerms(terms, last, mode, [target](double s) { return s >= target; }, &sum, &index) ||
      index < 0) {
    return MissingValue;
  }
  return static_cast<double>(index);
}

// A quantile of a discrete distribution is the smallest value whose cumulative probability
// reaches p less a few roundings, so that a p computed as a cumulative probability finds its
// own value.
double QuantileTarget(double p) { return p * (1.0 - 64.0 * std::numeric_limits<double>::epsilon()); }

double BinomialSum(double k, double n, double p) {
  if (std::isnan(k)) return MissingValue;
  const int64_t kk = SaturatingToInt64(k);
  if (kk < 0) return 0.0;
  // The sum of logarithms is a NaN for these, and a sum that is not positive gives 0.
  if (!(p > 0 && p < 1) || !std::isfinite(n)) return 0.0;
  const BinomialTerms terms{n, std::log(p), std::log(1.0 - p), p == 1.0 - p, LogFactorialOf(n)};
  // Above n the log-factorials reflect through negative arguments into meaningless terms.
  const int64_t last = static_cast<double>(kk) > n ? SaturatingToInt64(std::floor(n)) : kk;
  // The terms fall from index (n + 1) p on.
  double sum = 0.0;
  if (!SumOfTerms(terms, last, (n + 1.0) * p, &sum)) return MissingValue;
  return sum > 0 ? sum : 0.0;
}

double PoissonSum(double k, double mean) {
  if (std::isnan(k)) return MissingValue;
  const int64_t kk = SaturatingToInt64(k);
  if (kk < 0) return 0.0;
  if (!(mean > 0) || !std::isfinite(mean)) return MissingValue;
  const PoissonTerms terms{std::log(mean), mean};
  double sum = 0.0;
  if (!SumOfTerms(terms, kk, mean, &sum)) return MissingValue;
  return sum;
}

double BinomialPoint(double p, double n, double prob) {
  if (!(p >= 0 && p <= 1) || !(prob >= 0 && prob <= 1)) return MissingValue;
  if (!(n >= 0) || !std::isfinite(n) || n != std::floor(n)) return MissingValue;
  if (p == 1) return n;
  if (p == 0 || prob == 0) return 0.0;
  if (prob == 1) return n;
  const BinomialTerms terms{n, std::log(prob), std::log(1.0 - prob), prob == 1.0 - prob,
                            LogFactorialOf(n)};
  return FirstIndexReaching(terms, SaturatingToInt64(n), (n + 1.0) * prob, QuantileTarget(p));
}

double PoissonPoint(double p, double mean) {
  if (!(p >= 0 && p <= 1)) return MissingValue;
  if (!(mean > 0) || !std::isfinite(mean)) return MissingValue;
  if (p == 1) return PlusInfinity;
  if (p == 0) return 0.0;
  const PoissonTerms terms{std::log(mean), mean};
  return FirstIndexReaching(terms, kLastTermIndex, mean,
                            QuantileTarget(p));
}

}  // namespace

void LogBinomialCoefficient(const double* n, const double* k, double* out) {
  *out = LogFactorialOf(*n) - (LogFactorialOf(*k) + LogFactorialOf(*n - *k));
}

void BinomialProbability(double* k, const double* n, const double* p) {
  double lnC = 0.0;
  LogBinomialCoefficient(n, k, &lnC);
  *k = std::exp(lnC + *k * std::log(*p) + (*n - *k) * std::log(1.0 - *p));
}

void BinomialCDF(double* k, const double* n, const double* p) { *k = BinomialSum(*k, *n, *p); }

void PoissonProbability(double* k, const double* mean) {
  *k = std::exp(*k * std::log(*mean) - LogFactorialOf(*k) - *mean);
}

void PoissonCDF(double* k, const double* mean) { *k = PoissonSum(*k, *mean); }

void BinomialQuantile(double* p, const double* n, const double* prob) {
  *p = BinomialPoint(*p, *n, *prob);
}

void PoissonQuantile(double* p, const double* mean) { *p = PoissonPoint(*p, *mean); }

}  // namespace korvel
