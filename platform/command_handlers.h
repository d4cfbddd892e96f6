#pragma once
// The shapes of the routines that menu commands run, by the way the menu decoder applies
// them: plainly, with the command, over the argument lists, pairs or variables of the icon
// selection, or in the windows of the selected icons.

#include <cstdint>

#include "store/block_table.h"
#include "store/cell_space.h"

namespace korvel {

// menu << 16 | item, both halves signed 16-bit.
using CommandWord = int32_t;

using PlainHandler = void (*)();
using CommandHandler = void (*)(CommandWord command);
// The Y list, the X list (blocks of object ids) and the selector (-1 for none).
using ListsHandler = void (*)(BlockId yList, BlockId xList, CellId selector);
using PairHandler = void (*)(CellId y, CellId x, CellId selector);
using EachHandler = void (*)(CellId variable, CellId selector);
// The list of all selected variables.
using AllHandler = void (*)(BlockId list, CellId selector);

}  // namespace korvel
