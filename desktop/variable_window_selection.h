#pragma once
// The line selection of the current variable window (an insertion point, a range or the
// lines whose bit 8 is set) and how a change is drawn with the least inversion; loading the
// relation's selection, following its broadcasts, and where a point lies among the lines.

#include <cstdint>

#include "store/cell_space.h"

namespace korvel {

// On screen the rows [first, end) invert (clamped to the rows rect) and their bits toggle.
void InvertLines(int32_t first, int32_t end);
void ClearBitSetSelection();
// Draws or takes away the insertion bar.
void BlinkInsertionBar(bool on);
void SetLineSelection(int32_t start, int32_t end);
// From the relation's case record: start, end, first visible line and the state words;
// without a readable record everything 0. The scroll bar takes the first visible line.
void LoadVariableSelection();
// The kind's answer to the relation's change broadcast.
void VariableWindowCaseFlagsChanged(CellId window);
// The relation cell the variable window shows, retained; false without one.
bool VariableWindowRelation(CellId window, CellId* relation);

int32_t LineAtV(int32_t v);
int32_t BoundaryAtV(int32_t v);
struct LineHit {
  bool atBoundary = false;
  int32_t index = 0;  // the boundary, or the line the point is inside
};
LineHit HitTestLines(int32_t v);

}  // namespace korvel
