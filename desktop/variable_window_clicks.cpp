/*
 * Turns a mouse press in the current window's rows into a selection change or a drag.
 * VariableWindowClick hit-tests the press, then shows a cursor, hands the press to the text being
 * edited, marks one line, or fills a DragState for RunDrag. RunDrag loops until the release, and a
 * pass redraws, applies DragStep at the mouse point and scrolls when the mouse is past the rows.
 * Extend drags set one range of marks, while toggle drags flip case states in the relation and so
 * must remember what they have already flipped.
 */
#include "desktop/variable_window_clicks.h"

#include <algorithm>
#include <cstdint>

#include "desktop/variable_window_columns.h"
#include "desktop/variable_window_records.h"
#include "desktop/variable_window_scrolling.h"
#include "desktop/variable_window_selection.h"
#include "foundation/task_levels.h"
#include "os/window.h"
#include "platform/cursors.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/shell_state.h"
#include "platform/text_record_clicks.h"
#include "platform/update_passes.h"
#include "platform/window_port.h"
#include "store/case_flags.h"
#include "store/case_state_blocks.h"
#include "store/current_window.h"
#include "store/owned_value.h"

namespace korvel {

namespace {

constexpr CursorId kLineCursor = 1;
constexpr CursorId kExtendCursor = 3;
constexpr CursorId kBoundaryCursor = 1038;
constexpr uint32_t kTickMs = 16;

// Extend and Toggle count in lines and take in the anchor's line. Boundary and ToggleCrossing
// count in boundaries between lines, so they cover nothing until the mouse crosses a line.
enum class Drag : uint8_t { Extend, Boundary, Toggle, ToggleCrossing };

struct DragState {
  Drag kind = Drag::Extend;
  int32_t anchor = 0;
  int32_t previousFirst = 0;  // the toggle drag's range so far
  int32_t previousEnd = 0;
  int32_t previousBoundary = 0;
};

// The cases [first, end) of the window's relation flip their selection, as a brush does.
void ToggleRelationCases(int32_t first, int32_t end) {
  if (end <= first) return;
  OwnedValue relation;
  BlockId states = kNoBlock;
  int32_t count = 0;
  if (!VariableWindowRelation(GetCurrentWindow(), relation.out()) ||
      !OpenCaseFlagsForChange(relation.id(), &states, &count)) {
    return;
  }
  // The range is cut to the cases the relation has. Clamping end from first upward keeps it from
  // falling below first.
  first = std::clamp(first, 0, count);
  end = std::clamp(end, first, count);
  if (end == first || !ToggleSelectionInStateBlock(states, first, end)) return;
  NotifyCaseFlagChange(relation.id(), kSelectionFlags, states, count);
}

void DragStep(DragState* drag, PixelPoint point) {
  switch (drag->kind) {
    case Drag::Extend: {
      const int32_t m = LineAtV(point.v);
      if (m > drag->anchor) {
        SetFrontRelationCaseMarks(drag->anchor, m + 1);
      } else {
        SetFrontRelationCaseMarks(m, drag->anchor + 1);
      }
      break;
    }
    case Drag::Boundary: {
      const int32_t c = BoundaryAtV(point.v);
      SetFrontRelationCaseMarks(std::min(drag->anchor, c), std::max(drag->anchor, c));
      break;
    }
    case Drag::Toggle: {
      const int32_t m = LineAtV(point.v);
      const int32_t first = m > drag->anchor ? drag->anchor : m;
      const int32_t end = m > drag->anchor ? m + 1 : drag->anchor + 1;
      if (first == drag->previousFirst && end == drag->previousEnd) break;
      // Toggling both ranges flips exactly the cases in one of them.
      const int32_t lows[] = {std::min(first, drag->previousFirst), std::max(first, drag->previousFirst)};
      const int32_t highs[] = {std::min(end, drag->previousEnd), std::max(end, drag->previousEnd)};
      // At the first step the previous range is empty, so the whole new range flips.
      if (drag->previousEnd <= drag->previousFirst) {
        ToggleRelationCases(first, end);
      } else if (end <= drag->previousFirst || drag->previousEnd <= first) {
        ToggleRelationCases(drag->previousFirst, drag->previousEnd);
        ToggleRelationCases(first, end);
      } else {
        ToggleRelationCases(lows[0], lows[1]);
        ToggleRelationCases(highs[0], highs[1]);
      }
      drag->previousFirst = first;
      drag->previousEnd = end;
      break;
    }
    case Drag::ToggleCrossing: {
      const int32_t c = BoundaryAtV(point.v);
      // Moving from boundary 3 to 6 flips cases 3 to 5, and coming back to 4 flips 4 and 5 again,
      // which restores them.
      if (c != drag->previousBoundary) {
        ToggleRelationCases(std::min(c, drag->previousBoundary), std::max(c, drag->previousBoundary));
        drag->previousBoundary = c;
      }
      break;
    }
  }
}

void AutoScroll(PixelPoint point) {
  const VariableWindowRecord& record = CurrentVariableRecord();
  if (point.h < record.rows.left || point.h >= record.rows.right) return;
  if (point.v < record.rows.top) {
    StepScrollVariableWindow(false, false);
  } else if (point.v >= record.rows.bottom) {
    StepScrollVariableWindow(true, false);
  }
}

uint32_t NowTick() { return os::Milliseconds() / kTickMs; }

// Until the button is released, and once more with the release point: redraw, the new
// selection, and at most one line of scrolling a tick.
void RunDrag(DragState drag) {
  PixelPoint point = LocalMousePoint();
  bool down = true;
  bool scrolledThisTick = false;
  uint32_t tick = NowTick();
  for (;;) {
    UpdateCurrentWindowNow();
    if (!HasVariableWindowRecord()) return;
    DragStep(&drag, point);
    if (!scrolledThisTick) {
      const int32_t before = CurrentVariableRecord().firstVisible;
      AutoScroll(point);
      // Only a scroll that moved the first visible line uses up the tick.
      scrolledThisTick = CurrentVariableRecord().firstVisible != before;
    }
    // Tested after the step, so the pass that follows the release still applies its point.
    if (!down) break;
    down = MouseStillDownLocal(&point);
    if (down) {
      const uint32_t next = (tick + 1) * kTickMs;
      const uint32_t now = os::Milliseconds();
      // The wait ends by the next tick, so scrolling goes on while the mouse rests: at 170 ms in
      // tick 10 it is 6 ms. A late pass waits 1 ms, not zero.
      os::WaitMouseEventOrTimeout(std::max<uint32_t>(next > now ? next - now : 0, 1));
    }
    const uint32_t nowTick = NowTick();
    if (nowTick != tick) {
      tick = nowTick;
      scrolledThisTick = false;
    }
  }
}

int32_t ExtendAnchor(int32_t line, bool shift) {
  const VariableWindowRecord& record = CurrentVariableRecord();
  if (!shift || record.selectionEnd == -1) return line;
  if (line > record.selectionStart) return record.selectionStart;
  return std::max(record.selectionEnd - 1, 0);
}

// Boundaries need no step back by one: with [4, 8) selected, shift at boundary 2 anchors at 8 and
// gives [2, 8).
int32_t BoundaryAnchor(int32_t boundary, bool shift) {
  const VariableWindowRecord& record = CurrentVariableRecord();
  if (!shift || record.selectionEnd == -1) return boundary;
  return boundary > record.selectionStart ? record.selectionStart : record.selectionEnd;
}

}  // namespace

void VariableWindowClick() {
  if (!HasVariableWindowRecord()) return;
  const EventModifiers& modifiers = GetEventModifiers();
  const bool right = modifiers.rightButtonModifier;
  const bool shift = modifiers.xModifier;
  const PixelPoint point = LocalMousePoint();
  const LineHit hit = HitTestLines(point.v);
  // A plain or shift press on the line being edited belongs to its text; the right button still
  // toggles the line.
  const bool editedLine = !hit.atBoundary && CurrentVariableRecord().editing != 0 &&
                          hit.index == CurrentVariableRecord().selectionStart;
  if (GetClickPhase() == kCursorPhase) {
    CursorId cursor = kBoundaryCursor;
    if (!hit.atBoundary) cursor = right || (shift && !editedLine) ? kExtendCursor : kLineCursor;
    SelectCursor(cursor);
    return;
  }
  if (GetClickPhase() != kMouseDownPhase) return;
  DragState drag;
  if (!hit.atBoundary) {
    if (right) {
      drag.kind = Drag::Toggle;
      drag.anchor = hit.index;
    } else if (editedLine) {
      TrackFrontTextClickOrWait();
      return;
    } else if (shift) {
      drag.kind = Drag::Extend;
      drag.anchor = ExtendAnchor(hit.index, true);
    } else {
      // The line opens with all its text selected, for typing over; the next press on it
      // reaches the text.
      MarkFrontRelationCase(hit.index);
      return;
    }
  } else if (right) {
    drag.kind = Drag::ToggleCrossing;
    // Starting from the pressed boundary, a press that does not move flips nothing.
    drag.previousBoundary = hit.index;
  } else {
    drag.kind = Drag::Boundary;
    drag.anchor = BoundaryAnchor(hit.index, shift);
  }
  RunDrag(drag);
}

}  // namespace korvel
