#pragma once
// Lists of blocks: a block of 32-bit block ids (-1 entries allowed), walked element by
// element so that a routine may itself change blocks, the list included.

#include <cstdint>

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

}  // namespace korvel
