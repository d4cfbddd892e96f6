#pragma once
// One statement run by its kind, with the current object the statement node: the control
// flow, the block and call forms, Done, Abort and Beep run here; every other kind goes to
// its executor (action/statement_executors.h). Kinds outside 0-52 do nothing.

#include "store/cell_space.h"

namespace korvel {

void StepStatement();
// The node's computed value tested for truth (the missing value is true) and released;
// false when the node gives no value.
bool EvaluateCondition(CellId node);

}  // namespace korvel
