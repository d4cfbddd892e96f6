#pragma once
// Lists of blocks: a block of 32-bit block ids (-1 entries allowed), walked element by
// element so that a routine may itself change blocks, the list included.

#include <cstdint>
#include <cstring>

#include "store/block_store.h"

namespace korvel {

using BlockIdEdit = void (*)(BlockId* id);
using BlockIdVisit = void (*)(BlockId id);

// routine(address of a copy) for each element; an element the routine changed is written
// back. Elements that cannot be read are skipped. False for a bad list id.
bool MapBlockList(BlockId list, BlockIdEdit routine);
bool ForEachBlockInList(BlockId list, BlockIdVisit routine);
// A duplicate of the list whose listed ids are replaced by duplicates of their blocks (-1
// stays, and a block that cannot be copied gives -1, its error posted).
bool DuplicateBlockListDeep(BlockId list, BlockId* outList);
// Frees each listed block (not -1), then the list.
bool FreeBlockList(BlockId list);
// The whole-store passes over every element: merge shift, mark, renumber.
bool ShiftMergedBlockList(BlockId list);
bool MarkBlockList(BlockId list);
bool RenumberBlockList(BlockId list);
// CheckBlockIdField on every element.
bool CheckBlockList(BlockId list);

// step(address of a copy) on each 32-bit element of the block under one lock, for ids
// whose steps change no block; with write set, what the step leaves is written back. A
// block the store does not hold is skipped.
template <typename Step>
void ForEachLongInBlock(BlockId block, bool write, Step step) {
  if (!HoldsBlock(block)) return;
  LockedBlock locked(block, write ? LockedBlock::Access::Write : LockedBlock::Access::Read);
  if (!locked.ok()) return;
  const std::span<uint8_t> bytes = locked.bytes();
  for (size_t offset = 0; offset + 4 <= bytes.size(); offset += 4) {
    int32_t value = 0;
    std::memcpy(&value, &bytes[offset], 4);
    step(&value);
    if (write) std::memcpy(&bytes[offset], &value, 4);
  }
}

}  // namespace korvel
