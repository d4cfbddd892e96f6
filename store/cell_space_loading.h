#pragma once
// The cell table of a datafile: the cell count, the cells in id order (16 bytes each, as
// they are held in memory), the free head, the error cell, a dropped word and the
// single-case relation. It is read when a document opens, converting the cells of older
// files and of the other platform, and a second datafile's cells are merged in with every
// id renumbered.
//
// What the file says is checked before it is used: a count the file cannot hold fails the
// load before anything is allocated, a free head that names no free cell becomes -1 (so the
// space grows instead of failing), and the merged file's shared cells must be its own cells
// of their kinds.

#include <cstdint>
#include <span>

#include "store/cell_space.h"

namespace korvel {

inline constexpr int32_t kCellTableTailBytes = 16;

// Reads the table at the read file's position into the cell space, converting it when the
// input version is below 35 or the file is of the other platform, and clears the runtime
// attribute words. The cell space in use is replaced only when the whole table was read.
bool LoadCellSpace();
// One cell from the bound input stream, in the form of the input version and byte order,
// to the bound output stream in the current form: 16 bytes in, 16 bytes out.
bool ConvertOldCell();
// ConvertOldCell over one cell's bytes in memory, for the kinds whose payload is words,
// longs, bytes and counts only; false, writing nothing, for the others.
bool ConvertPlainCell(std::span<const uint8_t, 16> in, std::span<uint8_t, 16> out);
// A typed vector's count, block and element type, its block converted.
bool ConvertOldVector();

// Merge base := the cell count; remembers what an undo needs.
void SetCellMergeBase();
// Appends and renumbers the second file's cells (the cell table at the read file's
// position). The property and block merge bases must be set.
bool MergeCellSpace();
// A negative id stays; an id the merged file does not have becomes -1; else the id plus
// the merge base, with the merged file's error cell and single-case relation replaced by
// the document's own, retained.
void ShiftMergedCellId(CellId* id);
void ShiftMergedCellList(BlockId block);
// Releases the merged file's error cell and single-case relation once, for their own saved
// reference, which frees them when nothing else names them. Each reference the merge moved
// to the document's own cells gave its reference on the merged cell back as it moved.
void EndCellMerge();
// Gives back what the merge changed: the cells shrink to the merge base, the free head and
// the counts of the two shared cells return to what they were.
void UndoCellMerge();

// Adds 16 x cellCount + 20.
void CellTableSize(int64_t* total);

}  // namespace korvel
