#pragma once
// What is asked of a window's kind: the predicates over kind numbers that every layer above
// the store tests (which objects are plots, displays, folders, sliders, variables; which
// kinds show computed content or an update state; which objects formulas name and make data
// of), the analysis subkind of a result window and the fields of a window object's state
// block read without making it the current window.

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
// Kinds 18, 19, 20, 22, 23, 24, 26, 27, 29 and 31: what Close All > Displays closes.
bool IsDisplayObject(CellId object);
bool IsFolderObject(CellId object);          // kind 11
bool IsSliderObject(CellId object);          // kind 34
bool IsVariableWindowObject(CellId object);  // kind 25
// Kinds 13 to 15, 17 to 29, 31 and 34 show content computed from their inputs.
bool IsComputedKind(uint16_t kind);
// Kinds 14, 15, 18, 19, 20, 22 to 29, 31 and 34 keep an update state and automatic update.
bool HasUpdateStateKind(CellId object);
// Kinds 19, 22 and 31: the click that activates such a window is a content click as well.
bool IsClickThroughKind(uint16_t kind);
// The current window: kinds 18, 19, 21 to 27, 29 and 31, and result windows (20) of the
// analysis subkinds 1-5, 7, 8, 10, 13-15, 18 and 21-23.
bool IsFrontAnalysisOrPlotKind();

// Formulas take values from, and name, only objects of window kinds 14, 15, 21, 25 and 34,
// and result windows (20) of subkinds 10 and 22.
bool AcceptsValueDelivery(CellId object);
// Result windows (20) of subkinds 10 and 22: crossed variables and their kin.
bool IsValueResultWindow(CellId object);
// The same for an object whose window kind (WindowKindOfObject) the caller has read already;
// inline, for walks over many objects.
inline bool AcceptsValueDeliveryOfKind(CellId object, uint16_t kind) {
  switch (kind) {
    case 14: case 15: case 21: case 25: case 34: return true;
    case kAnalysisWindowKind: return IsValueResultWindow(object);
    default: return false;
  }
}
// Evaluate Derived Variable makes data of kinds 14, 15 and 21, result windows of subkinds 10
// and 22, and variables (25) that belong to no relation (-62).
bool IsEvaluableObject(CellId object);
// Byte 0 of the object's code record; 255 for an object that is no analysis window.
uint16_t GetAnalysisSubkind(CellId object);

// Bytes of the object's window state block from the offset: the current window's cached
// copy when the object owns the cache, else its stored block. False, with nothing read, when
// the object has no block or the block ends before the field does (a short block of a
// damaged file).
bool ReadWindowStateField(CellId object, int32_t offset, uint8_t* out, int32_t size);

}  // namespace korvel
