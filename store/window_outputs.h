#pragma once
// The outputs of windows that publish results by function: result windows by their
// analysis, XY plots, histograms and bar charts by their plot kind, each through its window
// kind's rows of store/object_kinds.h. A statistic asked of such a window (the maximum of an
// XY plot's Y, a residual of a regression) is the window's result item; asked of any other
// window object, it is computed from the object's value.

#include <cstdint>

#include "store/cell_space.h"

namespace korvel {

// The window's result item that answers the function: an item 0 or more; -2 when the
// function is not a result of this window, so that the statistic comes from its value
// (every kind without a result-item map answers so); any other negative number when the
// window has no such result.
int32_t WindowItemOfFunction(CellId window, int16_t function);
// The inverse: the function of an output item, -1 for none.
int32_t WindowFunctionOfItem(CellId window, int32_t item);

}  // namespace korvel
