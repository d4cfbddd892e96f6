#pragma once
// The commands that make variables: Data > New > Blank Variable and Manip > Action > New
// Action Variable.

#include "store/cell_space.h"

namespace korvel {

// Asks for the name (dialog 601, from "Var" made unique); Cancel makes nothing. The variable
// joins the relation new cases go into ("Data" made when there is none) and is placed and
// queued for update, so that its window opens.
void NewBlankVariable();
// The same question; an action variable (type code 36) filed in "Results" and selected as
// the only icon. False, nothing made, when cancelled or when it cannot be made.
bool NewActionVariable(CellId* out);
void NewActionVariableCommand();

}  // namespace korvel
