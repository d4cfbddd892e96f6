#pragma once
// The per-kind requests of the window kinds: the routine of the current object's window
// kind (and analysis subkind) that answers the request mode in progress (a name through
// ReturnNameText, its data, relation, text or categories as a new cell in the result slot),
// and the one that builds an object's computed object.

#include "store/cell_space.h"

namespace korvel {

// Runs with the requested object current and the request mode set. FIXME: no window kind
// has a request routine yet, so every request answers nothing.
void RunKindRequest();
// For window kinds 15 and 28, inside the object's window, the routine that makes the
// object's computed object, leaving it in the result slot. FIXME: the formula compiler does
// not exist yet, so nothing is made.
void ComputeObjectForKind(CellId object);

}  // namespace korvel
