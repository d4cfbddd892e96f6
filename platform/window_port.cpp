/*
 * Keeps track of which window record is current and which one is the port, two states that usually
 * move together but can be set apart. EnterRecordOfObject and LeaveCurrentRecord do the record
 * side of entering and leaving a window, while SetPortToRecord is where the port changes and
 * brings origin, port rect, clip, bold flag and background along. EnterRootPort with RestorePort,
 * and CallWithRecordAsPortCall, borrow the port for a while and give it back. The walk over
 * matching windows enters each accepted window in full.
 */
#include "platform/window_port.h"

#include <vector>

#include "foundation/error_state.h"
#include "foundation/task_levels.h"
#include "platform/colours.h"
#include "platform/device_context.h"
#include "platform/mouse_tracking.h"
#include "platform/pixel_rects.h"
#include "platform/port_geometry.h"
#include "platform/text_drawing.h"
#include "platform/window_operations.h"
#include "platform/window_scratch.h"
#include "platform/window_walks.h"
#include "store/cell_space_passes.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/slot_lists.h"

namespace korvel {

namespace {

constexpr int32_t kLockedFlagBit = 0;
constexpr int32_t kUserSizedFlagBit = 3;

// The window manager's one state record, which never moves.
WindowManagerState& State() {
  static WindowManagerState& state = MutableWindowManagerState();
  return state;
}

// Subtracts in 32 bits and then pins to the short range, so a far-off point is held at the limit
// and does not wrap. With origin v 40, a point at v 45 becomes 5.
PixelPoint ToLocal(PixelPoint point) {
  const PortGeometry& port = GetPortGeometry();
  return PixelPoint{PinToShort(int32_t{point.v} - port.originV),
                    PinToShort(int32_t{point.h} - port.originH)};
}

}  // namespace

WindowRecordId CurrentWindowRecord() { return State().currentRecord; }
bool HasCurrentWindowRecord() { return State().currentRecord != kNoWindowRecord; }

void GetCurrentWindowLocalRect(PixelRect* out) {
  *out = PixelRect{};
  if (const OpenWindowRecord* record = WindowRecordOf(State().currentRecord)) {
    *out = ShiftedRect(record->rect, -int32_t{record->rect.left}, -int32_t{record->rect.top});
  }
}

CellId GetCurrentWindowContainer() {
  const CellId object = GetCurrentWindow();
  int32_t container = kNoCell;
  if (IsObjectCell(object) && GetProperty(object, kContainerKey, &container) &&
      IsObjectCell(container)) {
    return container;
  }
  return object;
}

bool IsCurrentWindowActive() {
  return State().currentRecord != kNoWindowRecord && State().currentRecord == State().activeRecord;
}

WindowRecordId ActiveWindowRecord() { return State().activeRecord; }

void SetActiveRecord(WindowRecordId record) {
  // An id that is no longer live is stored as none, so the active record is never set to a closed
  // window.
  State().activeRecord = IsLiveWindowRecord(record) ? record : kNoWindowRecord;
}

bool HitRecordObject(CellId* out) {
  *out = kNoCell;
  const OpenWindowRecord* record = WindowRecordOf(State().hitRecord);
  // A hit on a palette or on the root answers false, and the output stays kNoCell.
  if (record == nullptr || record->layer != kDocumentLayer) return false;
  *out = record->owner;
  return true;
}

void SetHitRecord(WindowRecordId record) {
  State().hitRecord = IsLiveWindowRecord(record) ? record : kNoWindowRecord;
}

bool IsCurrentWindowLocked() {
  return IsObjectCell(GetCurrentWindow()) && TestObjectFlagOf(GetCurrentWindow(), kLockedFlagBit);
}

bool IsCurrentWindowUserSized() {
  return IsObjectCell(GetCurrentWindow()) &&
         TestObjectFlagOf(GetCurrentWindow(), kUserSizedFlagBit);
}

bool MouseStillDownLocal(PixelPoint* point) {
  const bool down = MouseStillDown(point);
  *point = ToLocal(*point);
  return down;
}

void PollMouseLocal(bool* eventWaiting, bool* released, bool* shift, bool* tracking,
                    PixelPoint* point) {
  PollMouse(eventWaiting, released, shift, tracking, point);
  *point = ToLocal(*point);
}

PixelPoint LocalMousePoint() { return State().localMousePoint; }
void SetLocalMousePoint(PixelPoint point) { State().localMousePoint = point; }

WindowRecordId PortRecord() { return State().port; }

namespace {

// The port's origin, port rect and clip from its record.
void PlacePort(const OpenWindowRecord* record) {
  PortGeometry& port = MutablePortGeometry();
  // Without a record only the origin is reset; the port rect keeps its last value.
  if (record == nullptr) {
    port.originH = 0;
    port.originV = 0;
    return;
  }
  port.originH = record->rect.left;
  port.originV = record->rect.top;
  port.portRect =
      ShiftedRect(record->rect, -int32_t{record->rect.left}, -int32_t{record->rect.top});
  // Comes last because ApplyPortClip shifts the region by the origin set just above.
  ApplyPortClip(record->visibleRegion);
}

}  // namespace

void SetPortToRecord(WindowRecordId record) {
  WindowManagerState& state = State();
  if (record == state.port) return;
  // A record that has died is replaced by the root record. The root may already be the port, hence
  // the second comparison below.
  if (record != kNoWindowRecord && !IsLiveWindowRecord(record)) record = state.rootRecord;
  if (record == state.port) return;
  // The bold state belongs to the port being left, so it is stored before state.port changes.
  if (OpenWindowRecord* old = MutableWindowRecordOf(state.port)) old->boldFlag = IsBold() ? 1 : 0;
  const OpenWindowRecord* now = WindowRecordOf(record);
  state.port = record;
  PlacePort(now);
  if (now == nullptr) return;
  SetBold(now->boldFlag != 0);
  SetInverseDisplay(now->darkBackground != 0);
}

void RefreshPortPlacement() { PlacePort(WindowRecordOf(State().port)); }

void SetCurrentRecordDarkBackground(uint8_t flag) {
  WindowManagerState& state = State();
  OpenWindowRecord* record = MutableWindowRecordOf(state.currentRecord);
  if (record == nullptr) return;
  record->darkBackground = flag;
  if (state.port == state.currentRecord) SetInverseDisplay(flag != 0);
}

void ApplyPortClip(ScreenRegion region) {
  if (!IsLiveRegion(region)) return;
  const PortGeometry& port = GetPortGeometry();
  // The region is shifted in place, selected, and shifted back, so the record's visible region
  // ends up where it was. With originH 60, a left edge at 0 is selected at 60.
  OffsetRegion(region, port.originH, port.originV);
  SetClipRegion(region);
  OffsetRegion(region, -int32_t{port.originH}, -int32_t{port.originV});
}

void EnterRootPort(SavedPort* saved) {
  *saved = SavedPort{};
  saved->port = State().port;
  // The clip is copied before the port changes, because SetPortToRecord selects the root record's
  // own clip. The saved structure owns this copy until RestorePort deletes it.
  saved->clip = NewEmptyRegion();
  saved->hadClip = saved->clip != kNoRegion && GetClipRegion(saved->clip);
  SetPortToRecord(State().rootRecord);
}

// The saved record becomes the port first, so that the clip selected last is the saved one
// exactly, and not the record's visible region.
void RestorePort(SavedPort* saved) {
  SetPortToRecord(saved->port);
  if (saved->hadClip) {
    SetClipRegion(saved->clip);
  } else {
    SelectDeviceClip(std::nullopt);
    MutablePortGeometry().clipBox = kOpenClipBox;
  }
  // Tested apart from hadClip: the region may have been created even though there was no clip to
  // copy into it.
  if (saved->clip != kNoRegion) DeleteSystemObject(saved->clip);
  *saved = SavedPort{};
}

void EnterRecord(WindowRecordId record) {
  const OpenWindowRecord* entered = WindowRecordOf(record);
  if (entered == nullptr || (entered->layer != kDocumentLayer && entered->layer != kPaletteLayer)) {
    LeaveWindowPort();
    return;
  }
  if (entered->layer == kDocumentLayer) {
    EnterWindowPort(entered->owner);
    return;
  }
  if (State().currentRecord == record) return;
  // Leaving clears the current record, so the palette's record has to be stored after this call.
  LeaveWindowPort();
  State().currentRecord = record;
  SetPortToRecord(record);
}

void EnterActiveWindow() { EnterRecord(State().activeRecord); }

void EnterObjectWindow(CellId object) {
  WindowRecordId record = kNoWindowRecord;
  if (GetObjectWindowRecord(object, &record)) EnterWindowPort(object);
}

void detail::CallWithRecordAsPortCall(CellId object, void* context, WindowCall call) {
  if (object == GetCurrentWindow()) {
    call(context);
    return;
  }
  WindowRecordId record = kNoWindowRecord;
  if (!GetObjectWindowRecord(object, &record)) return;
  WindowManagerState& state = State();
  const WindowRecordId savedRecord = state.currentRecord;
  const WindowRecordId savedPort = state.port;
  // Set directly instead of entering the window, so the kind's enter and leave routines do not
  // run.
  state.currentRecord = record;
  SetPortToRecord(record);
  call(context);
  // The call may have closed the earlier window, so its record is checked again. SetPortToRecord
  // makes the same check for the port.
  State().currentRecord = IsLiveWindowRecord(savedRecord) ? savedRecord : kNoWindowRecord;
  SetPortToRecord(savedPort);
}

void detail::ForEachMatchingWindowCall(WindowWalkStop stop, void* context,
                                       WindowPredicateCall predicate, WindowCall routine) {
  const SavedWindowState saved;
  for (CellId object : DocumentWindowObjects()) {
    WindowRecordId record = kNoWindowRecord;
    // The record is looked up on each turn, so an object whose window has been closed by an
    // earlier routine is passed over.
    if (!GetObjectWindowRecord(object, &record)) continue;
    if (predicate(context, object)) {
      EnterWindowPort(object);
      routine(context);
    }
    // Reached for windows the predicate refused as well, so a stop request does not have to wait
    // for the next match.
    if (stop == WindowWalkStop::OnError && PollErrorPending()) break;
    if (stop == WindowWalkStop::OnHigherTask && PollTaskPreemption()) break;
  }
}

void EnterRecordOfObject(CellId object) {
  WindowRecordId record = kNoWindowRecord;
  State().currentRecord = GetObjectWindowRecord(object, &record) ? record : kNoWindowRecord;
  if (record == kNoWindowRecord) return;
  // The current record is already set when the kind's routine runs, but the port still is the
  // previous one; it changes only afterwards.
  PortEnterCurrentWindow();
  SetPortToRecord(record);
}

void LeaveCurrentRecord() {
  WindowManagerState& state = State();
  // The kind's routine runs before the scratch record is written back, and the current record is
  // cleared last so that both steps can still find it. The port itself is left as it is.
  if (state.currentRecord != kNoWindowRecord) PortLeaveCurrentWindow();
  if (state.scratchHandle != kNoMemHandle) WriteBackWindowScratch();
  state.currentRecord = kNoWindowRecord;
}

uint16_t CurrentRecordKind() {
  const OpenWindowRecord* record = WindowRecordOf(State().currentRecord);
  return record != nullptr ? record->kind : kNoWindowKind;
}

uint32_t PortNumber() { return State().port; }
void SetPortByNumber(uint32_t port) { SetPortToRecord(port); }

bool ObjectOfActiveRecord(CellId* out) { return OwnerObjectOfRecord(State().activeRecord, out); }

void RenumberRecordOwners() {
  WindowManagerState& state = State();
  for (size_t i = 0; i < state.pool.size(); ++i) {
    // Owners are renumbered as cell ids only in live slots of the document layer; free slots and
    // other layers are passed over.
    if (state.live[i] != 0 && state.pool[i].layer == kDocumentLayer) {
      RenumberCellId(&state.pool[i].owner);
    }
  }
}

}  // namespace korvel
