#pragma once
// The global argument set of block operations: an operation clears it, puts its blocks into
// numbered slots, sets the element count and its scalar words, and runs one kernel routine
// with every slot's block locked; the kernel reads the set and leaves its results there.
//
// The set is a single instance: such operations must not nest (a kernel routine never
// starts another one). Our set carries no addresses: the scalars the kernels read as
// doubles are held as doubles, and results are fields of the set.

#include <array>
#include <cstdint>

#include "store/block_op_support.h"

namespace korvel {

inline constexpr int32_t kBlockArgSlots = 16;

// An element's size as a power of two, as the block operation table keeps it.
enum class BlockElement : int16_t { Byte = 0, Word = 1, Long = 2, Double = 3 };

struct BlockArgs {
  std::array<BlockId, kBlockArgSlots> blocks{};
  std::array<uint16_t, kBlockArgSlots> lockFlags{};  // 0 read, non-zero write
  // What each slot holds, so that every slot is checked to hold n elements.
  std::array<BlockElement, kBlockArgSlots> elements{};
  int32_t slotCount = 0;
  int32_t n = 0;
  std::array<int32_t, 3> words{};
  std::array<double, 3> reals{};
  std::array<double, 3> results{};
  std::array<int32_t, 2> longResults{};
  bool running = false;
};

// A kernel routine: data[k] holds the bytes of slot k.
using BlockArgsKernel = void (*)(BlockArgs& args, LockedData data);

void ResetBlockArgs();
BlockArgs& MutableBlockArgs();

// Empties the set for the next operation: no slots, n 0, every word and result 0.
BlockArgs& ClearBlockArgs();
// A slot outside the set is refused (712) and not counted. The slot holds bytes until
// AddBlockArg says otherwise.
bool PutBlockArg(int32_t slot, BlockId block, uint16_t lockFlag);
bool AddBlockArg(BlockId block, BlockElement element, uint16_t lockFlag, int32_t slot);
// The slots in use locked together, each checked to hold n of its elements, and the
// kernel called once; false, without calling it, when a lock fails or a block is short.
bool RunBlockArgs(BlockArgsKernel kernel);

}  // namespace korvel
