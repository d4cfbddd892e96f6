#pragma once
// Binomial and Poisson probabilities, their cumulative sums from log-factorials, and the
// quantiles that walk those sums.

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

// The quantiles: p in place -> the smallest whole k whose cumulative probability reaches
// p (1 - 64 x 2^-52). The running sum is walked term by term as the cumulative functions add
// it, so BinomialCDF and PoissonCDF reach that bound at the answer and not one below it.
// p = 0 gives 0 and p = 1 gives n (binomial) or plus infinity (Poisson); p outside 0..1, and
// a sum that stops short of the bound (past the series' term limit, or rounded below it),
// give MissingValue. The binomial needs a whole n >= 0 and 0 <= prob <= 1 (prob 0 gives 0,
// prob 1 gives n); the Poisson a finite mean > 0, as PoissonCDF does.
void BinomialQuantile(double* p, const double* n, const double* prob);
void PoissonQuantile(double* p, const double* mean);

}  // namespace korvel
