/*
 * Opens and closes windows by toggling whichever object is current. OpenOrSelectObjectWindow picks
 * what to open and which corkboard record it goes into, OpenWithContents makes each object current
 * and recurses into its members, and OpenOrCloseCurrentWindow makes the record, asks the kind's
 * hook and shows it. Part of the request travels in the shared window manager state instead of in
 * arguments: openingEnclosing and objectWaitingForActivation are set before an opening, read while
 * the record is made, and put back or cleared afterwards.
 */
#include "platform/window_opening.h"

#include "foundation/counted_strings.h"
#include "platform/corkboard_chain.h"
#include "platform/kind_placement.h"
#include "platform/kind_switchboard.h"
#include "platform/pixel_rects.h"
#include "platform/record_placement.h"
#include "platform/window_activation.h"
#include "platform/window_frames.h"
#include "platform/window_invalidation.h"
#include "platform/window_manager.h"
#include "platform/window_operations.h"
#include "platform/window_port.h"
#include "platform/window_regions.h"
#include "platform/window_tracking.h"
#include "store/current_window.h"
#include "store/front_window.h"
#include "store/icon_flags.h"
#include "store/name_table.h"
#include "store/object_names.h"
#include "store/property_keys.h"
#include "store/property_table.h"

namespace korvel {

namespace {

WindowManagerState& State() { return MutableWindowManagerState(); }

Hook<CellId, bool> openedOrClosed;

// Crossed edges count as empty too, such as left 50 with right 40.
bool IsEmptyRect(const PixelRect& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

// Kinds 11-29, 31 and 33-35 open this way; the desktop and the unused kinds do not.
bool KindMayOpen(uint16_t kind) {
  return (kind >= 11 && kind <= 29) || kind == 31 || (kind >= 33 && kind <= 35);
}

// Gives 0 for an unselected container even when the X-role bit is set; a selected one gives 2 with
// that bit and 1 without it.
uint16_t SelectionMarkOf(CellId container) {
  const uint16_t flags = GetIconFlags(container);
  if ((flags & kIconSelectedBit) == 0) return 0;
  return (flags & kIconXRoleBit) != 0 ? 2 : 1;
}

// The attribute is added only when the object lacks it; otherwise its value is replaced. On false,
// CreateCurrentWindowRecord gives the new record up.
bool SetOpenWindowAttribute(CellId object, WindowRecordId record) {
  const auto value = static_cast<int32_t>(record);
  return HasRuntimeAttribute(object, kOpenWindowAttribute)
             ? SetRuntimeAttribute(object, kOpenWindowAttribute, value)
             : AddRuntimeAttribute(object, kOpenWindowAttribute, value);
}

// Works depth first: a member that is itself a corkboard opens its own members before the next
// sibling. One seen list is shared by all levels, which ends the recursion when corkboards hold
// each other.
void OpenWithContents(CellId object, std::vector<CellId>* seen) {
  EnterWindowPort(object);
  ToggleCurrentWindowOpen();
  const WindowRecordId record = CurrentWindowRecord();
  if (record == kNoWindowRecord) {
    LeaveWindowPort();
    return;
  }
  if (!HasProperty(object, kCorkboardMembersKey)) return;
  const WindowRecordId enclosing = State().openingEnclosing;
  for (CellId member : NewCorkboardMembers(object, seen)) {
    // The toggle would close a member that is already open, so such a member is passed over.
    if (ObjectHasWindow(member)) continue;
    State().openingEnclosing = record;
    OpenWithContents(member, seen);
  }
  State().openingEnclosing = enclosing;
  // Each member became current while it opened. The corkboard is entered again because
  // OpenObjectWindowWithContents tests the current record to learn whether the opening worked.
  EnterWindowPort(object);
}

// Opens the object inside the given corkboard record (none: at the top level).
void OpenInside(CellId object, WindowRecordId enclosing) {
  const WindowRecordId saved = State().openingEnclosing;
  State().openingEnclosing = enclosing;
  OpenObjectWindowWithContents(object);
  // Put back even after a failed opening, so that a later window does not land in this corkboard
  // by mistake.
  State().openingEnclosing = saved;
}

}  // namespace

void RequestZoomAnimation() { State().zoomAnimationRequested = true; }
void ClearZoomAnimationRequest() { State().zoomAnimationRequested = false; }

// Has to run before the record is made, because CreateCurrentWindowRecord reads the rect only
// once, at its start.
bool UseDefaultRectIfEmpty() {
  const CellId object = GetCurrentWindow();
  PixelRect saved;
  if (GetSavedObjectViewRect(object, &saved) && !IsEmptyRect(saved)) return false;
  DefaultWindowRect();
  if (!HasProperty(object, kWaitsForDefaultPlaceKey)) State().defaultPlacement = true;
  return true;
}

void ToggleCurrentWindowOpen() {
  if (HasCurrentWindowRecord()) {
    OpenOrCloseCurrentWindow();
    return;
  }
  const bool usedDefault = UseDefaultRectIfEmpty();
  const bool insideCorkboard = State().openingEnclosing != kNoWindowRecord;
  OpenOrCloseCurrentWindow();
  const WindowRecordId record = CurrentWindowRecord();
  if (record == kNoWindowRecord) return;
  SetDirtyBits(record, kDirtyJustOpened);
  if (!insideCorkboard && !usedDefault) SetDirtyBits(record, kDirtyPlacement);
}

bool OpenOrCloseCurrentWindow() {
  const WindowRecordId current = CurrentWindowRecord();
  uint8_t open = current != kNoWindowRecord ? 1 : 0;
  if (open == 1) {
    HideCurrentWindowRecord(current);
    // On closing, the hook receives 1 and its answer is not read, so a kind can refuse an opening
    // but not a closing.
    OpenCloseCurrentWindow(&open);
    CloseCurrentWindowRecord();
    return true;
  }
  RecomputeBeforeOpen();
  if (!KindMayOpen(GetCurrentWindowKind())) return false;
  if (!CreateCurrentWindowRecord()) return false;
  OpenCloseCurrentWindow(&open);
  // The hook received 0 and must leave exactly 1 to accept. A refusal comes after the record was
  // made, so the record is taken down by the normal close, which also tells the closed hook.
  if (open != 1) {
    CloseCurrentWindowRecord();
    return false;
  }
  // The request is used up here, before the window is shown, so one request animates one opening.
  if (State().zoomAnimationRequested) {
    AnimateZoomForObject(GetCurrentWindow(), true);
    ClearZoomAnimationRequest();
  }
  ShowCurrentWindowRecord(CurrentWindowRecord());
  return true;
}

bool CreateCurrentWindowRecord() {
  const CellId object = GetCurrentWindow();
  if (!IsObjectCell(object) || GetCellKind(object) != CellKind::KindIconObject) return false;
  const uint16_t kind = GetCellSubtype(object);
  int32_t nameRecord = -1;
  if (!GetNameRecordIndex(object, &nameRecord)) return false;
  PixelRect saved;
  if (!GetObjectWindowRect(nameRecord, &saved)) saved = PixelRect{};
  const PixelPoint offset = DesktopOffset();
  // A missing saved rect was replaced by zeros above, so it stays empty after the shift by the
  // desktop offset.
  const PixelRect rect = ShiftedRect(saved, offset.h, offset.v);
  WindowRecordId record = kNoWindowRecord;
  if (!NewOpenWindowRecord(rect, FrameStyleOfObject(object), kind, &record,
                           BackmostPaletteRecord())) {
    return false;
  }
  // A record its object cannot point to could not be found again through the object, so it is
  // freed at once.
  if (!SetOpenWindowAttribute(object, record)) {
    FreeOpenWindowRecord(record);
    return false;
  }
  OpenWindowRecord* made = MutableWindowRecordOf(record);
  made->layer = kDocumentLayer;
  made->owner = object;
  made->highlighted = 0;
  const CellId waiting = State().objectWaitingForActivation;
  // When a corkboard opens with its members, only the requested object becomes active, and the
  // corkboards around it just look active. With First waiting inside Board, Board gets highlighted
  // 1 while its other member, Second, keeps 0.
  if (waiting == object) {
    SetActiveRecord(record);
    made->highlighted = 1;
  } else if (IsObjectCell(waiting)) {
    for (CellId corkboard : EnclosingCorkboards(waiting)) {
      if (corkboard == object) made->highlighted = 1;
    }
  }
  made->updateBox = static_cast<int16_t>(UpdateStateCodeByKind());
  made->noBoxes =
      HasProperty(object, kSlideKey) || HasProperty(object, kWindowParentKey) ? 1 : 0;
  made->selectionMark = SelectionMarkOf(GetCurrentWindowContainer());
  // An id whose record is no longer live is dropped, and the window then lies at the top level.
  made->enclosing = IsLiveWindowRecord(State().openingEnclosing) ? State().openingEnclosing
                                                                  : kNoWindowRecord;
  made->standardRect = rect;
  EnterRecordOfObject(object);
  CountedString title;
  ObjectNameText(object, &title);
  SetWindowTitle(object, title);
  return true;
}

// The order matters: the placement is saved while the record still exists, the active record and
// the attribute stop referring to it before it is freed, and listeners are told last, when the
// object has no window any more.
void CloseCurrentWindowRecord() {
  const WindowRecordId record = CurrentWindowRecord();
  const CellId object = GetCurrentWindow();
  if (!IsLiveWindowRecord(record)) return;
  SaveRecordPlacement(record, object);
  if (ActiveWindowRecord() == record) SetActiveRecord(kNoWindowRecord);
  RemoveRuntimeAttribute(object, kOpenWindowAttribute);
  FreeOpenWindowRecord(record);
  MutableWindowManagerState().currentRecord = kNoWindowRecord;
  openedOrClosed.Tell(object, false);
}

Hook<CellId, bool>& WindowOpenedOrClosedHook() { return openedOrClosed; }

// This toggles, so an object that is already open would be closed; OpenOrSelectObjectWindow checks
// for a record first. The seen list starts with the object itself, so a loop of corkboards cannot
// reach it a second time.
void OpenObjectWindowWithContents(CellId object) {
  if (!IsObjectCell(object)) return;
  const SavedWindowPair previous = CurrentWindowPair();
  std::vector<CellId> seen{object};
  OpenWithContents(object, &seen);
  if (CurrentWindowRecord() != kNoWindowRecord && HasProperty(object, kCorkboardMembersKey)) {
    RestoreWindowState(previous);
  }
}

void OpenOrSelectObjectWindow(CellId object, bool activate) {
  WindowRecordId record = kNoWindowRecord;
  if (GetObjectWindowRecord(object, &record)) {
    BringForwardAndActivate(record, activate);
    if (HasProperty(object, kWaitsForDefaultPlaceKey)) SetDirtyBits(record, kDirtyPlacement);
    return;
  }
  if (!IsObjectCell(object)) return;
  if (activate) DeactivateActive();
  // Lets CreateCurrentWindowRecord recognise the requested object among all the windows that open
  // with it. It must be cleared at the end, or a later opening of the same object would activate
  // it unasked.
  State().objectWaitingForActivation = activate ? object : kNoCell;
  State().defaultPlacement = false;
  const std::vector<CellId> chain = EnclosingCorkboards(object);
  CellId below = object;
  bool opened = false;
  // The chain runs outwards, and below trails one step behind it. For a plot in closed corkboard B
  // inside open corkboard C, B is passed first, then B opens inside C's record and brings the plot
  // along as a member. If none is open, below ends as the outermost corkboard, or as the object
  // itself when the chain is empty.
  for (CellId corkboard : chain) {
    WindowRecordId board = kNoWindowRecord;
    if (GetObjectWindowRecord(corkboard, &board)) {
      BringForwardAndActivate(board, activate);
      OpenInside(below, board);
      opened = true;
      break;
    }
    below = corkboard;
  }
  if (!opened) OpenInside(below, kNoWindowRecord);
  State().objectWaitingForActivation = kNoCell;
}

}  // namespace korvel
