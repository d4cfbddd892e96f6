#pragma once
// The chi-square distribution's lower-tail probability (by the classic sum of terms over
// integer degrees of freedom) and its quantile (AS 91).

namespace korvel {

// x in place -> P(X <= x), df truncated toward zero.
void ChiSquareCDF(double* x, const double* df);
// p in place -> x with P(X <= x) = p; gives MissingValue for non-finite arguments and when
// 1000 iterations have not converged.
void ChiSquareQuantile(double* p, const double* df);

}  // namespace korvel
