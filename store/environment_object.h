#pragma once
// The environment object: a plain object in role slot 15, made on first use, that stands for
// everything outside the document a formula may read (the clock, the icon selection, the
// front window, the objects found by name). A formula that reads any of them records a value
// dependency on it, and one value change propagated from it drops every such formula's caches
// at once.

#include "store/cell_space.h"

namespace korvel {

// The object of role 15, made when the slot is empty; false without an open document or
// when it cannot be made. Not retained for the caller: the slot holds it.
bool GetEnvironmentObject(CellId* out);
// A value change from the environment object, when there is one.
void PropagateEnvironmentChange();
// Closing the document: the object leaves slot 15, its dependents are told once more, and
// the slot's reference to it is released.
void ReleaseEnvironmentObject();

}  // namespace korvel
