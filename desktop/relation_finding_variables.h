#pragma once
// A relation in the variable windows: the front window's relation object, the case
// operations on its relation, and variables dropped on another relation's folder.

#include <cstdint>

#include "store/cell_space.h"
#include "store/relation_finding.h"

namespace korvel {

// The front window's relation object (-62); else the alert "The active window is not an
// editable variable.".
bool GetFrontVariableRelation(CellId* out);
// Every open variable window of the relation object is told that the code ran, with itself
// current (the kind's SetCaseRowByKind).
void TellRelationVariableWindows(CellId relationObject, int32_t code);
// Runs case operation `code` on the relation object's cases: the index vector, the clipboard
// and undo lists and the case-state words follow the code's rules, then the relation's case
// count follows its words, every open variable window of the relation takes its new lines, and
// the windows are told. All or nothing: every new block, the windows' lines among them, is
// made before anything changes; a failure to make one posts 710, a record that does not
// describe the relation (lists of other lengths, a range outside its cases) posts 712, and
// either leaves every record, block and count as it was. `newCases` is code -12's count.
bool ApplyCaseEdit(CellId relationObject, int32_t code, int32_t newCases = 0);
// A variable dropped on another relation's folder joins that relation.
bool MoveVariableToRelation(CellId variable, CellId relationObject, CellId target);

}  // namespace korvel
