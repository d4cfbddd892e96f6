#pragma once
// Block operations driven by frames: the caller lays an operation's arguments out as 32-bit
// words (word 0 the group, word 1 the operation within it, then counts, block ids and
// scalars), and the block operation table in memory areas 13-19, built at start-up, says
// which words are block ids, how each block is locked, what its elements are and which word
// holds its element count. Each block is checked to hold that count before the kernel runs.
//
// Frames carry no addresses: where a frame's layout has a result address, the word stays
// in its place (0) and the result is left in the frame's own result fields.

#include <array>
#include <cstdint>
#include <initializer_list>

#include "numeric/double_sums.h"
#include "store/block_store.h"

namespace korvel {

inline constexpr int32_t kBlockOpFrameWords = 9;
inline constexpr int32_t kIntegerBlockOps = 0;
inline constexpr int32_t kDoubleBlockOps = 1;

struct BlockOpFrame {
  std::array<int32_t, kBlockOpFrameWords> words{};
  int32_t longResult = 0;
  double doubleResult = 0.0;
};

// The table's seven areas: first descriptor of each group; per descriptor its first block
// word, block count and first per-block entry; per block entry its lock mode, element size
// as a shift and the frame word of its count.
inline constexpr int32_t kBlockOpFirstDescriptorArea = 13;
inline constexpr int32_t kBlockOpFirstBlockWordArea = 14;
inline constexpr int32_t kBlockOpBlockCountArea = 15;
inline constexpr int32_t kBlockOpFirstEntryArea = 16;
inline constexpr int32_t kBlockOpLockModeArea = 17;
inline constexpr int32_t kBlockOpElementShiftArea = 18;
inline constexpr int32_t kBlockOpCountWordArea = 19;
inline constexpr int32_t kBlockOpDescriptorCounter = 4;
inline constexpr int32_t kBlockOpEntryCounter = 5;

// Fills the areas, which start-up has created; false when one is missing.
bool BuildBlockOpTable();

// A frame of the group and operation with the argument words from word 2 on.
BlockOpFrame MakeBlockOpFrame(int32_t group, int32_t operation,
                              std::initializer_list<int32_t> arguments);
// Locks the descriptor's blocks and runs the operation; an operation number beyond its
// group's last does nothing. False when a lock fails, a block is short of its count, or an
// argument does not fit the blocks (712).
bool RunBlockOpFrame(BlockOpFrame& frame);

// The nine operations run through frames.
bool CountNonZeroBytesInBlock(BlockId block, int32_t n, int32_t* out);
bool ZeroBytesInBlock(BlockId block, int32_t n);
// out[i] := start + in[0] + ... + in[i - 1] (wrapping); total, when asked, the sum after
// the last.
bool CountsToOffsetsInBlocks(int32_t n, int32_t start, BlockId out, BlockId in,
                             int32_t* total = nullptr);
// Counting sort: each included case i goes to out[starts[category[i]]++] in case order, so
// that the start offsets become end offsets. A case without a category, or whose place
// lies outside the nOut entries, is not listed.
bool GroupCasesByCategoryInBlocks(int32_t nOut, int32_t nCases, int32_t nCategories, BlockId out,
                                  BlockId starts, BlockId categories, BlockId mask);
bool MarkMissingInMaskBlock(BlockId values, BlockId mask, int32_t n);
// out[i] := in[index[i]]; every index must lie in [0, inCount).
bool GatherDoublesInBlocks(BlockId out, BlockId index, BlockId in, int32_t inCount, int32_t n);
// Every out[g] starts at the code's start value (0, plus or minus infinity), then takes the
// code's statistic of the next sizes[g] values; the sizes must fit the values count.
bool GroupStatisticsInBlocks(BlockId out, BlockId sizes, BlockId values, int32_t groups,
                             int32_t valuesCount, AccumulateKernelCode code);
// out[g] := sum of (x - means[g])^2 over the group / (sizes[g] - 1), by 0 for a group of at
// most one value (IEEE results).
bool GroupVariancesInBlocks(BlockId means, BlockId out, BlockId sizes, BlockId values,
                            int32_t groups, int32_t valuesCount);
// The code's statistic of n doubles, from the code's start value; an unknown code leaves
// *out as it was.
bool BlockStatistic(BlockId block, int32_t n, AccumulateKernelCode code, double* out);

}  // namespace korvel
