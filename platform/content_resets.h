#pragma once
// The reset of what a window shows that was computed, by window kind, run with the window
// current when all computations are removed.

#include "store/cell_space.h"

namespace korvel {

// Nothing yet for kinds whose content is not built: their state keeps no computed values.
void ResetComputedContent(CellId object);

}  // namespace korvel
