#pragma once
// Statistics over the included cases of vectors in blocks: sums, extremes, means, variances,
// cross-products and the signed and weighted sums of the rank tests, each the kernel of the
// same name run once over the locked blocks. Every block of a call holds n elements (doubles,
// or signed bytes for signs and flags; the mask one byte per case); a block that holds fewer
// fails with 712 and nothing is computed. Results are written only on success.
//
// A result that finishes a sum (a mean, a deviation sum) is formed after the kernel's loop
// from the given count, divisor or scalars, in the order the formula reads.

#include <cstdint>

#include "store/block_store.h"

namespace korvel {

// Doubles.
bool MaskedSumInBlocks(BlockId values, BlockId mask, int32_t n, double* out);
// From plus (minus) infinity; a NaN never becomes the extreme.
bool MaskedMinimumInBlocks(BlockId values, BlockId mask, int32_t n, double* out);
bool MaskedMaximumInBlocks(BlockId values, BlockId mask, int32_t n, double* out);
bool MaskedRangeInBlocks(BlockId values, BlockId mask, int32_t n, double* outMin, double* outMax);
// Masked sum / count.
bool MaskedMeanInBlocks(BlockId values, BlockId mask, int32_t n, int32_t count, double* out);
bool MaskedMeanAndRangeInBlocks(BlockId values, BlockId mask, int32_t n, int32_t count,
                                double* outMin, double* outMax, double* outMean);
// The mean, then the sum of squared deviations from it / (count - 1).
bool MaskedVarianceInBlocks(BlockId values, BlockId mask, int32_t n, int32_t count, double* out);
// Square root of the squared deviations from the given mean / (count - 1).
bool MaskedStdDevInBlocks(BlockId values, BlockId mask, int32_t n, int32_t count, double mean,
                          double* out);
bool MaskedSumSquaresInBlocks(BlockId values, BlockId mask, int32_t n, double mean, double* out);
bool MaskedCrossProductsInBlocks(BlockId x, BlockId y, BlockId mask, int32_t n, double meanX,
                                 double meanY, double* out);
bool MaskedWeightedCrossProductsInBlocks(BlockId x, BlockId y, BlockId mask, BlockId weights,
                                         int32_t n, double meanX, double meanY, double* out);
bool MaskedDotProductInBlocks(BlockId x, BlockId mask, BlockId y, int32_t n, double* out);
// Sum of x w / divisor.
bool MaskedWeightedMeanInBlocks(BlockId values, BlockId mask, BlockId weights, int32_t n,
                                double divisor, double* out);
// (Sum of +x where the sign is positive and -x where it is negative) / divisor.
bool MaskedSignedMeanInBlocks(BlockId signs, BlockId mask, BlockId x, int32_t n, double divisor,
                              double* out);
// Sum of the signed bytes / divisor.
bool MaskedByteMeanInBlocks(BlockId bytes, BlockId mask, int32_t n, double divisor, double* out);
// Signed sum of x minus count x scale x mean.
bool MaskedSignedDeviationSumInBlocks(BlockId x, BlockId signs, BlockId mask, int32_t n,
                                      int32_t count, const double* mean, const double* scale,
                                      double* out);
// Sum of +w x where the sign is positive and -w x where negative, minus p x q x r.
bool MaskedWeightedSignedDeviationSumInBlocks(BlockId x, BlockId signs, BlockId mask,
                                              BlockId weights, int32_t n, const double* r,
                                              const double* p, const double* q, double* out);
// (Included cases whose signs are both non-zero and equal, minus those where they differ)
// minus count x p x q.
bool MaskedSignAgreementInBlocks(BlockId s, BlockId t, BlockId mask, int32_t n, int32_t count,
                                 const double* p, const double* q, double* out);
// The same with each case weighted, minus p x q x r.
bool MaskedWeightedSignAgreementInBlocks(BlockId s, BlockId t, BlockId mask, BlockId weights,
                                         int32_t n, const double* r, const double* p,
                                         const double* q, double* out);
// Included cases with a non-zero sign, minus count x p^2.
bool MaskedSignCountInBlocks(BlockId signs, BlockId mask, int32_t n, int32_t count, const double* p,
                             double* out);
bool MaskedWeightedSquaresInBlocks(BlockId x, BlockId mask, BlockId weights, int32_t n, double mean,
                                   double* out);
// Sum of the weights of included cases with a non-zero flag, minus p^2 x q.
bool MaskedFlaggedWeightSumInBlocks(BlockId flags, BlockId mask, BlockId weights, int32_t n,
                                    const double* q, const double* p, double* out);

// Integers (32-bit longs, wrapping sums).
// Integer division of the included sum by the included count; 0 when none is included.
bool MaskedLongMeanInBlocks(BlockId longs, int32_t n, BlockId mask, int32_t* out);
// With no included case, 2147483647 and -2147483648.
bool MaskedLongRangeInBlocks(BlockId longs, BlockId mask, int32_t n, int32_t* outMin,
                             int32_t* outMax);
// -2147483648 when n < 1.
bool MaxLongInBlock(BlockId block, int32_t n, int32_t* out);
bool SumLongsInBlock(BlockId block, int32_t n, int32_t* out);
// Zeroes nBins counts, then counts the included cases of each bin; a case with a negative
// bin is not counted, and a bin of an included case at or beyond nBins fails (712) with
// nothing changed.
bool CountBinsInBlocks(BlockId bins, BlockId mask, BlockId counts, int32_t nCases, int32_t nBins);

}  // namespace korvel
