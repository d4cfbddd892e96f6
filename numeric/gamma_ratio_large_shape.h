#pragma once
// The regularised lower incomplete gamma ratio P(a, y) for a large shape a (a >= 20), to
// nearly full double precision at a cost that does not grow with a: by its power series
// where y < a / 2, by the continued fraction of the upper ratio where y > 1.5 a, and in
// between by Temme's uniform expansion in erfc (for shapes below 50 by the series, which
// is shorter there). The factor y^a e^-y / Gamma(a + 1) they share is taken through
// exp(-a (lambda - 1 - ln lambda)), lambda = y / a, its exponent in extended precision
// where the result is small, so that results down to 1e-300 keep their relative precision.
// The chi-square distribution with many degrees of freedom uses it.

namespace korvel {

inline constexpr double kLeastLargeShape = 20.0;

// P(a, y) for a >= kLeastLargeShape and y >= 0 (both finite).
double LowerGammaRatioLargeShape(double a, double y);

// exp(z^2) erfc(z) for z >= 0, to a few units in the last place.
double ScaledErfc(double z);

}  // namespace korvel
