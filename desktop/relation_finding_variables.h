#pragma once
// A relation in the variable windows: the front window's relation object, the edits of its
// cases, and variables dropped on another relation's folder.

#include <cstdint>

#include "store/cell_space.h"
#include "store/relation_finding.h"

namespace korvel {

// The front window's relation object (-62); else the alert "The active window is not an
// editable variable.".
bool GetFrontVariableRelation(CellId* out);
// Every open variable window of the relation object is given the code. FIXME: the variable
// windows do not exist yet.
void TellRelationVariableWindows(CellId relationObject, int32_t code);
// After an edit of the relation's cases in a variable window; false when the edit was
// refused.
bool ApplyCaseEdit(CellId relationObject, int32_t editCode);
// A variable dropped on another relation's folder joins that relation.
bool MoveVariableToRelation(CellId variable, CellId relationObject, CellId target);

}  // namespace korvel
