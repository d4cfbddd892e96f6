#pragma once
// Block vector operations: numeric kernels applied to whole vectors that live in blocks,
// each block locked once for the call. Three mechanisms run them: frames described by the
// block operation table (block_op_frames.h), the global argument set (block_args.h) and
// direct wrappers. This header is the module's entry: it holds the operations on masks,
// indices and case-state bits and includes the others (statistics, arithmetic, lists).
//
// An `ExclusionMask` block holds one byte per case; 0 means that the case takes part.
// Counts are checked against the blocks, and indices that a kernel follows against the
// block they index: a count or index the blocks do not hold fails with 712 before anything
// changes. Every operation answers success.

#include <cstdint>

#include "store/block_arithmetic.h"
#include "store/block_lists.h"
#include "store/block_op_frames.h"
#include "store/block_store.h"
#include "store/masked_block_statistics.h"

namespace korvel {

// n minus the number of non-zero mask bytes.
bool CountIncludedCases(BlockId mask, int32_t n, int32_t* out);
// Writes the 0-based indices of the included cases into the index block, in case order.
bool ListIncludedCasesInBlocks(BlockId mask, BlockId index, int32_t n);

// Masks: each marking stores 1 where its test holds and leaves other bytes as they are.
bool MarkZeroOrMissingInMaskBlock(BlockId values, BlockId mask, int32_t n);
bool MarkNegativeInMaskBlock(BlockId longs, BlockId mask, int32_t n);
// 0 becomes 1, anything else 0.
bool InvertMaskBlock(BlockId mask, int32_t n);

// Indices and permutations (32-bit longs).
// target[i] := source[index[i]].
bool GatherLongsInBlocks(BlockId source, BlockId target, BlockId index, int32_t n);
// c[i] := b[a[i]] where a[i] >= 0, else a[i].
bool MapIndicesThroughBlock(BlockId a, BlockId b, BlockId c, int32_t n);
// a[i] := b[a[i]] where a[i] >= 0.
bool MapIndicesInPlace(BlockId a, BlockId b, int32_t n);
// a[i] := b[a[i]].
bool ComposePermutationInPlace(BlockId a, BlockId b, int32_t n);
// inverse[p[i]] := i.
bool InvertPermutationInBlocks(BlockId permutation, BlockId inverse, int32_t n);
bool IdentityPermutationInBlock(int32_t n, BlockId block);
// The permutation of 0 ... n - 1 that orders the keys descending, equal keys in index order.
bool OrderByLongKeysDescending(int32_t n, BlockId keys, BlockId permutation);
// For each included i: target[index[i]] := 1 if flag is non-zero, else 0.
bool ScatterFlagByIndexInBlocks(BlockId target, BlockId index, BlockId mask, int32_t n,
                                int32_t flag);

// Case-state bits; bit is the mask of the bits changed (0x0100 for the selection).
// Set where the flag byte is non-zero, cleared where it is 0.
bool SetStateBitFromFlags(BlockId words, BlockId flags, int32_t n, uint16_t bit);
// Set where the long is >= 0, cleared where it is negative.
bool SetStateBitFromSigns(uint16_t bit, BlockId words, BlockId longs, int32_t n);
enum class StateBitAction : int32_t { Clear = 0, Set = 1, Toggle = 2 };
// Action 0 clears, 1 sets, 2 toggles the bit in n words; other actions change nothing.
bool ChangeStateBitInBlock(int32_t action, uint16_t bit, BlockId words, int32_t n);

}  // namespace korvel
