#pragma once
// What a relation object (a folder whose -30 holds its relation cell) and its variables (-61
// on the relation object, -62 on each variable) agree on: the relation's case count and the
// variables that belong to it. The variable windows' checks of a relation's edits are the
// desktop's (desktop/variable_relations.h).

#include <cstdint>

#include "store/cell_space.h"

namespace korvel {

// With a relation cell (-30) the count must be its case count, and -1 receives it; without
// one, a new relation cell of the count (0 for -1) becomes the relation object's.
bool AcceptCaseCount(CellId relationObject, int32_t* count);
bool GetVariableRelation(CellId variable, CellId* relationObject);
// The relation object's -61 gains the variable and the variable's -62 names it.
bool JoinRelation(CellId variable, CellId relationObject);
// True at once without -62; else the variable leaves its relation object's -61 and loses -62.
bool LeaveRelation(CellId variable);

}  // namespace korvel
