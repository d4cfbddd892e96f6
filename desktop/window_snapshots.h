#pragma once
// A picture of an object's open window, drawn as its kind renders itself for a picture.

#include "store/block_table.h"
#include "store/cell_space.h"

namespace korvel {

// False, nothing made, when the object has no open window or its kind made no picture.
bool SnapshotObjectWindow(CellId object, BlockId* out);

}  // namespace korvel
