#pragma once
// The results a model caches between two changes of its inputs.

#include "store/cell_space.h"

namespace korvel {

// The model's inputs changed: its analysis record releases what its kind caches
// (regressions and linear models).
void NotifyModelInputsChanged(CellId object);

}  // namespace korvel
