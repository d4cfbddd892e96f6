/*
 * Builds Pearson's correlation from masked means, sums of squares and cross products, either with
 * a ready mask or with one made here from the missing values.
 */
#include "store/pair_correlations.h"

#include <cmath>

#include "store/block_op_frames.h"
#include "store/block_vector_operations.h"
#include "store/masked_block_statistics.h"

namespace korvel {

bool PearsonOfPair(BlockId x, BlockId y, BlockId mask, int32_t n, int32_t m, double* out) {
  double meanX = 0.0;
  double meanY = 0.0;
  double sxx = 0.0;
  double syy = 0.0;
  double sxy = 0.0;
  // The means come first because the sums are taken about them. The first failure stops the chain
  // and leaves *out untouched.
  if (!MaskedMeanInBlocks(x, mask, n, m, &meanX) || !MaskedMeanInBlocks(y, mask, n, m, &meanY) ||
      !MaskedSumSquaresInBlocks(x, mask, n, meanX, &sxx) ||
      !MaskedSumSquaresInBlocks(y, mask, n, meanY, &syy) ||
      !MaskedCrossProductsInBlocks(x, y, mask, n, meanX, meanY, &sxy)) {
    return false;
  }
  *out = sxy / (std::sqrt(syy) * std::sqrt(sxx));
  return true;
}

bool PearsonCorrelationOfBlocks(BlockId mask, BlockId x, BlockId y, int32_t n, double* out) {
  int32_t m = 0;
  // Zeroing must precede the marking, and both variables must be marked before the count is taken.
  return ZeroBytesInBlock(mask, n) && MarkMissingInMaskBlock(x, mask, n) &&
         MarkMissingInMaskBlock(y, mask, n) && CountIncludedCases(mask, n, &m) &&
         PearsonOfPair(x, y, mask, n, m, out);
}

}  // namespace korvel
