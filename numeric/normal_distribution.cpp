/*
 * Evaluates the normal distribution and its inverses with fixed rational and exponential
 * approximations, each chosen by the size of the argument. NormalCDF goes through Erfc, and
 * NormalQuantile through the inverse error function, while NormalUpperTail and
 * NormalPercentagePoint use their own coefficients, so the two routes agree only to approximation
 * error. Symmetry reduces negative arguments to positive ones. No state is kept between calls.
 */
#include "numeric/normal_distribution.h"

#include <cmath>

#include "numeric/special_values.h"

namespace korvel {

namespace {

double UpperTailOfNonNegative(double z) {
  const double y = 0.5 * z * z;
  // Near the centre the area between 0 and z is taken from one half, so z = 0 gives exactly 0.5.
  // Further out the density times a continued fraction gives the tail directly, without losing a
  // small result to subtraction.
  if (z <= 1.28) {
    return 0.5 - z * (0.398942280444 -
                      0.399903438504 * y /
                          (y + 5.75885480458 -
                           29.8213557808 / (y + 2.62433121679 + 48.6959930692 / (y + 5.92885724438))));
  }
  return 0.398942280385 * std::exp(-y) /
         (z - 3.8052e-8 +
          1.00000615302 /
              (z + 0.000398064794 +
               1.98615381364 /
                   (z - 0.151679116635 +
                    5.29330324926 /
                        (z + 4.8385912808 -
                         15.1508972451 / (z + 0.742380924027 + 30.789933034 / (z + 3.99019417011))))));
}

// The far-tail rational form of the inverse error function, w >= 4 (or the tail of a normal
// quantile too small for 1 - 2p).
double InverseErfFarTail(double w) {
  const double z = 1.0 / w;
  const double p = ((0.010786386 * z - 0.14983844) * z - 0.002028152) * z;
  const double q = ((z - 0.068883009) * z + 0.52117329) * z + 0.099529751;
  return w * (1.0 + 0.00018511591 + p / q);
}

double InverseErfOf(double x) {
  // A NaN leaves here too, as PlusInfinity.
  if (x >= 1.0 || std::isnan(x)) return PlusInfinity;
  if (x <= -1.0) return MinusInfinity;
  const double a = std::fabs(x);
  double result;
  if (a <= 0.85) {
    const double s = a * a;
    const double q1 = 0.054962605 / (s - 1.1875145);
    const double q2 = 1.8965133 / (s - q1 - 2.3749959);
    result = a * (1.0 - 0.11377303 - 0.57517029 * s / (s - q2 - 3.293474));
  } else {
    // The product (1 - a)(1 + a) keeps digits that 1 - a * a would lose for a near 1. Here w
    // starts at about 1.13, and the branches below split its range at 2.5 and 4.
    const double w = std::sqrt(-std::log((1.0 - a) * (1.0 + a)));
    if (w < 2.5) {
      const double p = (0.050739749 * w - 0.2368201) * w - 0.13147744;
      const double q = ((w - 7.5861027) * w + 21.985462) * w - 44.279769;
      result = w * (1.0 - 0.11466659 + w * p / q);
    } else if (w < 4.0) {
      const double p = (0.062089629 * w - 0.3166501) * w + 0.39370209;
      const double q = ((w - 2.9628832) * w + 4.6662627) * w - 6.2667859;
      result = w * (1.0 - 0.0566842208 + w * p / q);
    } else {
      result = InverseErfFarTail(w);
    }
  }
  // The work was done on |x|; the function is odd, so the sign goes back on last.
  return x < 0 ? -result : result;
}

}  // namespace

void NormalDensity(double* x) { *x = std::exp(-0.5 * *x * *x) / std::sqrt(6.283185307179586); }

// The fit holds for |x|; a negative argument uses erfc(-z) = 2 - erfc(z).
void Erfc(double* x) {
  const double z = std::fabs(*x);
  const double t = 1.0 / (1.0 + 0.5 * z);
  const double r =
      t * std::exp(-z * z - 1.26551223 +
                   t * (1.00002368 +
                        t * (0.37409196 +
                             t * (0.09678418 +
                                  t * (-0.18628806 +
                                       t * (0.27886807 +
                                            t * (-1.13520398 +
                                                 t * (1.48851587 +
                                                      t * (-0.82215223 + t * 0.17087277)))))))));
  *x = *x >= 0 ? r : 2.0 - r;
}

void NormalCDF(double* x) {
  // Phi(x) = erfc(-x / sqrt 2) / 2. A negative x makes the argument positive, so a small lower
  // tail is computed directly and not as a difference.
  double e = -0.707106781186545 * *x;
  Erfc(&e);
  *x = 0.5 * e;
}

void NormalUpperTail(double* z) {
  const double v = *z;
  if (v >= 0) {
    *z = v > 10.0 ? 0.0 : UpperTailOfNonNegative(v);
  } else {
    *z = -v > 15.0 ? 1.0 : 1.0 - UpperTailOfNonNegative(-v);
  }
}

void InverseErf(double* x) { *x = InverseErfOf(*x); }

void NormalQuantile(double* p) {
  const double pv = *p;
  // Values less than 1e-5 outside [0, 1] count as rounding error and give an infinity below; those
  // further out are missing.
  if (pv <= -1e-5 || pv >= 1.00001) {
    *p = MissingValue;
    return;
  }
  if (pv <= 0) {
    *p = MinusInfinity;
    return;
  }
  if (pv >= 1) {
    *p = PlusInfinity;
    return;
  }
  // For p = 0.975, q is -0.95, its inverse error function about -1.386, and the result 1.96.
  const double q = 1.0 - 2.0 * pv;
  if (q < 1.0) {
    *p = -1.41421356 * InverseErfOf(q);
    return;
  }
  // 1 - 2p rounds to 1 (p below about 1.1e-16), or p is a NaN.
  const double w = std::sqrt(-std::log(4.0 * pv * (1.0 - pv)));
  *p = -1.41421356 * InverseErfFarTail(w);
}

void NormalPercentagePoint(double* p) {
  const double pv = *p;
  // Unlike NormalQuantile, this allows no margin outside [0, 1]. The infinities are swapped as
  // well, since p is an upper tail.
  if (std::isnan(pv) || pv < 0 || pv > 1) {
    *p = MissingValue;
    return;
  }
  if (pv == 0) {
    *p = PlusInfinity;
    return;
  }
  if (pv == 1) {
    *p = MinusInfinity;
    return;
  }
  const double q = 0.5 - pv;
  // The central formula serves p from 0.08 to 0.92 and gives 0 at p = 0.5.
  if (std::fabs(q) <= 0.42) {
    const double r = q * q;
    *p = q * (((-25.44106049637 * r + 41.39119773534) * r - 18.61500062529) * r + 2.50662823884) /
         ((((3.13082909833 * r - 21.06224101826) * r + 23.08336743743) * r - 8.47351093090) * r +
          1.0);
    return;
  }
  // The smaller of the two tails goes into the logarithm. Both p = 0.025 and p = 0.975 give r =
  // 1.92 and z = 1.96; the sign of q then makes the second -1.96.
  const double r = std::sqrt(-std::log(q > 0 ? pv : 1.0 - pv));
  const double z = (((2.32121276858 * r + 4.85014127135) * r - 2.29796479134) * r - 2.78718931138) /
                   ((1.63706781897 * r + 3.54388924762) * r + 1.0);
  *p = q < 0 ? -z : z;
}

}  // namespace korvel
