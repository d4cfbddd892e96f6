#pragma once
// The chi-square distribution's density, its lower-tail probability (by the classic sum of
// terms over integer degrees of freedom) and its quantile (AS 91).

namespace korvel {

// x in place -> the density at x, df truncated toward zero as ChiSquareCDF truncates it;
// MissingValue where ChiSquareCDF gives it (x < 0, fewer than 1 degree of freedom).
void ChiSquareDensity(double* x, const double* df);
// x in place -> P(X <= x), df truncated toward zero.
void ChiSquareCDF(double* x, const double* df);
// p in place -> x with P(X <= x) = p; gives MissingValue for non-finite arguments and when
// 1000 iterations have not converged.
void ChiSquareQuantile(double* p, const double* df);

}  // namespace korvel
