#pragma once
// The document state block: the block named right after the datafile's block map that
// holds the role slots, the desktop's section, the windows to reopen and the constant cells.
// It is read as a byte stream bound to the block in the file's byte order (16-bit words at
// even positions, 32-bit ones at multiples of 4), and a fresh one is written for each save
// in the current form.
//
// What it names is checked before it is used: a role that names no object, or a constant
// that names no cell, is left empty, and a window to reopen or an icon position that names
// no object is skipped (each marks the file damaged); a count longer than what is left of
// the block fails the read.

#include <vector>

#include "store/block_table.h"
#include "store/cell_space.h"

namespace korvel {

// The state block of the input version, from the stream bound to it: the role slots, the
// desktop section, the reopen list (each object queued for update, last first) and the
// constant cells. False when the block ends before its sections do.
bool ReadDocumentStateBlock();
// ReadDocumentStateBlock on the block, which is then freed. A block id of -1 reads nothing.
bool ReadStateBlockOf(BlockId block);
// A merged file's state block (current form only): its roles and constants into the pending
// tables, each id shifted as a merged cell id, its desktop section read and dropped, and
// the objects of its reopen list handed back, shifted, to be queued once the merge is sure.
bool ReadMergedStateBlock(BlockId block, std::vector<CellId>* reopen);
// A new block holding the document's state in the current form; false when it cannot be
// made.
bool MakeDocumentStateBlock(BlockId* out);

}  // namespace korvel
