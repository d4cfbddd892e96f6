#pragma once
// The block store filled from an opened datafile's block map, a second datafile's blocks
// merged into it, and the size the document would take on disk.
//
// A map is checked against the file's real size before anything is allocated or read: an
// offset, count, capacity or region end the file cannot hold, or region ends that go
// backwards, refuse the file with list 38 item 19's message and leave nothing half open.

#include <cstdint>

#include "foundation/file_system.h"
#include "store/block_table.h"

namespace korvel {

// Reads the block map and the version stamp of the datafile and builds the per-id tables;
// the blocks stay on disk until first locked. The file stays the store's datafile. A region
// naming an id at or beyond the capacity is dropped on its own (its id is never handed out)
// and reported by the next validation as damage.
// A stamped map's version is first put to acceptVersion, when given, before anything after
// the stamp is read.
bool OpenBlockStore(FileHandle datafile,
                    bool (*acceptVersion)(int32_t version, uint8_t platform) = nullptr);

// Merge base := the current capacity; called before any part of a merge.
void SetBlockMergeBase();
// Adds the merge base to a non-negative id of the merged file's; -1 stays, and an id past
// the merged file's ids becomes -1, the file marked damaged.
void ShiftMergedBlockId(BlockId* id);
// Reads a current datafile's map and every block it holds into new resident ids above the
// merge base. Any block that cannot be read or reserved fails the merge, which is then
// undone; the file is not kept.
bool MergeDatafileBlocks(FileHandle file);
// Undoes the blocks of the merge in progress, for a later merge step that fails: frees the
// handles of the ids from the merge base on, takes those ids off the free list, shrinks the
// arrays back to the merge base and gives back the committed bytes.
void UndoBlockMerge();

// Block bytes: 4 plus every used region and resident-only block; the estimate adds the map
// (8 per region or block, and per retired id, which the writer keeps as an empty region; 24)
// and the rest of the file: the size of the file a save writes.
void MeasureBlockSpace(int64_t* blockBytes, int64_t* estimate);
int64_t EstimateDatafileSize();

}  // namespace korvel
