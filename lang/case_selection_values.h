#pragma once
// The cases' selection set from any value the formula language reads as truth values.

#include "store/cell_space.h"

namespace korvel {

// The value as truth values: with one per case the selection is set from it, else the beep.
// The windows are told of a selection change either way.
void SetCaseSelectionFromValue(CellId relation, CellId value);

}  // namespace korvel
