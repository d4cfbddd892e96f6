#pragma once
// What any object answers when a formula, a plot or an analysis asks for it: its value, its
// number and text forms, its categories, its case count, and lists of these over several
// objects. Each form is computed on first demand, kept in a property of the object until a
// change propagated to it flushes the caches, and recorded as a value dependency of whatever
// is being computed when it is asked.
//
// Every answer hands back one reference the caller releases, and fails while an error is
// pending.

#include <cstdint>

#include "store/block_store.h"
#include "store/cell_space.h"

namespace korvel {

// The value of any cell: objects (kinds 49 and 61) their data, a call node its call, a
// constant node the cell it stands for, anything else itself. Fails at once while an error or
// a cancel is pending.
bool ValueOfCell(CellId cell, CellId* out);

// The data as numbers (element type 11), kept in -8.
bool NumbersOfObject(CellId object, CellId* out);
// That vector's block, valid while the cache holds it.
bool NumberBlockOfObject(CellId object, BlockId* out);
// A text vector of the data, kept in -27: what a window or icon object's kind answers for
// text, else the data coerced to text.
bool TextOfObject(CellId object, CellId* out);
// The category record, kept in -17: a case mapping from the object's relation onto a new
// relation of one case per category, whose -106 holds the labels; a case's entry is its
// category, negative for none. A window or icon object's kind may answer it; otherwise it is
// coded from the object's text.
bool CategoriesOfObject(CellId object, CellId* out);
bool CategoryCountOfObject(CellId object, int32_t* out);
// The case count of the object's relation; false when it has none.
bool CaseCountOfObject(CellId object, int32_t* out);
// A mapping of every case of the object's relation into category 0 of the single-case
// relation: the grouping of cases when there is no grouping variable.
bool SingleCategoryRecord(CellId object, CellId* out);

// A value reference to the object's value, with its relation (none when it has none).
bool RefValOfObjectValue(CellId object, CellId* out);
// New lists (kind 19) of each object's data, number vector or text vector, in order; the
// first failure, or a pending error, fails the whole list.
bool DataListOfObjects(BlockId objects, int32_t count, CellId* out);
bool NumberVectorsOfObjects(BlockId objects, int32_t count, CellId* out);
bool TextVectorsOfObjects(BlockId objects, int32_t count, CellId* out);
// A new value reference list (kind 29), one per object of the block, for MakeList.
bool RefValListOfObjects(BlockId objects, CellId* out);

}  // namespace korvel
