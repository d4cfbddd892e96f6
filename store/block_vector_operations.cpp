/*
 * Runs simple kernels over case vectors held in blocks. Each operation locks its blocks, checks
 * the count against their sizes and only then computes, so a refused call has written nothing.
 */
#include "store/block_vector_operations.h"

#include "numeric/integer_kernels.h"
#include "store/block_views.h"

namespace korvel {

bool CountIncludedCases(BlockId mask, int32_t n, int32_t* out) {
  LockedBlock bytes(mask, LockedBlock::Access::Read);
  if (!bytes.ok()) return false;
  if (n < 0 || static_cast<size_t>(n) > bytes.bytes().size()) return RefuseBadArgument();
  *out = n - CountNonZeroBytes(bytes.bytes().data(), n);
  return true;
}

bool ListIncludedCasesInBlocks(BlockId mask, BlockId index, int32_t n) {
  LockedBlock bytes(mask, LockedBlock::Access::Read);
  LockedBlock indices(index, LockedBlock::Access::Write);
  if (!bytes.ok() || !indices.ok()) return false;
  if (n < 0 || static_cast<size_t>(n) > bytes.bytes().size()) return RefuseBadArgument();
  // Counted before anything is written, because the index block needs room only for the included
  // cases and not for all n.
  const int32_t included = n - CountNonZeroBytes(bytes.bytes().data(), n);
  if (static_cast<size_t>(included) > ElementsOf<int32_t>(indices.bytes()).size()) {
    return RefuseBadArgument();
  }
  AppendIncludedIndexes(bytes.bytes().data(), ElementsOf<int32_t>(indices.bytes()).data(), 0, n);
  return true;
}

bool SetStateBitFromFlags(BlockId words, BlockId flags, int32_t n, uint16_t bit) {
  LockedBlock states(words, LockedBlock::Access::Write);
  LockedBlock bytes(flags, LockedBlock::Access::Read);
  if (!states.ok() || !bytes.ok()) return false;
  std::span<uint16_t> state = ElementsOf<uint16_t>(states.bytes());
  std::span<const uint8_t> flag = bytes.bytes();
  if (n < 0 || static_cast<size_t>(n) > state.size() || static_cast<size_t>(n) > flag.size()) {
    return RefuseBadArgument();
  }
  const auto keep = static_cast<uint16_t>(~bit);
  // Branch-free, so that the loop vectorises over millions of cases.
  for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
    // A non-zero flag gives 0xFFFF and a zero flag 0. With bit 0x0100 and flag 200, 0x1234 becomes
    // 0x1334; with flag 0, 0xFFFF becomes 0xFEFF.
    const auto set = static_cast<uint16_t>(-static_cast<int16_t>(flag[i] != 0));
    state[i] = static_cast<uint16_t>((state[i] & keep) | (set & bit));
  }
  return true;
}

}  // namespace korvel
