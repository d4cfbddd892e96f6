#pragma once
// What the block vector operations share: the blocks of one call locked together through
// CallWithLockedBlocks, each checked to hold the elements the kernel will touch before the
// kernel runs, and typed access to their bytes. Code outside the block operations uses
// block_vector_operations.h.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <type_traits>
#include <utility>

#include "store/block_store.h"
#include "store/block_views.h"

namespace korvel {

using LockedData = std::span<const std::span<uint8_t>>;

enum class BlockAccess : uint8_t { Read, Write };

// One block of a call: how it is locked, and how many elements of elementSize bytes the
// kernel reads or writes in it (a count of zero or less needs none).
struct BlockUse {
  BlockId block = kNoBlock;
  BlockAccess access = BlockAccess::Read;
  int32_t elementSize = 1;
  int64_t count = 0;
};

inline constexpr BlockAccess kRead = BlockAccess::Read;
inline constexpr BlockAccess kWrite = BlockAccess::Write;

// Element sizes in bytes.
inline constexpr int32_t kByteSize = 1;
inline constexpr int32_t kWordSize = 2;
inline constexpr int32_t kLongSize = 4;
inline constexpr int32_t kDoubleSize = 8;

namespace block_op_detail {

bool LockUsesAndRun(std::span<const BlockUse> uses, void* body,
                    bool (*call)(void* body, LockedData data));

}  // namespace block_op_detail

// Locks the blocks in order, checks that each holds its count, and runs body(data) with
// data[i] the bytes of uses[i]; the blocks are unlocked in reverse order. False, without
// running the body, when a lock fails or a block is too small (712). A body that answers
// bool fails the call with false; its error is its own to post.
template <typename Body>
bool WithLockedBlocks(std::span<const BlockUse> uses, Body&& body) {
  return block_op_detail::LockUsesAndRun(uses, &body, [](void* b, LockedData data) {
    Body& run = *static_cast<std::remove_reference_t<Body>*>(b);
    if constexpr (std::is_same_v<decltype(run(data)), bool>) {
      return run(data);
    } else {
      run(data);
      return true;
    }
  });
}

template <typename Body>
bool WithLockedBlocks(std::initializer_list<BlockUse> uses, Body&& body) {
  return WithLockedBlocks(std::span<const BlockUse>(uses.begin(), uses.size()),
                          std::forward<Body>(body));
}

// The bytes of a locked block as elements; blocks are allocated aligned for every type.
template <typename Element>
Element* As(std::span<uint8_t> bytes) {
  return reinterpret_cast<Element*>(bytes.data());
}

// True when every index[i] (of the included cases, where a mask is given) lies below limit;
// negatives pass where the kernel leaves them alone.
bool IndexesBelow(const int32_t* index, int32_t n, int64_t limit, bool negativesAllowed,
                  const uint8_t* mask = nullptr);

}  // namespace korvel
