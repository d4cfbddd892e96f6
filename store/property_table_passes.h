#pragma once
// The property table in the datafile (allocprop, the free head, then the entries) and its
// part of the whole-store passes: load with the rewrites of older files, merge, mark and
// sweep, the reference recount, compaction, validation and the repair of id lists. Every
// pass acts on a property by its key's storage class alone.

#include <cstdint>

#include "store/cell_space.h"
#include "store/property_keys.h"

namespace korvel {

// Reads the table at the read file's position: 12-byte entries, or 10-byte big-endian ones
// from the other platform; frees what the free list names, and rewrites the entries of
// files below version 41 or of the other platform by key.
bool LoadPropertyTable();

// Merge base := allocprop.
void SetPropertyMergeBase();
// Adds the merge base to an entry index that is not negative (the chain heads of merged
// cells).
void ShiftMergedPropertyEntry(int32_t* index);
// Appends the second file's entries, after its cells, and shifts every index, cell, block
// and chain head they hold, then what their blocks hold.
bool MergePropertyTable();
// The entries shrink to the merge base and the free head returns.
void UndoPropertyMerge();

bool NewPropertyMarks();
void FreePropertyMarks();
// Clears the marks, then marks every entry on the free list.
void MarkFreePropertyEntries();
// Marks the entry; false when it was marked already (or lies outside the table).
bool TakePropertyMark(int32_t index);
// Frees every unmarked entry.
void SweepPropertyEntries();

// The property part of the recount: the elements of slot lists, owned cells, and what
// record blocks count.
void CountPropertyReferences();

bool NewPropertyCompactionMap();
void FreePropertyCompactionMap();
// Removes every free entry and moves the others down.
void CompactPropertyTable();
// A negative index stays; else it becomes its new index.
void RenumberPropertyEntry(int32_t* index);
// Every entry's next index and its value by class.
void RenumberPropertyValues();
// What id lists, slot lists, record blocks and block lists hold.
void RenumberPropertyContents();

// Validation. An allocprop below 0 becomes 0 and the table is fitted to it.
void CheckPropertyTableSizes();
// Every entry's next index, key and value. Stops when the user cancels.
void CheckPropertyEntries();
// What the entries' blocks hold.
void CheckPropertyContents();
// True for -1 and for an index below allocprop; else posts 712.
bool CheckPropertyEntryIndex(int32_t index);

// Removes the object's negative references, empty lists and -1 members; stops while an
// error is pending (false then).
bool RepairObjectIdLists(CellId object);

// Whether the walker knows every record block a property holds; else posts 712. The passes
// that move or count ids refuse to start over a store holding an unknown one.
bool CheckRecordBlocksKnown();

}  // namespace korvel
