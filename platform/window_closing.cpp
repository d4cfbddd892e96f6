/*
 * Closes document windows in runs of neighbours in the window list. A run is gathered as records,
 * turned into owner objects, asked to commit as a whole and only then closed one by one. The
 * objects carry the run from there on, because each record is looked up afresh just before its
 * window closes. Once windows have closed, the last step enters or selects a window and may play
 * the zoom animation.
 */
#include "platform/window_closing.h"

#include <vector>

#include "foundation/error_state.h"
#include "platform/kind_switchboard.h"
#include "platform/palette_records.h"
#include "platform/window_activation.h"
#include "platform/window_opening.h"
#include "platform/window_port.h"
#include "platform/window_tracking.h"

namespace korvel {

namespace {

// Follows the enclosing links outwards; a record without one is its own outermost. The step count
// is bounded by the pool's size, so even a chain that loops comes to an end.
WindowRecordId OutermostOf(WindowRecordId record) {
  const WindowManagerState& state = GetWindowManagerState();
  WindowRecordId at = record;
  for (size_t steps = 0; steps <= state.pool.size(); ++steps) {
    const OpenWindowRecord* inner = WindowRecordOf(at);
    if (inner == nullptr || inner->enclosing == kNoWindowRecord) break;
    at = inner->enclosing;
  }
  return at;
}

// A record the walk may close: a document window other than the desktop whose outermost
// enclosing record's object the predicate accepts.
bool Accepted(WindowRecordId record, WindowObjectPredicate predicate) {
  const WindowRecordId outer = OutermostOf(record);
  const OpenWindowRecord* window = WindowRecordOf(outer);
  // The predicate sees the outermost owner only: a window inside a corkboard closes with it even
  // if its own object would be refused, and stays if the corkboard's object is refused.
  return window != nullptr && window->layer == kDocumentLayer &&
         outer != GetWindowManagerState().desktopRecord && predicate(window->owner);
}

WindowRecordId NextOf(WindowRecordId record) {
  const OpenWindowRecord* window = WindowRecordOf(record);
  return window != nullptr ? window->next : kNoWindowRecord;
}

// The run's objects, asked to commit unless the document closes; false on a refusal.
bool CommitRun(const std::vector<CellId>& objects, const CloseWalkFlags& flags) {
  if (flags.closingDocument) return true;
  for (CellId object : objects) {
    // Every object is asked before any window closes, so a refusal by the third leaves the whole
    // run open, though the first two have already been asked.
    if (!CommitBeforeClose(object)) return false;
  }
  return true;
}

// Closes the run's windows front to back; the last one without an enclosing record is
// remembered for the zoom animation.
void CloseRun(const std::vector<CellId>& objects, CellId* remembered) {
  for (CellId object : objects) {
    WindowRecordId record = kNoWindowRecord;
    // An object whose window has gone by now is passed over.
    if (!GetObjectWindowRecord(object, &record)) continue;
    EnterWindowPort(object);
    // Read before the toggle, while the record is still open. Later windows overwrite earlier
    // ones, so the last one stands.
    if (WindowRecordOf(record)->enclosing == kNoWindowRecord) *remembered = object;
    ToggleCurrentWindowOpen();
    LeaveWindowPort();
  }
}

std::vector<CellId> OwnersOf(const std::vector<WindowRecordId>& records) {
  std::vector<CellId> objects;
  // The records must still be open, as the lookup is not tested here. Both callers convert the run
  // before anything is committed or closed.
  for (WindowRecordId record : records) objects.push_back(WindowRecordOf(record)->owner);
  return objects;
}

void Finish(CellId remembered, const CloseWalkFlags& flags) {
  // A window that is still active is entered again; the front one is selected only when none is
  // active and the flags allow it.
  if (ActiveWindowRecord() != kNoWindowRecord) {
    EnterActiveWindow();
  } else if (!flags.noFrontSelection) {
    const DeferredDrawingScope deferred;
    SelectFrontIfNoneActive();
  }
  if (!flags.closingDocument && !flags.noFrontSelection && remembered != kNoCell) {
    AnimateZoomForObject(remembered, false);
  }
}

}  // namespace

void CloseWindowsWhereInList(WindowObjectPredicate predicate, CloseWalkFlags flags) {
  const WindowManagerState& state = GetWindowManagerState();
  CellId remembered = kNoCell;
  WindowRecordId at = state.listHead;
  for (size_t steps = 0; at != kNoWindowRecord && steps <= state.pool.size(); ++steps) {
    // A pending error does not hold up the closing of the document.
    if (!flags.closingDocument && ErrorPending()) break;
    if (!Accepted(at, predicate)) {
      at = NextOf(at);
      continue;
    }
    std::vector<WindowRecordId> run{at};
    // The walk's next position is found before the run closes, so it does not depend on the links
    // of closed records. With A and B accepted, C not and D accepted, the first run is A and B, C
    // is skipped and D starts a second run.
    WindowRecordId after = NextOf(at);
    while (after != kNoWindowRecord && Accepted(after, predicate)) {
      run.push_back(after);
      after = NextOf(after);
    }
    const std::vector<CellId> objects = OwnersOf(run);
    // Leaves the loop rather than the function, so the runs closed earlier still get their
    // finishing step.
    if (!CommitRun(objects, flags)) break;
    CloseRun(objects, &remembered);
    at = after;
  }
  Finish(remembered, flags);
}

void CloseObjectWindow(CellId object) {
  WindowRecordId record = kNoWindowRecord;
  if (!GetObjectWindowRecord(object, &record)) return;
  // The record's group: it and the windows in front of it that lie inside it.
  std::vector<WindowRecordId> run;
  const WindowManagerState& state = GetWindowManagerState();
  WindowRecordId at = GroupFrontOfRecord(record);
  for (size_t steps = 0; at != kNoWindowRecord && steps <= state.pool.size(); ++steps) {
    // Windows between the group's front and the record that do not lie inside it are left out. The
    // record itself comes last, so its members close before it.
    if (at == record || RecordLiesInside(at, record)) run.push_back(at);
    if (at == record) break;
    at = NextOf(at);
  }
  const CloseWalkFlags flags;
  const std::vector<CellId> objects = OwnersOf(run);
  // Nothing has closed yet, so there is nothing to finish.
  if (!CommitRun(objects, flags)) return;
  CellId remembered = kNoCell;
  CloseRun(objects, &remembered);
  Finish(remembered, flags);
}

void CloseRecordWindows(WindowRecordId record) {
  const OpenWindowRecord* window = WindowRecordOf(record);
  if (window == nullptr || record == GetWindowManagerState().desktopRecord) return;
  // Palettes take no part in runs: they close through their own routine, and no commit is asked
  // for here.
  if (window->layer == kPaletteLayer) {
    ClosePaletteRecord(window->owner);
    return;
  }
  CloseObjectWindow(window->owner);
}

void CloseCurrentRecordWindows() { CloseRecordWindows(CurrentWindowRecord()); }

void CloseAllWindows() {
  const DeferredDrawingScope deferred;
  // The predicate takes every object; the desktop and the other layers are still held back by the
  // test in Accepted.
  CloseWindowsWhereInList([](CellId) { return true; }, CloseWalkFlags{});
}

}  // namespace korvel
