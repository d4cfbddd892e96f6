/*
 * Computes sums, products, deviations and extremes over arrays of doubles, with a choice of which
 * cases take part. The summing functions pass a term, and where needed a case test, to SumTerms or
 * KeptSumTerms, which add strictly in index order. A nonzero mask byte leaves a case out, whereas
 * a nonzero flag takes it in. Sums overwrite their output, but the minimum, maximum and Accumulate
 * functions continue from the value already stored there, so the caller must set it first. The
 * grouped functions walk one packed array, moving the pointer on by each group's size.
 */
#include "numeric/double_sums.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "numeric/double_kernels.h"
#include "numeric/special_values.h"

namespace korvel {

namespace {

// Adds in one chain from the first element to the last; regrouping the additions could change the
// rounding. A count of zero or less gives 0, and a NaN term makes the sum NaN.
template <typename Term>
double SumTerms(int32_t n, Term term) {
  double sum = 0.0;
  for (int32_t i = 0; i < n; ++i) sum += term(i);
  return sum;
}

// Adding +0.0 leaves every sum that starts at +0.0 bit for bit as it was (such a sum is
// never -0.0), so an excluded case adds +0.0: its term's bits are cleared by a mask
// instead of a branch, which would be mispredicted at every missing value. The terms of
// a short block are formed first (the compiler vectorises that) and then added one by
// one, so that the chain of additions is all the loop waits on, as in a plain sum.
// The same rule serves every choice of cases: kept(i) says whether case i takes part, and
// the count of those that do comes out of the same pass.
template <typename Kept, typename Term>
double KeptSumTerms(int32_t n, Kept kept, Term term, int32_t* count = nullptr) {
  constexpr int32_t kBlock = 16;
  double terms[kBlock];
  double sum = 0.0;
  int32_t taken = 0;
  // The index is 64 bits wide so that adding 16 near the largest int32_t cannot overflow. With n =
  // 20 the blocks have 16 and 4 terms.
  for (int64_t start = 0; start < n; start += kBlock) {
    auto length = static_cast<int32_t>(std::min<int64_t>(kBlock, n - start));
    auto first = static_cast<int32_t>(start);
    for (int32_t k = 0; k < length; ++k) {
      // Subtracting 1 from 0 gives all ones and subtracting 0 gives all zeros, so kept must yield
      // exactly 0 or 1; a 2 would clear the lowest bit of the term.
      uint64_t keep = uint64_t{0} - static_cast<uint64_t>(kept(first + k));
      // The term is computed for excluded cases too, so every array it reads must have n readable
      // elements. Clearing the bits turns even a NaN into +0.0.
      terms[k] = std::bit_cast<double>(std::bit_cast<uint64_t>(term(first + k)) & keep);
      if (count != nullptr) taken += static_cast<int32_t>(keep & 1);
    }
    // Keeps the index order of SumTerms, so with nothing excluded both give the same bits.
    for (int32_t k = 0; k < length; ++k) sum += terms[k];
  }
  if (count != nullptr) *count = taken;
  return sum;
}

template <typename Term>
double MaskedSumTerms(int32_t n, const uint8_t* mask, Term term) {
  return KeptSumTerms(n, [mask](int32_t i) { return mask[i] == 0; }, term);
}

// The cases that the finite and flagged kernels take.
auto FiniteCases(const double* x) {
  return [x](int32_t i) { return !IsNonFinite(x[i]); };
}
// The sense is the reverse of a mask: here nonzero means that the case takes part.
auto FlaggedCases(const uint8_t* flags) {
  return [flags](int32_t i) { return flags[i] != 0; };
}

// Starts from the caller's *min and *max, which stay as they are when no case is kept. A kept NaN
// changes neither, because both comparisons are false.
template <typename Kept>
void KeptMinMax(double* min, double* max, int32_t n, const double* x, Kept kept) {
  double lo = *min;
  double hi = *max;
  for (int32_t i = 0; i < n; ++i) {
    if (!kept(i)) continue;
    if (x[i] < lo) lo = x[i];
    // Not an else branch: starting from plus and minus infinity, the first value has to set both
    // ends.
    if (x[i] > hi) hi = x[i];
  }
  *min = lo;
  *max = hi;
}

// A negative size moves nothing, matching the loops, which also run zero times for it; the next
// group then starts at the same element.
void SkipGroup(const double** x, int32_t size) { *x += std::max<int32_t>(size, 0); }

}  // namespace

void SumDoubles(double* out, int32_t n, const double* x) {
  *out = SumTerms(n, [x](int32_t i) { return x[i]; });
}

void MaskedSumDoubles(double* out, int32_t n, const double* x, const uint8_t* mask) {
  *out = MaskedSumTerms(n, mask, [x](int32_t i) { return x[i]; });
}

void SumOfSquares(double* out, int32_t n, const double* x) {
  *out = SumTerms(n, [x](int32_t i) { return x[i] * x[i]; });
}

void SquaredDeviationSum(double* out, int32_t n, const double* x, const double* mean) {
  // The mean is copied before anything is written, so out may point to the same double as mean.
  double m = *mean;
  *out = SumTerms(n, [x, m](int32_t i) {
    double d = x[i] - m;
    return d * d;
  });
}

void MaskedSquaredDeviationSum(double* out, int32_t n, const double* x, const uint8_t* mask,
                               const double* mean) {
  double m = *mean;
  *out = MaskedSumTerms(n, mask, [x, m](int32_t i) {
    double d = x[i] - m;
    return d * d;
  });
}

void MaskedCrossDeviationSum(double* out, int32_t n, const double* x, const double* y,
                             const uint8_t* mask, const double* meanX, const double* meanY) {
  double mx = *meanX;
  double my = *meanY;
  *out = MaskedSumTerms(n, mask, [=](int32_t i) { return (x[i] - mx) * (y[i] - my); });
}

void DotProduct(double* out, int32_t n, const double* a, const double* b) {
  *out = SumTerms(n, [a, b](int32_t i) { return a[i] * b[i]; });
}

void MaskedDotProduct(double* out, int32_t n, const double* a, const double* b,
                      const uint8_t* mask) {
  *out = MaskedSumTerms(n, mask, [a, b](int32_t i) { return a[i] * b[i]; });
}

void MaskedWeightedCrossDeviationSum(double* out, int32_t n, const double* x, const double* y,
                                     const uint8_t* mask, const double* meanX, const double* meanY,
                                     const double* w) {
  double mx = *meanX;
  double my = *meanY;
  *out = MaskedSumTerms(n, mask, [=](int32_t i) { return (x[i] - mx) * (y[i] - my) * w[i]; });
}

void MaskedWeightedSquaredDeviationSum(double* out, int32_t n, const double* x, const uint8_t* mask,
                                       const double* mean, const double* w) {
  double m = *mean;
  *out = MaskedSumTerms(n, mask, [=](int32_t i) {
    double d = x[i] - m;
    return d * d * w[i];
  });
}

// Only the sign of signs[i] counts, not its size: signs {1, -1, 0} with x {5, 2, 9} give 5 - 2 + 0
// = 3. A zero sign contributes 0 even where x is NaN.
void MaskedSignedSum(double* out, int32_t n, const int8_t* signs, const double* x,
                     const uint8_t* mask) {
  *out = MaskedSumTerms(
      n, mask, [=](int32_t i) { return signs[i] > 0 ? x[i] : (signs[i] < 0 ? -x[i] : 0.0); });
}

void MaskedWeightedSignedSum(double* out, const int8_t* signs, const double* x, const uint8_t* mask,
                             int32_t n, const double* w) {
  *out = MaskedSumTerms(n, mask, [=](int32_t i) {
    double t = w[i] * x[i];
    return signs[i] > 0 ? t : (signs[i] < 0 ? -t : 0.0);
  });
}

void MaskedSignAgreementWeight(double* out, const int8_t* signsA, const int8_t* signsB,
                               const uint8_t* mask, int32_t n, const double* w) {
  *out = MaskedSumTerms(n, mask, [=](int32_t i) {
    // A zero on either side counts as neither agreement nor disagreement, and its weight is not
    // used.
    if (signsA[i] == 0 || signsB[i] == 0) return 0.0;
    // The signs are compared for equality, so they must be -1, 0 or 1; 1 and 2 would count as
    // disagreement.
    return signsA[i] == signsB[i] ? w[i] : -w[i];
  });
}

// A weight counts only where the flag is nonzero and the mask is zero.
void MaskedFlaggedWeightSum(double* out, const uint8_t* flags, const uint8_t* mask, int32_t n,
                            const double* w) {
  *out = MaskedSumTerms(n, mask, [=](int32_t i) { return flags[i] != 0 ? w[i] : 0.0; });
}

// *out is read as the starting value; if no unmasked element is smaller, it is written back
// unchanged. NaN elements never win the comparison.
void MaskedMinimum(double* out, int32_t n, const double* x, const uint8_t* mask) {
  double m = *out;
  for (int32_t i = 0; i < n; ++i) {
    if (mask[i] == 0 && x[i] < m) m = x[i];
  }
  *out = m;
}

void MaskedMaximum(double* out, int32_t n, const double* x, const uint8_t* mask) {
  double m = *out;
  for (int32_t i = 0; i < n; ++i) {
    if (mask[i] == 0 && x[i] > m) m = x[i];
  }
  *out = m;
}

void MaskedMinMaxDoubles(double* min, double* max, int32_t n, const double* x,
                         const uint8_t* mask) {
  MaskedMinimum(min, n, x, mask);
  MaskedMaximum(max, n, x, mask);
}

// With no case kept the sum is 0 and the count 0, so a caller that divides by the count must test
// it first.
void FiniteSumDoubles(double* out, int32_t* count, int32_t n, const double* x) {
  *out = KeptSumTerms(n, FiniteCases(x), [x](int32_t i) { return x[i]; }, count);
}

void FlaggedSumDoubles(double* out, int32_t* count, int32_t n, const double* x,
                       const uint8_t* flags) {
  *out = KeptSumTerms(n, FlaggedCases(flags), [x](int32_t i) { return x[i]; }, count);
}

// Gives no count; the one from FiniteSumDoubles over the same x fits, as both choose their cases
// through FiniteCases.
void FiniteSquaredDeviationSum(double* out, int32_t n, const double* x, const double* mean) {
  double m = *mean;
  *out = KeptSumTerms(n, FiniteCases(x), [x, m](int32_t i) {
    double d = x[i] - m;
    return d * d;
  });
}

void FlaggedSquaredDeviationSum(double* out, int32_t n, const double* x, const uint8_t* flags,
                                const double* mean) {
  double m = *mean;
  *out = KeptSumTerms(n, FlaggedCases(flags), [x, m](int32_t i) {
    double d = x[i] - m;
    return d * d;
  });
}

void FiniteMinMaxDoubles(double* min, double* max, int32_t n, const double* x) {
  KeptMinMax(min, max, n, x, FiniteCases(x));
}

void FlaggedMinMaxDoubles(double* min, double* max, int32_t n, const double* x,
                          const uint8_t* flags) {
  KeptMinMax(min, max, n, x, FlaggedCases(flags));
}

// Continuing from *acc means that an array handled in consecutive pieces gives the same bits as in
// a single call.
void AccumulateSum(double* acc, int32_t n, const double* x) {
  double sum = *acc;
  for (int32_t i = 0; i < n; ++i) sum += x[i];
  *acc = sum;
}

// NaN elements are passed over, but a NaN already in *acc stays, since no comparison with it is
// true.
void AccumulateMinimum(double* acc, int32_t n, const double* x) {
  double m = *acc;
  for (int32_t i = 0; i < n; ++i) {
    if (x[i] < m) m = x[i];
  }
  *acc = m;
}

void AccumulateMaximum(double* acc, int32_t n, const double* x) {
  double m = *acc;
  for (int32_t i = 0; i < n; ++i) {
    if (x[i] > m) m = x[i];
  }
  *acc = m;
}

void AccumulateSumOfSquares(double* acc, int32_t n, const double* x) {
  double sum = *acc;
  for (int32_t i = 0; i < n; ++i) sum += x[i] * x[i];
  *acc = sum;
}

namespace {
// Stands in for unknown codes, so callers can call the returned kernel without testing for null.
void AccumulateNothing(double*, int32_t, const double*) {}
}  // namespace

AccumulateKernel AccumulateKernelForCode(AccumulateKernelCode code) {
  switch (code) {
    case kAccumulateSum: return AccumulateSum;
    case kAccumulateMinimum: return AccumulateMinimum;
    case kAccumulateMaximum: return AccumulateMaximum;
    case kAccumulateSumOfSquares: return AccumulateSumOfSquares;
    default: return AccumulateNothing;
  }
}

void SingleAccumulate(AccumulateKernelCode code, int32_t n, double* acc, const double* x) {
  AccumulateKernelForCode(code)(acc, n, x);
}

// Each out[g] must hold a starting value, such as 0 for a sum. Sizes {2, 0, 3} use x[0..1],
// nothing and x[2..4], and out[1] keeps what it had.
void GroupedAccumulate(AccumulateKernelCode code, int32_t groups, double* out, const double* x,
                       const int32_t* sizes) {
  AccumulateKernel kernel = AccumulateKernelForCode(code);
  for (int32_t g = 0; g < groups; ++g) {
    kernel(out + g, sizes[g], x);
    SkipGroup(&x, sizes[g]);
  }
}

void GroupedVariance(int32_t groups, double* out, const double* x, const int32_t* sizes,
                     const double* means) {
  for (int32_t g = 0; g < groups; ++g) {
    double sum = 0.0;
    SquaredDeviationSum(&sum, sizes[g], x, means + g);
    // The divisor is size - 1, so {1, 2, 3} with mean 2 gives 2 / 2 = 1. An empty group, or a
    // single value equal to its mean, becomes 0 / 0 and so NaN instead of a variance of 0.
    double divisor = sizes[g] <= 1 ? 0.0 : static_cast<double>(sizes[g] - 1);
    out[g] = sum / divisor;
    SkipGroup(&x, sizes[g]);
  }
}

// Only reorders the arguments so that the count comes first, as in the other functions here that
// start with n or groups.
void GatherDoublesForBlocks(int32_t n, double* out, const double* in, const int32_t* index) {
  GatherDoubles(out, in, index, n);
}

}  // namespace korvel
