/*
 * Turns the shared generator's uniform stream into arrays of other distributions. All fills but
 * the uniform one check the generator kind first, then build each element by counting, by the
 * polar method or by one of two Poisson methods chosen by the mean. Only the generator state
 * carries over between elements, and rejection loops end in MissingValue at their bound.
 */
#include "numeric/random_deviates.h"

#include <cmath>

#include "numeric/gamma_functions.h"
#include "numeric/random_generators.h"
#include "numeric/special_values.h"

namespace korvel {

namespace {

// A generator that is working rejects this often in a row with a probability far below
// 1e-100; one stuck at a single value (seeded with 0) would reject for ever.
constexpr int kRejectionLimit = 1000;
// The product method's count passes a mean below 12 by this much with a probability below
// 1e-100.
constexpr int kProductLimit = 1000;
constexpr double kProductMethodBelow = 12.0;

// An unknown kind leaves u at 0, so the array routines check the kind before drawing here.
double Uniform() {
  double u = 0.0;
  UniformDeviate(&u);
  return u;
}

double LogGammaOf(double x) {
  LogGamma(&x);
  return x;
}

double NormalDeviate() {
  for (int attempt = 0; attempt < kRejectionLimit; ++attempt) {
    const double u = 2.0 * Uniform() - 1.0;
    const double v = 2.0 * Uniform() - 1.0;
    const double s = v * v + u * u;
    // u = 0.6 and v = 0 give s = 0.36 and a deviate of about 1.43. The second deviate that v could
    // give is dropped.
    if (s <= 1.0) return u * std::sqrt(-2.0 * std::log(s) / s);
  }
  return MissingValue;
}

// With g = exp(-mean), counts the factors after the first until the product is at most g: for mean
// 1, g is 0.368 and draws of 0.8, 0.5 and 0.6 give 2.
double PoissonByProduct(double g) {
  double k = -1.0;
  double t = 1.0;
  for (int step = 0; step < kProductLimit; ++step) {
    k += 1.0;
    t *= Uniform();
    if (t <= g) return k;
  }
  return MissingValue;
}

struct PoissonRejection {
  double mean;
  double sq;
  double al;
  double g;

  double Draw() const {
    int attempts = 0;
    while (attempts < kRejectionLimit) {
      double y = 0.0;
      double k = -1.0;
      // Negative candidates are redrawn before truncation, which would turn -0.5 into a count of
      // 0.
      while (k < 0) {
        if (++attempts > kRejectionLimit) return MissingValue;
        y = std::tan(Pi * Uniform());
        k = sq * y + mean;
      }
      k = std::trunc(k);
      // The Poisson to Lorentzian ratio, scaled by 0.9: at mean 12 a uniform of 0.25 gives y = 1
      // and k = 16, so t = 1.8 * 0.475, about 0.85.
      const double t = 0.9 * (1.0 + y * y) * std::exp(k * al - LogGammaOf(k + 1.0) - g);
      if (Uniform() <= t) return k;
    }
    return MissingValue;
  }
};

}  // namespace

void FillUniformDeviates(double* array, int32_t n) {
  for (int32_t i = 0; i < n; ++i) UniformDeviate(&array[i]);
}

void FillNormalDeviates(double* array, int32_t n) {
  if (!RandomGeneratorKindValid()) return;
  for (int32_t i = 0; i < n; ++i) array[i] = NormalDeviate();
}

void BernoulliDeviates(double* array, const double* p, int32_t n) {
  if (!RandomGeneratorKindValid()) return;
  for (int32_t i = 0; i < n; ++i) array[i] = Uniform() <= *p ? 1.0 : 0.0;
}

void BinomialDeviates(double* array, const double* p, int32_t trials, int32_t n) {
  if (!RandomGeneratorKindValid()) return;
  for (int32_t i = 0; i < n; ++i) {
    double count = 0.0;
    for (int32_t trial = 0; trial < trials; ++trial) {
      if (Uniform() <= *p) count += 1.0;
    }
    array[i] = count;
  }
}

void PoissonDeviates(double* array, const double* mean, int32_t n) {
  if (!RandomGeneratorKindValid() || n <= 0) return;
  const double m = *mean;
  // Tested first because NaN fails the comparison with 12 and would reach the rejection method.
  if (!std::isfinite(m)) {
    for (int32_t i = 0; i < n; ++i) array[i] = MissingValue;
    return;
  }
  if (m < kProductMethodBelow) {
    const double g = std::exp(-m);
    for (int32_t i = 0; i < n; ++i) array[i] = PoissonByProduct(g);
    return;
  }
  const double al = std::log(m);
  const PoissonRejection rejection{m, std::sqrt(2.0 * m), al, m * al - LogGammaOf(m + 1.0)};
  for (int32_t i = 0; i < n; ++i) array[i] = rejection.Draw();
}

}  // namespace korvel
