#pragma once
// What a relation object (a folder whose -30 holds its relation cell) and its variables (-61
// on the relation object, -62 on each variable) agree on: the relation's case count, the
// variables that belong to it, and the edit checks of its variable windows.

#include <cstdint>

#include "foundation/counted_strings.h"
#include "store/cell_space.h"

namespace korvel {

// With a relation cell (-30) the count must be its case count, and -1 receives it; without
// one, a new relation cell of the count (0 for -1) becomes the relation object's.
bool AcceptCaseCount(CellId relationObject, int32_t* count);
// A new relation object's case-edit record (-63): 28 bytes, the layout mark 0 and every
// id -1; the object joins the desktop's relation list (-75).
bool NewCaseEditRecord(CellId relationObject);
bool GetVariableRelation(CellId variable, CellId* relationObject);
// The relation object's -61 gains the variable and the variable's -62 names it.
bool SetVariableRelation(CellId variable, CellId relationObject);
// True at once without -62; else the variable leaves its relation object's -61 and loses -62.
bool ClearVariableRelation(CellId variable);
// True at once without a front data block (-63) or with its word 5 -1. FIXME: a pending
// front data edit is settled by the variable windows, which do not exist yet; until then it
// is taken as settled.
bool CheckRelationFrontData(CellId relationObject);
// FIXME: the variable windows' edit check and their adjustments of the front data and the
// case record for an edit code come with the variable windows: until then every edit is
// accepted and nothing is adjusted.
bool AcceptCaseEdit(CellId relationObject);
// A new plain variable (type code 3) of the relation holding the values, named. FIXME: plain
// variables keep their values with the variable windows, which do not exist yet; until then
// none is made.
bool MakeVariableFromCell(CellId relation, CellId values, const CountedString& name,
                          CellId* out);
void AdjustFrontDataForEdit(CellId relationObject, int32_t editCode);
void AdjustCaseFlagsForEdit(CellId relationObject, int32_t editCode);

}  // namespace korvel
