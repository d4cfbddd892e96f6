#pragma once
// The names of a list of variables as one text vector, as the tables that show variables side
// by side label their columns.

#include <cstdint>

#include "store/block_store.h"
#include "store/cell_space.h"

namespace korvel {

// A new text vector cell of the display names of the first count objects of the id block, in
// order; false, nothing made, when the block holds fewer ids or the vector cannot be made.
bool MakeNameTextVector(BlockId variables, int32_t count, CellId* out);

}  // namespace korvel
