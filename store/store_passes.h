#pragma once
// The whole-store passes, run table by table in one fixed order: blocks, cells,
// properties, names, links; sweeping runs the other way round, links first. Loading,
// merging, validation, mark and sweep, the reference recount and compaction each walk the
// one list of the tables' passes (store_passes.cpp), so that a table joins every sequence
// by taking its place there. The roots and the ids kept in the store outside the tables
// (the role slots, the constant cells, the current window and current object) join the
// sequences in the same file; the holders above the store (the statement interpreter, the
// discard queue, the icon selection, the clipboard) are told through the hooks below. The
// slot caches are written back and emptied before cells are freed or renumbered.
//
// The passes that move or count ids (mark and sweep, recount, compaction) refuse to start,
// posting 712 and changing nothing, while a property holds a record block whose ids its
// owner has not described.

#include "foundation/hooks.h"
#include "store/cell_space.h"

namespace korvel {

// A step over one cell id held outside the tables; it may change the id.
using CellIdStep = void (*)(CellId* id);

// A whole-document pass is about to walk the tables: the holders of store ids outside them
// let go of what they need not keep (the orphan check runs to the end, the clipboard's
// private blocks are released), before the window caches are written back.
Hook<>& WholeStorePassBeginsHook();
// A pass reaches the cells held from outside the tables as roots (marked, counted, checked
// and renumbered with the store): each holder applies the step to every id it holds.
Hook<CellIdStep>& RootCellsPassHook();
// The same for the ids held from outside without a reference: marked, checked and
// renumbered, never counted.
Hook<CellIdStep>& UncountedRootCellsPassHook();
// The cells were compacted: every id kept outside the tables takes its new id (one whose
// cell went is dropped).
Hook<>& CellsRenumberedHook();
void ResetStorePassEvents();

// The cell, property, name and link tables of a datafile, in that order, from the read
// file's position (after the state block id). A table that fails frees those read so far,
// last first.
bool LoadObjectTables();
void FreeObjectTables();

// Before a second datafile is merged: the merge bases of every table, blocks included.
void SetStoreMergeBases();
// The second file's cell, property, name and link tables, in that order, from the read
// file's position, after its blocks were merged. A table that fails undoes the whole merge.
bool MergeObjectTables();
// Undoes the merge in progress, last table first, blocks included: every table returns to
// what it held before SetStoreMergeBases. Nothing when no merge is in progress.
void UndoStoreMerge();

// Before a whole-document pass: the name index is discarded, the orphan check is run to the
// end, the clipboard's private blocks are released and the window caches are flushed, so
// that every object's stored state is current.
void PrepareWholeStorePass();

// Validation: the size checks of every table, then each table's check, polling for user
// cancel between them; false when cancelled.
bool CheckStoreTables();
// What the properties' blocks hold, after the discard queue has run.
void CheckStoreContents();

// Mark and sweep from the roots; everything unreachable is freed without any release rule.
bool FindStoreOrphans();
// Every cell's reference count recomputed from what holds it.
bool RecountStoreReferences();
// Every table compacted and every id, inside and outside the store, renumbered.
bool CompactStore();

}  // namespace korvel
