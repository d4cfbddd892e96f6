#pragma once
// The derived objects that expose windows' outputs: the result variable of an output's
// function applied to the window, found among the window's users or made.

#include <cstdint>

#include "store/cell_space.h"

namespace korvel {

// The derived object that exposes the window's output: the result variable of the output's
// function applied to the window, found or made, and filed when new. False when the window
// has no such output.
bool GetWindowOutputObject(CellId window, int32_t output, CellId* out);
// The result variable of that output, found or made.
bool GetWindowOutputVariable(CellId window, int32_t output, CellId* out);

}  // namespace korvel
