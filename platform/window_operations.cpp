/*
 * Runs the routine that the current window's kind, or the edit state for Undo, selects from one
 * shared set of tables. Each wrapper looks its row up at the moment of the call, so the right
 * object must be current beforehand and a replaced row takes effect at the next call. Some
 * wrappers first check that the desktop is open, or that a record is current or active, and
 * otherwise skip the kind's routine.
 */
#include "platform/window_operations.h"

#include "foundation/shared_helpers.h"
#include "foundation/task_levels.h"
#include "platform/pixel_rects.h"
#include "platform/port_geometry.h"
#include "platform/shell_state.h"
#include "platform/window_port.h"
#include "platform/window_records.h"
#include "platform/window_scratch.h"
#include "store/document.h"

namespace korvel {

namespace {

WindowKindRoutineTables tables;

const WindowOperations& Operations() { return tables.operations; }
uint16_t Kind() { return GetCurrentWindowKind(); }

}  // namespace

// portEnter is the one operation without a default in the header, so it gets its default here.
WindowOperations::WindowOperations() : portEnter(LoadWindowScratch) {}

WindowKindRoutineTables::WindowKindRoutineTables() : openCloseHook(InvertOpenByte) {}

WindowKindRoutineTables& WindowKindRoutines() { return tables; }
// Every row returns to its default, including those filled at start-up, which must then be filled
// again.
void ResetWindowKindRoutines() { tables = WindowKindRoutineTables{}; }

// Any nonzero byte becomes 0, and 0 becomes exactly 1, the value OpenOrCloseCurrentWindow requires
// to accept an opening.
void InvertOpenByte(uint8_t* open) { *open = *open != 0 ? 0 : 1; }

void DrawCurrentWindowContent() { CallRoutine(Operations().drawContent.Lookup(Kind())); }

void ClickCurrentWindowContent() {
  const PixelPoint saved = LocalMousePoint();
  const PixelPoint event = GetEventModifiers().eventPoint;
  const PortGeometry& port = GetPortGeometry();
  // An event at v 120 with the port origin at v 40 gives a local v of 80. The subtraction is done
  // in 32 bits so that it cannot wrap before the result is brought into short range.
  SetLocalMousePoint(PixelPoint{PinToShort(int32_t{event.v} - port.originV),
                                PinToShort(int32_t{event.h} - port.originH)});
  CallRoutine(Operations().clickContent.Lookup(Kind()));
  SetLocalMousePoint(saved);
}

void NotifyContentResized(const PixelRect& localRect) {
  // Called directly because it takes an argument, so the row must hold a real routine; the default
  // is an empty one, not null.
  Operations().contentResized.Lookup(Kind())(localRect);
}

void NotifyCurrentContentSize() {
  PixelRect content;
  GetCurrentWindowLocalRect(&content);
  NotifyContentResized(content);
}

void FrameClickCurrentWindow() { CallRoutine(Operations().frameClick.Lookup(Kind())); }
void RecomputeCurrentWindow() { CallRoutine(Operations().recompute.Lookup(Kind())); }
void PortEnterCurrentWindow() { CallRoutine(Operations().portEnter.Lookup(Kind())); }
void PortLeaveCurrentWindow() { CallRoutine(Operations().portLeave.Lookup(Kind())); }

void IdleTickCurrentWindow() {
  if (!GetWindowManagerState().desktopOpen) {
    // The new document takes up this whole call; the kind's idle tick waits for a later one.
    NewDocument();
    return;
  }
  if (HasCurrentWindowRecord()) CallRoutine(Operations().idleTick.Lookup(Kind()));
}

void KeyPressedInCurrentWindow() {
  if (GetWindowManagerState().desktopOpen) CallRoutine(Operations().keyPressed.Lookup(Kind()));
}

void KeyReleasedInCurrentWindow() {
  if (GetWindowManagerState().desktopOpen && HasCurrentWindowRecord()) {
    CallRoutine(Operations().keyReleased.Lookup(Kind()));
  }
}

void ApplyAxisSettingsToCurrentWindow() {
  CallRoutine(Operations().applyAxisSettings.Lookup(Kind()));
}

void ActivateWindowContent() {
  if (IsCurrentWindowActive()) CallRoutine(tables.activateContent.Lookup(Kind()));
}

void DeactivateWindowContent() {
  // The window must still be the active one at this point, so call this before the active record
  // changes or the kind's routine is skipped.
  if (IsCurrentWindowActive()) CallRoutine(tables.deactivateContent.Lookup(Kind()));
}

void OpenCloseCurrentWindow(uint8_t* open) { tables.openCloseHook.Lookup(Kind())(open); }
// OpenOrCloseCurrentWindow calls this before it makes the record, so the routine must not count on
// a current record.
void RecomputeBeforeOpen() { CallRoutine(tables.recomputeBeforeOpen.Lookup(Kind())); }

void UndoCommand() { CallRoutine(tables.undoByOwner.Lookup(GetEditState())); }
void SelectAllCommand() { CallRoutine(tables.selectAll.Lookup(Kind())); }

}  // namespace korvel
