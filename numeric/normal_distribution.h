#pragma once
// The standard normal distribution: density, the complementary error function, the lower and
// upper tails, and the quantiles (through the inverse error function, and AS 111's upper
// percentage point). Each replaces its argument by the result.

namespace korvel {

void NormalDensity(double* x);
// Fractional error below 1.2e-7.
void Erfc(double* x);
void NormalCDF(double* x);
// AS 66, P(Z > z).
void NormalUpperTail(double* z);
void InverseErf(double* x);
// z with Phi(z) = p.
void NormalQuantile(double* p);
// z with P(Z > z) = p.
void NormalPercentagePoint(double* p);

}  // namespace korvel
