/*
 * Holds one argument set for the whole program and turns its filled slots into a single locked
 * kernel call. A caller clears the set, puts blocks into slots, sets n and the scalars through the
 * returned reference, then runs; results stay there until the next reset.
 */
#include "store/block_args.h"

#include "foundation/debug_assert.h"

namespace korvel {

namespace {

BlockArgs args;

}  // namespace

void ResetBlockArgs() {
  args = BlockArgs{};
  args.blocks.fill(kNoBlock);
}

BlockArgs& MutableBlockArgs() { return args; }

BlockArgs& ClearBlockArgs() {
  KORVEL_DEBUG_ASSERT(!args.running, "block argument operations do not nest");
  ResetBlockArgs();
  return args;
}

bool PutBlockArg(int32_t slot, BlockId block, uint16_t lockFlag) {
  if (slot < 0 || slot >= kBlockArgSlots) return RefuseBadArgument();
  const auto k = static_cast<size_t>(slot);
  args.blocks[k] = block;
  args.lockFlags[k] = lockFlag;
  args.elements[k] = BlockElement::Byte;
  // Counts puts, not distinct slots: fill each slot once, from 0 without gaps, since RunBlockArgs
  // takes the first slotCount.
  ++args.slotCount;
  return true;
}

bool AddBlockArg(BlockId block, BlockElement element, uint16_t lockFlag, int32_t slot) {
  if (!PutBlockArg(slot, block, lockFlag)) return false;
  args.elements[static_cast<size_t>(slot)] = element;
  return true;
}

bool RunBlockArgs(BlockArgsKernel kernel) {
  if (args.slotCount < 0 || args.slotCount > kBlockArgSlots) return RefuseBadArgument();
  std::array<BlockUse, kBlockArgSlots> uses{};
  const auto count = static_cast<size_t>(args.slotCount);
  for (size_t k = 0; k < count; ++k) {
    // The element's value is the exponent: Double is 3, so 1 << 3 = 8 bytes.
    uses[k] = BlockUse{args.blocks[k], args.lockFlags[k] != 0 ? kWrite : kRead,
                       1 << static_cast<int>(args.elements[k]), args.n};
  }
  return WithLockedBlocks(std::span<const BlockUse>(uses.data(), count), [kernel](LockedData data) {
    args.running = true;
    kernel(args, data);
    args.running = false;
  });
}

}  // namespace korvel
