#pragma once
// The correlations' statistics of one pair of variables: two number blocks of n cases with a
// mask of n bytes (0 for a case that takes part) and the included count m. They are made of
// the masked block statistics alone, so they live beside them, where the formula language's
// corr and the correlation analyses both reach them.

#include <cstdint>

#include "store/block_store.h"

namespace korvel {

// The Pearson product-moment correlation over the included cases: Sxy / (sqrt(Syy) sqrt(Sxx))
// about the included means. A constant variable, or fewer than two cases, gives a non-finite
// value.
bool PearsonOfPair(BlockId x, BlockId y, BlockId mask, int32_t n, int32_t m, double* out);
// The Pearson correlation over the cases where neither x nor y is missing: the mask, a scratch
// block of n bytes, is zeroed, those cases are marked in it and counted. False when a block
// cannot be read.
bool PearsonCorrelationOfBlocks(BlockId mask, BlockId x, BlockId y, int32_t n, double* out);

}  // namespace korvel
