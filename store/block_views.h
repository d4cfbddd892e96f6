#pragma once
// What the store's vector modules share over locked blocks: typed views of a block's bytes,
// the refusal of a bad argument (error 712), and a block made by an operation that is freed
// again unless the operation hands it out.

#include <cstdint>
#include <span>

#include "foundation/error_state.h"
#include "store/block_store.h"

namespace korvel {

// The whole elements of the bytes; blocks are allocated aligned for every element type.
template <typename Element>
std::span<Element> ElementsOf(std::span<uint8_t> bytes) {
  return {reinterpret_cast<Element*>(bytes.data()), bytes.size() / sizeof(Element)};
}

// A count, offset or size that does not fit the blocks it names.
inline bool RefuseBadArgument() {
  PostError(kInternalInconsistency);
  return false;
}

// A block that the operation creating it frees again on every path but the one that hands
// it out.
class OwnedBlock {
 public:
  OwnedBlock() = default;
  ~OwnedBlock() { FreeBlockIfAny(id_); }
  OwnedBlock(const OwnedBlock&) = delete;
  OwnedBlock& operator=(const OwnedBlock&) = delete;

  BlockId* out() { return &id_; }
  BlockId id() const { return id_; }
  BlockId Release() {
    const BlockId id = id_;
    id_ = kNoBlock;
    return id;
  }

 private:
  BlockId id_ = kNoBlock;
};

}  // namespace korvel
