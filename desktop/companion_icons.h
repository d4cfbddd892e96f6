#pragma once
// Companion variable icons: a variable icon (kind 25) that shows the numbers of an object
// without an icon of its own, such as a result variable's formula.

#include "store/cell_space.h"

namespace korvel {

// A new variable icon named after the object, filed in its contents and linked to it as its
// companion (the icon's -31 names the object, the object's -32 the icon): a numbers view,
// whose kind-25 state block asks for its first computation (update state 2).
bool MakeCompanionIcon(CellId object, CellId* out);
// The object's companion (-32), else a companion made now.
bool GetCompanionVariable(CellId object, CellId* out);
// A new companion icon, made the object's main view.
bool MakeCompanionVariable(CellId object, CellId* out);
// Code 21's step after creation: the result variable's companion icon, its main view.
bool GiveCompanionVariable(CellId object);

}  // namespace korvel
