#pragma once
// What the menu bar asks of a window's kind: whether an object is a plot, and whether the
// front window shows an analysis or a plot.

#include <cstdint>

#include "store/cell_space.h"

namespace korvel {

// Kinds 19, 22, 23, 24, 26, 27 and 29.
bool IsPlotKind(uint16_t kind);
bool IsPlotObject(CellId object);
// The current window: kinds 18, 19, 21 to 27, 29 and 31, and result windows (20) of the
// analysis subkinds 1-5, 7, 8, 10, 13-15, 18 and 21-23.
bool IsFrontAnalysisOrPlotKind();

// A result window keeps its analysis subkind in the 16-bit word after the state block's
// head.
inline constexpr int32_t kAnalysisSubkindOffset = 14;

}  // namespace korvel
