#pragma once
// The statements the interface makes and runs for objects: a button's action, a slide's, an
// open window's.

#include "store/cell_space.h"

namespace korvel {

// Pushes the statement for execution and asks for the interpreter's task level.
void RunActionStatement(CellId statement);
// A new statement acting on the one selected icon's object, by its kind: a slide "show
// slide", a button "call", any other object "open". Beeps and fails unless exactly one icon is
// selected.
bool InsertInterfaceStatement(CellId target, CellId* out);
// A new "open" statement whose first argument is the object.
bool NewInterfaceStatement(CellId object, CellId* out);

}  // namespace korvel
