#pragma once
// Which window is active and in front: activating and deactivating a record, bringing a
// window (with the corkboard group it heads) forward, selecting windows. Palettes never
// become active; a window inside a corkboard comes forward inside the corkboard's group.

#include "platform/window_records.h"
#include "store/cell_space.h"

namespace korvel {

// Nothing when the record is active already. Otherwise the active record is deactivated,
// the record becomes active (none allowed), is highlighted up its corkboards, entered, and
// its kind's ActivateContent runs.
void ActivateRecord(WindowRecordId record);
// The active record is entered, loses its highlight (the desktop keeps its own), its kind's
// DeactivateContent runs as the port, and the previous window returns; no record is active.
void DeactivateActive();
// Up the corkboards the record lies in, each unlocked one moves the record's object to the
// end of its member list and the record's group to the front of its own group; the
// outermost group then goes directly behind the palettes. Nothing for the desktop.
void BringGroupForward(WindowRecordId record);
// BringGroupForward; with activate, ActivateRecord and, unless drawing is deferred, the frame
// pass and the record's content drawn at once; the active window entered.
void BringForwardAndActivate(WindowRecordId record, bool activate);
// A document record not active is brought forward and activated; a palette goes to the head
// of the list.
void SelectWindowRecord(WindowRecordId record);
void SelectObjectWindow(CellId object);
// An open window is selected, and false (with the internal-error alert) when it did not
// become the current record; a closed object is queued for update, which opens it.
bool SelectOrQueueObjectWindow(CellId object);
// The front document window outside any corkboard, or the desktop.
void SelectFrontDocument();
// When none is active, the front document window whose object lies in no corkboard.
void SelectFrontIfNoneActive();
// The main window lost or gained the focus.
void MainWindowActivationChanged(bool active);

// Drawing deferred for a scope (tile, stack, close-all): windows brought forward are drawn
// by the passes.
class DeferredDrawingScope {
 public:
  DeferredDrawingScope();
  ~DeferredDrawingScope();
  DeferredDrawingScope(const DeferredDrawingScope&) = delete;
  DeferredDrawingScope& operator=(const DeferredDrawingScope&) = delete;

 private:
  bool saved_;
};

}  // namespace korvel
