#pragma once
// Student's t distribution: the density, the two-tailed and lower-tail probabilities, Hill's
// two-tailed quantile, and the lower-tail quantile built on it.

namespace korvel {

// t in place -> the density at t, from log-gamma terms; df <= 0 (or not a number) gives
// MissingValue, and so does a df whose log-gamma terms are not finite.
void StudentTDensity(double* t, const double* df);
// t in place -> P(|T| >= |t|). df is not tested.
void StudentTTwoTailProb(double* t, const double* df);
// t in place -> P(T <= t).
void StudentTCDF(double* t, const double* df);
// t >= 0 with P(|T| >= t) = p; df below 2 must be exactly 1 or 2.
void HillInverseT(const double* p, double* out, const double* df);
// p in place -> t with P(T <= t) = p.
void StudentTQuantile(double* p, const double* df);

}  // namespace korvel
