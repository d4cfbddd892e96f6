#pragma once
// The regularised incomplete beta ratio I_x(a, b), through the modified continued fraction
// in its classic two-recurrence form (at most 100 terms).

namespace korvel {

// The continued fraction alone; after 100 terms its last value stands.
void IncompleteBetaFraction(const double* a, double* out, const double* b, const double* x);
// I_x(a, b). Shape parameters are not tested; x > 1 gives a NaN.
void IncompleteBeta(const double* a, double* out, const double* b, const double* x);

}  // namespace korvel
