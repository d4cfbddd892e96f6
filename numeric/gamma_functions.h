#pragma once
// Log-gamma and gamma by the six-term Lanczos series, and the regularised lower incomplete
// gamma ratio by its series and continued fraction. Doubles are passed by address; the
// in-place routines replace their argument by the result.

namespace korvel {

// ln Gamma(x + 1); a NaN gives MissingValue, x < 0 goes through the reflection formula.
void LogFactorial(double* x);
// ln Gamma(x), as LogFactorial(x - 1).
void LogGamma(double* x);
void GammaFunction(double* x);

// P(df/2, x). df < 1, x < 0 and non-finite arguments give MissingValue, and so does a
// series or continued fraction that has not converged after a million terms.
void IncompleteGammaRatio(const double* x, const double* df, double* out);

}  // namespace korvel
