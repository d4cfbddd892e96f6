/*
 * Makes the root record for the main window's client area, and opens and closes the root folder's
 * desktop window behind the other records. The window manager state holds both record ids, and the
 * root folder names its desktop record by a runtime attribute, so opening sets the two and closing
 * undoes them. Opening over an open desktop closes the old one first.
 */
#include "platform/window_manager.h"

#include "foundation/task_levels.h"
#include "platform/main_window.h"
#include "platform/main_window_geometry.h"
#include "platform/window_port.h"
#include "platform/window_regions.h"
#include "store/current_window.h"
#include "store/property_table.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

WindowManagerState& State() { return MutableWindowManagerState(); }

// Setting and adding are separate calls, so whether the object already has the attribute decides
// between them. The result tells whether the record was stored, and the caller must drop the
// record when it was not.
bool SetOpenWindowAttribute(CellId object, WindowRecordId record) {
  const auto value = static_cast<int32_t>(record);
  if (HasRuntimeAttribute(object, kOpenWindowAttribute)) {
    return SetRuntimeAttribute(object, kOpenWindowAttribute, value);
  }
  return AddRuntimeAttribute(object, kOpenWindowAttribute, value);
}

}  // namespace

bool InitWindowManager() {
  WindowManagerState& state = State();
  GetMainClientRect(&state.startUpClientRect);
  if (!CreateRootRecord()) return false;
  // A region from an earlier start is kept, so that a repeated call does not make a second one.
  if (state.greyRegion == kNoRegion) state.greyRegion = NewEmptyRegion();
  state.greyRecompute = true;
  PostTask(kFramePassTaskLevel);
  return true;
}

bool CreateRootRecord() {
  WindowManagerState& state = State();
  if (state.rootRecord != kNoWindowRecord) FreeOpenWindowRecord(state.rootRecord);
  PixelRect client;
  GetMainClientRect(&client);
  WindowRecordId root = kNoWindowRecord;
  if (!NewUnlinkedWindowRecord(client, kRootRecordKind, kRootRecordKind, &root)) return false;
  OpenWindowRecord* record = MutableWindowRecordOf(root);
  record->layer = kNoLayer;
  SetRegionToClientArea(record->visibleRegion);
  state.rootRecord = root;
  SetPortToRecord(root);
  return true;
}

bool OpenDesktopWindow() {
  CellId root = kNoCell;
  if (!GetRoleObject(kRootFolderRole, &root) || !IsObjectCell(root)) return false;
  // This comes before the root's port is entered, because closing ends by leaving the window port.
  if (State().desktopOpen) CloseDesktopWindow();
  EnterWindowPort(root);
  PixelRect client;
  GetMainClientRect(&client);
  WindowRecordId desktop = kNoWindowRecord;
  if (!NewOpenWindowRecord(client, kDesktopFrame, kDesktopWindowKind, &desktop,
                           BackmostWindowRecord())) {
    return false;
  }
  // Without the attribute the root folder could not lead to its record, so a failure here frees
  // the record again.
  if (!SetOpenWindowAttribute(root, desktop)) {
    FreeOpenWindowRecord(desktop);
    return false;
  }
  OpenWindowRecord* record = MutableWindowRecordOf(desktop);
  record->highlighted = 1;
  record->layer = kDocumentLayer;
  record->owner = root;
  SetActiveRecord(desktop);
  ShowCurrentWindowRecord(desktop);
  WindowManagerState& state = State();
  state.desktopRecord = desktop;
  state.desktopOpen = true;
  // The root folder, current without a record until now, is entered with it.
  if (GetCurrentWindow() == root && !HasCurrentWindowRecord()) EnterRecordOfObject(root);
  return true;
}

void CloseDesktopWindow() {
  WindowManagerState& state = State();
  state.desktopOpen = false;
  const WindowRecordId desktop = state.desktopRecord;
  const OpenWindowRecord* record = WindowRecordOf(desktop);
  if (record == nullptr) {
    LeaveWindowPort();
    return;
  }
  // Hidden while the record still exists, since hiding passes the area it covered on to what lies
  // behind.
  HideCurrentWindowRecord(desktop);
  if (state.activeRecord == desktop) state.activeRecord = kNoWindowRecord;
  const CellId owner = record->owner;
  WindowRecordId named = kNoWindowRecord;
  // The attribute goes only if it still names this record; one that names another record stays.
  if (GetObjectWindowRecord(owner, &named) && named == desktop) {
    RemoveRuntimeAttribute(owner, kOpenWindowAttribute);
  }
  LeaveWindowPort();
  // Freed last: the steps above still read the record or use its id.
  FreeOpenWindowRecord(desktop);
}

bool IsDesktopWindowOpen() { return State().desktopOpen; }

void GetDesktopWindowRect(PixelRect* out) {
  if (const OpenWindowRecord* desktop = WindowRecordOf(State().desktopRecord)) {
    *out = desktop->rect;
    return;
  }
  GetMainClientRect(out);
}

// The client rect's top left is (0, 0): without a desktop nothing need be asked of the main
// window, which may not exist.
PixelPoint DesktopOffset() {
  // The vertical part comes first: a desktop at top 30, left 12 gives (30, 12).
  const OpenWindowRecord* desktop = WindowRecordOf(State().desktopRecord);
  return desktop != nullptr ? PixelPoint{desktop->rect.top, desktop->rect.left} : PixelPoint{};
}

}  // namespace korvel
