#pragma once
// The name table in the datafile (the record count b, the free head, the string count a,
// the character count p, then the records, a end offsets and p characters) and its part of
// the whole-store passes: load, merge, mark and sweep, compaction and validation.

#include <cstdint>

namespace korvel {

// Reads the table at the read file's position: 20-byte records, or 18-byte big-endian ones
// from the other platform; below version 42 every window rectangle moves up by 20, below 35
// the pool loses the old text trailer behind its last string. A table of more than 32767
// records is refused as a damaged file.
bool LoadNameTable();

// Merge base := the record count.
void SetNameMergeBase();
// Adds the merge base to a record index that is not negative.
void ShiftMergedNameIndex(int32_t* index);
// Appends the second file's records, end offsets (shifted past the document's characters)
// and characters, and pushes its free records on the document's free list.
bool MergeNameTable();
// The table returns to what it held at SetNameMergeBase, byte for byte.
void UndoNameMerge();

bool NewNameMarks();
void FreeNameMarks();
// Clears the marks, then marks every record on the free list.
void MarkFreeNameRecords();
// A property -1 marks its record.
void MarkNameRecord(int32_t index);
// Every unmarked record is freed, its name emptied.
void SweepNameRecords();

bool NewNameCompactionMap();
void FreeNameCompactionMap();
// Removes every free record and its string and moves the others down, in order.
void CompactNameTable();
// A negative index stays; else it becomes its new index (-1 for a record that went).
void RenumberNameIndex(int32_t* index);

// A negative record count becomes 0; the records are fitted to the count, the pool to one
// string per record, its end offsets made non-decreasing and at most the characters' count;
// a free head outside the table becomes -1.
void CheckNameTableSizes();
// The free list stays inside the table and ends: a link that leaves it or comes back to a
// record of the list ends the list there.
void CheckNameRecords();
// A property -1 value must be -1 or name a record.
bool IsNameRecordIndexValid(int32_t index);

}  // namespace korvel
