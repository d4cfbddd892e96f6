#pragma once
// The F distribution's density, its lower-tail probability and its quantile by bracketing and
// bisection.

namespace korvel {

// F in place -> the density at F, from log-gamma terms; MissingValue where FDistributionCDF
// gives it (F < 0, a df below 1).
void FDistributionDensity(double* f, const double* df1, const double* df2);
// F in place -> P(F' <= F); 1 from F = 1e10 on.
void FDistributionCDF(double* f, const double* df1, const double* df2);
// p in place -> F with P(F' <= F) = p. Non-finite arguments, and a quantile at or past the
// probability's 1e10 cut-off, give MissingValue.
void FDistributionQuantile(double* p, const double* df1, const double* df2);

}  // namespace korvel
