#pragma once
// A relation object's variable windows: its case-edit record, their checks and adjustments
// of the relation's edits, and plain variables made from values. What the relation object
// and its variables agree on is the store's (store/variable_relations.h).

#include <cstdint>

#include "foundation/counted_strings.h"
#include "store/cell_space.h"
#include "store/variable_relations.h"

namespace korvel {

// A new relation object's case-edit record (-63): 28 bytes, the layout mark 0 and every
// id -1; the object joins the desktop's relation list (-75).
bool NewCaseEditRecord(CellId relationObject);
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
