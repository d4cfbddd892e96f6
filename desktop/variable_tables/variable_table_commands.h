#pragma once
// Manip > Make Variable Table and Make Scalar Table: one new object holding the selected
// variables as its argument list, filed and queued for update, which opens its window.

#include "store/block_store.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr int32_t kScalarTableTypeCode = 264;

// A table (type code 6) of the variables with the command's selector.
void MakeVariableTableCommand(BlockId variables, CellId selector);
// A scalar table (type code 264) of the variables; the selector is not used. Without the
// window of its kind the command is reported unavailable.
void MakeScalarTableCommand(BlockId variables, CellId selector);

}  // namespace korvel
