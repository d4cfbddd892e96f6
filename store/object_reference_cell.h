#pragma once
// An object's own reference cell: the one KindRefObj that stands for the object in values
// (lists of objects, the references the formula language hands out). It is kept under
// property -108 without a reference of its own, so it lives as long as its users hold it;
// releasing the last one removes the property again.

#include "store/cell_space.h"

namespace korvel {

// The object's KindRefObj, retained for the caller, made on first request. False, posting
// 712, for a cell that is not a live object.
bool GetObjectReference(CellId object, CellId* out);

}  // namespace korvel
