#pragma once
// Binomial and Poisson probabilities and their cumulative sums, from log-factorials.

namespace korvel {

// ln C(n, k) = LogFactorial(n) - (LogFactorial(k) + LogFactorial(n - k)).
void LogBinomialCoefficient(const double* n, const double* k, double* out);
// k in place -> P(X = k) for Binomial(n, p); expects 0 < p < 1 and k <= n.
void BinomialProbability(double* k, const double* n, const double* p);
// k in place -> P(X <= k), k truncated toward zero. Terms above n, which a binomial count
// cannot reach, are not added.
void BinomialCDF(double* k, const double* n, const double* p);
// k in place -> P(X = k) for Poisson(mean).
void PoissonProbability(double* k, const double* mean);
// k in place -> P(X <= k), k truncated toward zero.
void PoissonCDF(double* k, const double* mean);

}  // namespace korvel
