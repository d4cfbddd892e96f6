/*
 * Locks a set of blocks, checks that each holds its declared count, and only then calls the body.
 * Ids, write flags and locked data share the order of uses, which lets RunLocked pair them by
 * index.
 */
#include "store/block_op_support.h"

#include <array>

namespace korvel {

namespace block_op_detail {

namespace {

struct LockedCall {
  std::span<const BlockUse> uses;
  void* body = nullptr;
  bool (*call)(void* body, LockedData data) = nullptr;
  // Carries the outcome back, since the locked callback returns nothing; it stays false when a
  // size check refuses.
  bool ok = false;
};

bool Holds(std::span<uint8_t> bytes, const BlockUse& use) {
  if (use.count <= 0) return true;
  if (use.elementSize <= 0) return false;
  // Dividing avoids an overflowing product: 20 bytes hold two 8-byte elements, so a count of 3
  // fails.
  return bytes.size() / static_cast<uint64_t>(use.elementSize) >= static_cast<uint64_t>(use.count);
}

void RunLocked(void* argument, LockedData data) {
  LockedCall& call = *static_cast<LockedCall*>(argument);
  for (size_t i = 0; i < call.uses.size(); ++i) {
    if (!Holds(data[i], call.uses[i])) {
      RefuseBadArgument();
      return;
    }
  }
  call.ok = call.call(call.body, data);
}

}  // namespace

bool LockUsesAndRun(std::span<const BlockUse> uses, void* body,
                    bool (*call)(void* body, LockedData data)) {
  if (uses.size() > static_cast<size_t>(kMaxLockedBlocksPerCall)) return RefuseBadArgument();
  std::array<BlockId, kMaxLockedBlocksPerCall> ids{};
  std::array<uint16_t, kMaxLockedBlocksPerCall> writeFlags{};
  for (size_t i = 0; i < uses.size(); ++i) {
    ids[i] = uses[i].block;
    writeFlags[i] = uses[i].access == BlockAccess::Write ? 1 : 0;
  }
  LockedCall locked{uses, body, call};
  if (!CallWithLockedBlocks(ids, writeFlags, static_cast<int32_t>(uses.size()), &locked,
                            RunLocked)) {
    return false;
  }
  return locked.ok;
}

}  // namespace block_op_detail

bool IndexesBelow(const int32_t* index, int32_t n, int64_t limit, bool negativesAllowed,
                  const uint8_t* mask) {
  for (int32_t i = 0; i < n; ++i) {
    // Masked entries are skipped, so their index may be anything.
    if (mask != nullptr && mask[i] != 0) continue;
    if (index[i] >= limit || (index[i] < 0 && !negativesAllowed)) return false;
  }
  return true;
}

}  // namespace korvel
