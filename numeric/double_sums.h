#pragma once
// Sums and moments of doubles, with or without an exclusion mask, and the accumulating
// kernels that the block operations run over locked blocks.
//
// Every sum adds its terms one by one from the first element on, starting at 0, so that its
// result is fully determined; an excluded case adds nothing. A mask byte of 0 includes its
// case. For n <= 0 the result is 0 unless said otherwise.

#include <cstdint>

namespace korvel {

void SumDoubles(double* out, int32_t n, const double* x);
void MaskedSumDoubles(double* out, int32_t n, const double* x, const uint8_t* mask);
void SumOfSquares(double* out, int32_t n, const double* x);
void SquaredDeviationSum(double* out, int32_t n, const double* x, const double* mean);
void MaskedSquaredDeviationSum(double* out, int32_t n, const double* x, const uint8_t* mask,
                               const double* mean);
void MaskedCrossDeviationSum(double* out, int32_t n, const double* x, const double* y,
                             const uint8_t* mask, const double* meanX, const double* meanY);
void DotProduct(double* out, int32_t n, const double* a, const double* b);
void MaskedDotProduct(double* out, int32_t n, const double* a, const double* b,
                      const uint8_t* mask);
void MaskedWeightedCrossDeviationSum(double* out, int32_t n, const double* x, const double* y,
                                     const uint8_t* mask, const double* meanX, const double* meanY,
                                     const double* w);
void MaskedWeightedSquaredDeviationSum(double* out, int32_t n, const double* x, const uint8_t* mask,
                                       const double* mean, const double* w);
// +x where the sign byte is positive, -x where it is negative.
void MaskedSignedSum(double* out, int32_t n, const int8_t* signs, const double* x,
                     const uint8_t* mask);
void MaskedWeightedSignedSum(double* out, const int8_t* signs, const double* x, const uint8_t* mask,
                             int32_t n, const double* w);
// Over included cases where both signs are non-zero: +w when the sign bytes are equal, -w
// otherwise.
void MaskedSignAgreementWeight(double* out, const int8_t* signsA, const int8_t* signsB,
                               const uint8_t* mask, int32_t n, const double* w);
void MaskedFlaggedWeightSum(double* out, const uint8_t* flags, const uint8_t* mask, int32_t n,
                            const double* w);
// Start from the incoming *out and take each included value that is strictly smaller
// (larger); a NaN never replaces it, and n <= 0 leaves *out.
void MaskedMinimum(double* out, int32_t n, const double* x, const uint8_t* mask);
void MaskedMaximum(double* out, int32_t n, const double* x, const uint8_t* mask);
void MaskedMinMaxDoubles(double* min, double* max, int32_t n, const double* x, const uint8_t* mask);

// The same over the finite values (all exponent bits clear of the missing test), and over the
// cases whose flag byte is non-zero, in one pass each: bit for bit what the masked kernels
// give under the mask that excludes the other cases. The sums also count the cases they take.
void FiniteSumDoubles(double* out, int32_t* count, int32_t n, const double* x);
void FlaggedSumDoubles(double* out, int32_t* count, int32_t n, const double* x,
                       const uint8_t* flags);
void FiniteSquaredDeviationSum(double* out, int32_t n, const double* x, const double* mean);
void FlaggedSquaredDeviationSum(double* out, int32_t n, const double* x, const uint8_t* flags,
                                const double* mean);
void FiniteMinMaxDoubles(double* min, double* max, int32_t n, const double* x);
void FlaggedMinMaxDoubles(double* min, double* max, int32_t n, const double* x,
                          const uint8_t* flags);

// The accumulating kernels fold n values into *acc, which the caller has set: 0 for the
// sums, plus infinity for the minimum, minus infinity for the maximum.
using AccumulateKernelCode = int16_t;
inline constexpr AccumulateKernelCode kAccumulateSum = 0;
inline constexpr AccumulateKernelCode kAccumulateMinimum = 1;
inline constexpr AccumulateKernelCode kAccumulateMaximum = 2;
inline constexpr AccumulateKernelCode kAccumulateSumOfSquares = 3;

using AccumulateKernel = void (*)(double* acc, int32_t n, const double* x);

void AccumulateSum(double* acc, int32_t n, const double* x);
void AccumulateMinimum(double* acc, int32_t n, const double* x);
void AccumulateMaximum(double* acc, int32_t n, const double* x);
void AccumulateSumOfSquares(double* acc, int32_t n, const double* x);
// The routine of a code; an unknown code gives a routine that does nothing.
AccumulateKernel AccumulateKernelForCode(AccumulateKernelCode code);
void SingleAccumulate(AccumulateKernelCode code, int32_t n, double* acc, const double* x);
// For each group g in order, the code's routine into out[g] over the next sizes[g] values.
void GroupedAccumulate(AccumulateKernelCode code, int32_t groups, double* out, const double* x,
                       const int32_t* sizes);
// out[g] := sum of (v - means[g])^2 over the group's values / (sizes[g] - 1), the divisor
// being 0 for a group of at most one value (a non-finite result).
void GroupedVariance(int32_t groups, double* out, const double* x, const int32_t* sizes,
                     const double* means);
void GatherDoublesForBlocks(int32_t n, double* out, const double* in, const int32_t* index);

}  // namespace korvel
