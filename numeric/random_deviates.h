#pragma once
// Arrays of uniform, normal, Bernoulli, binomial and Poisson deviates from the generator in
// force. Every routine does nothing for n <= 0, and nothing at all when the generator kind
// is not one of the three.

#include <cstdint>

namespace korvel {

void FillUniformDeviates(double* array, int32_t n);
// The polar method; an element whose draws are rejected 1000 times running is missing.
void FillNormalDeviates(double* array, int32_t n);
// 1 where a uniform deviate u <= p, else 0.
void BernoulliDeviates(double* array, const double* p, int32_t n);
// The count of u <= p among trials deviates; 0 when trials < 1.
void BinomialDeviates(double* array, const double* p, int32_t trials, int32_t n);
// The product method below a mean of 12, rejection from a Lorentzian from 12 on. A
// non-finite mean, or draws rejected too long, give missing elements.
void PoissonDeviates(double* array, const double* mean, int32_t n);

}  // namespace korvel
