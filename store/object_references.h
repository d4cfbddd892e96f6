#pragma once
// Object references: an object's own reference cell (a KindRefObj kept under property -108,
// made on first request, holding no reference of its own).

#include "store/cell_space.h"

namespace korvel {

// Removes -108 from the object; run when its reference cell is released.
void ForgetObjectReference(CellId object);

}  // namespace korvel
