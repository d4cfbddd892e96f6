/*
 * Moves the first visible line of variable windows and keeps windows on the same relation in step.
 * Steps, the thumb and the Go To commands work through ScrollVariableWindowsTo, which clamps the
 * line and, when the window has a relation, hands it to the relation instead of drawing. The
 * change comes back through ScrollOpenVariableWindows, which walks the open windows and has those
 * on that relation apply it through their kind. Routines that read the window record act on the
 * current window and do nothing when it has none.
 */
#include "desktop/variable_window_scrolling.h"

#include <algorithm>

#include "desktop/variable_relations.h"
#include "desktop/variable_window_columns.h"
#include "desktop/variable_window_drawing.h"
#include "desktop/variable_window_records.h"
#include "desktop/variable_window_selection.h"
#include "desktop/variable_window_typing.h"
#include "platform/kind_switchboard.h"
#include "platform/scroll_bars.h"
#include "store/case_flags.h"
#include "store/current_window.h"
#include "store/object_kinds.h"
#include "store/owned_value.h"

namespace korvel {

namespace {

constexpr uint16_t kVariableWindowKind = 25;

// What the walk over the open windows looks for.
struct WindowWalk {
  // For a scroll this is the relation cell a window shows; for a case operation it is the relation
  // object, matched through GetVariableRelation. The value is a line or an operation code
  // accordingly.
  CellId relation = kNoCell;
  int32_t value = 0;
};
// The walk gives its routine nothing but a window, so the request travels in this variable.
WindowWalk walk;

bool ShowsRelation(CellId window, CellId relation) {
  if (WindowKindOfObject(window) != kVariableWindowKind || !ObjectHasWindow(window)) return false;
  OwnedValue shown;
  return VariableWindowRelation(window, shown.out()) && shown.id() == relation;
}

void ScrollIfOfRelation(CellId window) {
  if (ShowsRelation(window, walk.relation)) CallInObjectWindow(window, walk.value, SetTopCaseByKind);
}

void TellIfMemberWindow(CellId window) {
  CellId relationObject = kNoCell;
  if (WindowKindOfObject(window) == kVariableWindowKind && ObjectHasWindow(window) &&
      GetVariableRelation(window, &relationObject) && relationObject == walk.relation) {
    CallInObjectWindow(window, walk.value, SetCaseRowByKind);
  }
}

// Walks may nest: a window that scrolls may be told of another walk's change.
void WalkOpenWindows(const WindowWalk& wanted, WindowObjectRoutine routine) {
  const WindowWalk saved = walk;
  walk = wanted;
  const SavedWindowState savedWindow;
  WindowManager().forEachWindowObject(routine);
  walk = saved;
}

// From the first line with bit 8 set at or after from (step 1), or at or before it (-1).
int32_t FindSelectedLine(int32_t from, int32_t step) {
  const int32_t lines = LineCountOf(kShownLines);
  // Both bounds are tested at each step, so one loop serves both directions, and a start outside
  // the lines falls through to -1.
  for (int32_t line = from; line >= 0 && line < lines; line += step) {
    if ((LineWord(line) & kLineSelectedBit) != 0) return line;
  }
  return -1;
}

void ShowFound(int32_t line) {
  if (line >= 0) MakeLineVisible(line);
}

}  // namespace

void ScrollVariableWindowsTo(int32_t line) {
  if (!HasVariableWindowRecord()) return;
  const VariableWindowRecord& record = CurrentVariableRecord();
  line = std::clamp(line, 0, MaxFirstVisibleLine(record, LineCountOf(kShownLines)));
  OwnedValue relation;
  if (VariableWindowRelation(GetCurrentWindow(), relation.out())) {
    ScrollRelationToCase(relation.id(), line);
  } else {
    // With no relation to tell, this window scrolls alone.
    ApplyFirstVisibleLine(line);
  }
}

void ApplyFirstVisibleLine(int32_t line) {
  if (!HasVariableWindowRecord()) return;
  VariableWindowRecord& record = CurrentVariableRecord();
  if (line == record.firstVisible) return;
  record.firstVisible = line;
  // The edited line's record goes to the line's new row, which a shift by rows may not reach
  // when the line was opened far outside the window.
  PlaceEditedLine();
  RedrawVariableWindowRows();
  SetScrollBarValue(line, true);
}

void StepScrollVariableWindow(bool forward, bool page) {
  if (!HasVariableWindowRecord()) return;
  const VariableWindowRecord& record = CurrentVariableRecord();
  const int64_t step = page ? record.visibleCount : 1;
  const int64_t target = int64_t{record.firstVisible} + (forward ? step : -step);
  ScrollVariableWindowsTo(static_cast<int32_t>(std::clamp<int64_t>(target, 0, INT32_MAX)));
}

void ScrollVariableWindowToBarValue(bool vertical) {
  const ScrollBarRecord* bar = ScrollBarOf(vertical);
  if (!vertical || bar == nullptr) return;
  ScrollVariableWindowsTo(bar->value);
}

void MakeLineVisible(int32_t line) {
  if (!HasVariableWindowRecord()) return;
  const VariableWindowRecord& record = CurrentVariableRecord();
  line = std::clamp(line, 0, std::max(LineCountOf(kShownLines) - 1, 0));
  if (line < record.firstVisible ||
      int64_t{line} >= int64_t{record.firstVisible} + record.visibleCount) {
    ScrollVariableWindowsTo(line - record.visibleCount / 2);
  }
}

void ScrollOpenVariableWindows(CellId relation, int32_t line) {
  WalkOpenWindows(WindowWalk{relation, line}, ScrollIfOfRelation);
}

void TellOpenMemberWindows(CellId relationObject, int32_t code) {
  WalkOpenWindows(WindowWalk{relationObject, code}, TellIfMemberWindow);
}

void NextSelectedCase() {
  if (!HasVariableWindowRecord()) return;
  const VariableWindowRecord& record = CurrentVariableRecord();
  const int32_t lines = LineCountOf(kShownLines);
  if (lines == 0) return;
  const int64_t from = std::min<int64_t>(int64_t{record.firstVisible} + record.visibleCount, lines - 1);
  ShowFound(FindSelectedLine(static_cast<int32_t>(from), 1));
}

void PreviousSelectedCase() {
  if (!HasVariableWindowRecord()) return;
  const VariableWindowRecord& record = CurrentVariableRecord();
  ShowFound(FindSelectedLine(std::max(0, record.firstVisible - 1), -1));
}

void TopSelectedCase() {
  if (!HasVariableWindowRecord()) return;
  const VariableWindowRecord& record = CurrentVariableRecord();
  if (LineCountOf(kShownLines) == 0) return;
  // An end of -1 means the selection lives in the line bits and has to be searched for; otherwise
  // the range gives its start directly.
  ShowFound(record.selectionEnd == -1 ? FindSelectedLine(0, 1) : record.selectionStart);
}

void BottomSelectedCase() {
  if (!HasVariableWindowRecord()) return;
  const VariableWindowRecord& record = CurrentVariableRecord();
  const int32_t lines = LineCountOf(kShownLines);
  if (lines == 0) return;
  // The range end is exclusive. An insertion point at 0 gives -1, which ShowFound ignores.
  ShowFound(record.selectionEnd == -1 ? FindSelectedLine(std::max(0, lines - 1), -1)
                                      : record.selectionEnd - 1);
}

void GoToVariableWindowCase(int32_t caseNumber) {
  if (!HasVariableWindowRecord()) return;
  MarkFrontRelationCase(caseNumber);
  MakeLineVisible(caseNumber);
}

}  // namespace korvel
