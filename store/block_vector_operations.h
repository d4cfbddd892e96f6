#pragma once
// Block vector operations: numeric kernels applied to whole vectors that live in blocks,
// each block locked once for the call. Only the operations that the sorts and order
// statistics use exist so far.
//
// An `ExclusionMask` block holds one byte per case; 0 means that the case takes part.
// Counts are checked against the blocks: a count the blocks do not hold fails with 712.

#include <cstdint>

#include "store/block_store.h"

namespace korvel {

// n minus the number of non-zero mask bytes.
bool CountIncludedCases(BlockId mask, int32_t n, int32_t* out);
// Writes the 0-based indices of the included cases into the index block, in case order.
bool ListIncludedCasesInBlocks(BlockId mask, BlockId index, int32_t n);
// The bit of each of n 16-bit words is set where the flag byte is non-zero and cleared
// where it is 0.
bool SetStateBitFromFlags(BlockId words, BlockId flags, int32_t n, uint16_t bit);

}  // namespace korvel
