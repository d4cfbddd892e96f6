#pragma once
// What is asked of a window's kind: whether an object is a plot and whether the front window
// shows an analysis or a plot (the menu bar), and which objects formulas name and make data
// of. Facts of the kind numbers and the stored state blocks, for every layer above the store.

#include <cstdint>

#include "store/cell_space.h"

namespace korvel {

inline constexpr uint16_t kAnalysisWindowKind = 20;
inline constexpr uint16_t kCrossedVariableSubkind = 10;
// What GetAnalysisSubkind answers for an object that is no analysis.
inline constexpr uint16_t kNoAnalysisSubkind = 255;

// Kinds 19, 22, 23, 24, 26, 27 and 29.
bool IsPlotKind(uint16_t kind);
bool IsPlotObject(CellId object);
// The current window: kinds 18, 19, 21 to 27, 29 and 31, and result windows (20) of the
// analysis subkinds 1-5, 7, 8, 10, 13-15, 18 and 21-23.
bool IsFrontAnalysisOrPlotKind();

// Formulas take values from, and name, only objects of window kinds 14, 15, 21, 25 and 34,
// and result windows (20) of subkinds 10 and 22.
bool AcceptsValueDelivery(CellId object);
// Evaluate Derived Variable makes data of kinds 14, 15 and 21, result windows of subkinds 10
// and 22, and variables (25) that belong to no relation (-62).
bool IsEvaluableObject(CellId object);
// A result window object's analysis subkind, from its stored state block; 0 without one.
uint16_t AnalysisSubkindOf(CellId object);
// Byte 0 of the object's code record; 255 for an object that is no analysis window.
uint16_t GetAnalysisSubkind(CellId object);

// A result window keeps its analysis subkind in the 16-bit word after the state block's
// head.
inline constexpr int32_t kAnalysisSubkindOffset = 14;

}  // namespace korvel
