#pragma once
// The block side of Clean Datafile's whole-store passes: marks for finding unreferenced
// blocks, and the dense renumbering of block ids. The table walkers of the other stores
// call MarkBlockReference and RenumberBlockId on every block id they hold.

#include <cstdint>

#include "foundation/handles.h"
#include "store/block_table.h"

namespace korvel {

bool NewBlockMarks();
void FreeBlockMarks();
// All marks 0, then every id that holds no block (the free list, retired ids) marked.
void ClearBlockMarks();
// Marks the id; an id already marked is a second reference, and the field becomes -1.
void MarkBlockReference(BlockId* id);
// Frees every unmarked block, marking the document damaged once per block.
void FreeUnmarkedBlocks();

bool NewBlockCompactionMap();
void FreeBlockCompactionMap();
// Renumbers the used ids densely in ascending order; the walkers then renumber every
// stored id through RenumberBlockId while the map exists.
void CompactBlockIds();
// A non-negative id becomes its new number; an id that held no block becomes -1.
void RenumberBlockId(BlockId* id);
void RenumberIdList(MemHandle list, MemHandle map, int32_t count);
// While the contents of blocks are renumbered after a compaction, with the marks made new:
// true the first time a block is named, so that a block two holders share (a damaged
// store) has its contents renumbered once. True for every block without marks.
bool TakeRenumberedBlock(BlockId id);

// Each non-negative element becomes its rank among them, in array order; answers how many.
int32_t NumberNonNegativeLongs(MemHandle handle, int32_t count);
// Keeps element i when map[i] >= 0, in order, then resizes the handle to newCount elements.
bool CompactLongsByMap(MemHandle handle, MemHandle map, int32_t count, int32_t newCount);
bool CompactBytesByMap(MemHandle handle, MemHandle map, int32_t count, int32_t newCount);

}  // namespace korvel
