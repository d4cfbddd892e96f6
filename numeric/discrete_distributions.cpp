#include "numeric/discrete_distributions.h"

#include <cmath>
#include <cstdint>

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

// Sums exp(terms.Exponent(i)) over i = 0..last into sum. Terms rise up to index mode and
// fall after it. The leading terms that are exactly zero are skipped, and the sum stops once
// the falling terms can no longer change it, so the result is the full sum's. False when the
// sum would take more than kSeriesTermLimit terms.
template <typename Terms>
bool SumOfTerms(const Terms& terms, int64_t last, double mode, double* sumOut) {
  const double risingTop = std::fmin(static_cast<double>(last), std::floor(mode));
  int64_t first = 0;
  if (risingTop >= 0) {
    first = 1 + LastLeadingZeroTerm(SaturatingToInt64(risingTop), [&terms](int64_t j) {
              const double i = static_cast<double>(j);
              return terms.Exponent(i) + 2.0 * ExponentErrorBound(terms.Magnitude(i)) <
                     kExponentGivingZero;
            });
  }
  double sum = 0.0;
  int64_t count = 0;
  for (int64_t index = first; index <= last; ++index) {
    if (++count > kSeriesTermLimit) return false;
    const double i = static_cast<double>(index);
    const double term = std::exp(terms.Exponent(i));
    sum += term;
    if (std::isnan(sum)) break;
    if (i > mode && TermCannotChangeSum(sum, term)) break;
  }
  *sumOut = sum;
  return true;
}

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

}  // namespace korvel
