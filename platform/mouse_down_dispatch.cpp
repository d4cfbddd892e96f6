/*
 * Routes the mouse to the window part beneath it. HitDispatch walks the record list, stores the
 * record it finds as the shared hit record and runs that record's frame routine, whose result
 * reaches a part handler through RunFrameHitHandler. The handlers take no window or phase argument
 * but read both from the window manager state, so the phase must be set before HitDispatch runs. A
 * press in an inactive document window selects it first and is then dispatched a second time, to
 * be handled as a press in the active window.
 */
#include "platform/mouse_down_dispatch.h"

#include "platform/cursors.h"
#include "platform/frame_styles.h"
#include "platform/mouse_tracking.h"
#include "platform/palette_clicks.h"
#include "platform/pixel_rects.h"
#include "platform/port_geometry.h"
#include "platform/shell_state.h"
#include "platform/window_activation.h"
#include "platform/window_closing.h"
#include "platform/window_operations.h"
#include "platform/window_port.h"
#include "platform/window_records.h"
#include "platform/window_tracking.h"
#include "store/current_window.h"
#include "store/window_kinds.h"

namespace korvel {

namespace {

constexpr CursorId kAddAsXCursor = 1040;
constexpr CursorId kAddAsYCursor = 1041;
constexpr int32_t kGrowCornerSide = 14;

WindowRecordId HitRecord() { return GetWindowManagerState().hitRecord; }

bool HitIsDocumentWindow() {
  const OpenWindowRecord* record = WindowRecordOf(HitRecord());
  return record != nullptr && record->layer == kDocumentLayer;
}

// Without the first test, no hit and no active window would compare equal and count as an active
// hit.
bool HitIsActive() {
  return HitRecord() != kNoWindowRecord && HitRecord() == GetWindowManagerState().activeRecord;
}

// The right button on a document window asks for its popup in place of dragging or closing.
bool WantsPopup() { return GetEventModifiers().rightButtonModifier && HitIsDocumentWindow(); }

void ArrowOnlyInCursorPhase() {
  if (GetClickPhase() == kCursorPhase) SelectCursor(kArrowCursor);
}

// The press that activated a window reaches it once more, never a third time.
void DispatchAgain() {
  // The flag stays set while the nested dispatch runs, so a handler that gets back here returns at
  // once instead of recursing. It is cleared afterwards for the next press.
  static bool again = false;
  if (again) return;
  again = true;
  HitDispatch();
  again = false;
}

// An inactive hit record is selected; true when it is then the current window.
bool SelectHitRecord() {
  // The id is copied before the selection, so the final comparison is with the record that was
  // hit, even if selecting changes the shared state.
  const WindowRecordId hit = HitRecord();
  if (!HitIsActive()) SelectWindowRecord(hit);
  return hit != kNoWindowRecord && CurrentWindowRecord() == hit;
}

// The hit record made the current window for a frame action.
bool EnterHitRecord() {
  if (HitIsActive()) {
    EnterActiveWindow();
    return CurrentWindowRecord() == HitRecord();
  }
  return SelectHitRecord();
}

void TitleClick() {
  switch (GetClickPhase()) {
    case kMouseDownPhase:
      // With xModifier held, a right press falls through to the drag. Otherwise a right press
      // never drags, even when the window could not be made current.
      if (WantsPopup() && !GetEventModifiers().xModifier) {
        if (EnterHitRecord()) FramePopups().title();
        return;
      }
      DragWindowByTitle();
      return;
    case kCursorPhase:
      SelectCursor(WantsPopup() ? kWorkCursor : kArrowCursor);
      return;
    default:
      return;
  }
}

void CloseBoxClick(const PixelRect& box) {
  switch (GetClickPhase()) {
    case kMouseDownPhase:
      if (WantsPopup()) {
        if (EnterHitRecord()) FramePopups().closeBox();
        return;
      }
      // The window is closed through its record, without being selected here first.
      if (TrackCloseBox(box)) CloseRecordWindows(HitRecord());
      return;
    case kCursorPhase:
      SelectCursor(WantsPopup() ? kWorkCursor : kArrowCursor);
      return;
    default:
      return;
  }
}

void ZoomBoxClick(const PixelRect& box) {
  if (GetClickPhase() == kMouseDownPhase) {
    if (HitIsDocumentWindow() && EnterHitRecord()) Zoom(box);
    return;
  }
  ArrowOnlyInCursorPhase();
}

void UpdateBoxClick() {
  if (GetClickPhase() == kMouseDownPhase) {
    // The second dispatch of an activating press also ends in this branch, as the record is active
    // by then.
    if (HitIsActive()) {
      EnterActiveWindow();
      FrameClickCurrentWindow();
      return;
    }
    // Once active, the press reaches the box again, now as the active window's.
    if (SelectHitRecord() && HitIsActive()) DispatchAgain();
    return;
  }
  ArrowOnlyInCursorPhase();
}

void NoSelectionBoxPress() {}
// It starts with an empty routine, so a press on the box does nothing until another one is set.
Upcall<void()> selectionBoxPress{NoSelectionBoxPress};

void SelectionBoxClick() {
  switch (GetClickPhase()) {
    case kMouseDownPhase:
      selectionBoxPress();
      return;
    case kCursorPhase: {
      const EventModifiers& modifiers = GetEventModifiers();
      // Exactly one modifier must be held: x alone gives 1040, y alone 1041, both or neither the
      // arrow.
      if (modifiers.xModifier && !modifiers.yModifier) {
        SelectCursor(kAddAsXCursor);
      } else if (modifiers.yModifier && !modifiers.xModifier) {
        SelectCursor(kAddAsYCursor);
      } else {
        SelectCursor(kArrowCursor);
      }
      return;
    }
    default:
      return;
  }
}

void GrowBoxClick() { HandleGrowBoxPress(); }

// The palette is the port for its click, the local point in its coordinates.
void PaletteContentClick(WindowRecordId record, int32_t palette) {
  const WindowRecordId port = PortRecord();
  const PixelPoint local = LocalMousePoint();
  // The port must change before the geometry is read, because the origin subtracted below is the
  // palette's.
  SetPortToRecord(record);
  const PixelPoint mouse = GetInputState().mousePoint;
  const PortGeometry& geometry = GetPortGeometry();
  // With originV and originH both 100, a mouse at v 120, h 130 becomes v 20, h 30. The subtraction
  // is done in 32 bits, so it cannot overflow before PinToShort narrows it.
  SetLocalMousePoint(PixelPoint{PinToShort(int32_t{mouse.v} - geometry.originV),
                                PinToShort(int32_t{mouse.h} - geometry.originH)});
  ClickPalette(palette);
  SetPortToRecord(port);
  SetLocalMousePoint(local);
}

void ContentClick() {
  const WindowRecordId hit = HitRecord();
  const OpenWindowRecord* record = WindowRecordOf(hit);
  if (record == nullptr) return;
  // The active window gets its content click in every phase, which lets its kind choose its own
  // cursor in the cursor phase.
  if (HitIsActive()) {
    EnterActiveWindow();
    ClickCurrentWindowContent();
    return;
  }
  // A palette is clicked in every phase too, without being selected.
  if (record->layer == kPaletteLayer) {
    PaletteContentClick(hit, record->owner);
    return;
  }
  if (record->layer != kDocumentLayer) return;
  switch (GetClickPhase()) {
    case kMouseDownPhase: {
      // The press that activates a window also clicks in it; a click-through kind only while
      // the button is still down.
      const bool clickThrough = IsClickThroughKind(record->kind);
      if (!SelectHitRecord() || !HitIsActive()) return;
      // The order of the operands matters: IsButtonStillDown takes events from the queue, so it is
      // asked only for click-through kinds.
      if (clickThrough && !IsButtonStillDown()) return;
      DispatchAgain();
      return;
    }
    case kCursorPhase:
      SelectCursor(kArrowCursor);
      return;
    default: {
      // Dragged icons reach inactive windows without activating them.
      const SavedWindowState saved;
      // The saved state is declared before this call and lives until after the click, so the
      // previous window comes back when the scope ends.
      EnterRecord(hit);
      ClickCurrentWindowContent();
      return;
    }
  }
}

FramePopupUpcalls framePopups;

}  // namespace

FramePopupUpcalls& FramePopups() { return framePopups; }
void ResetFramePopups() { framePopups = FramePopupUpcalls{}; }
Upcall<void()>& SelectionBoxPressUpcall() { return selectionBoxPress; }

int16_t GetClickPhase() { return GetWindowManagerState().clickPhase; }
void SetClickPhase(int16_t phase) { MutableWindowManagerState().clickPhase = phase; }

void MouseDownDispatch() {
  SetClickPhase(kMouseDownPhase);
  HitDispatch();
}

void SetCursorByHit() {
  SetClickPhase(kCursorPhase);
  HitDispatch();
}

void HitDispatch() {
  const PixelPoint mouse = GetInputState().mousePoint;
  const PackedPoint packed = PackPoint(mouse);
  WindowRecordId at = GetWindowManagerState().listHead;
  // The step count bounds the walk, so records linked into a ring cannot hang it.
  for (uint32_t steps = 0; at != kNoWindowRecord && steps <= kMaxWindowRecords; ++steps) {
    const OpenWindowRecord* record = WindowRecordOf(at);
    if (record == nullptr) return;
    if (record->shown != 0 && RectContainsPoint(packed, record->frameRect)) break;
    at = record->next;
  }
  // A miss returns before anything is written, so the hit record of the previous dispatch stays in
  // place.
  if (WindowRecordOf(at) == nullptr) return;
  const PixelPoint local = LocalMousePoint();
  SetLocalMousePoint(mouse);
  SetHitRecord(at);
  WindowManagerState& state = MutableWindowManagerState();
  // Dispatches can nest through DispatchAgain, so the outer pass's record is put back afterwards,
  // as is the local point. The hit record is not restored.
  const WindowRecordId framePass = state.framePassRecord;
  state.framePassRecord = at;
  ClickFrameByStyle(FrameMode::kMouse);
  MutableWindowManagerState().framePassRecord = framePass;
  SetLocalMousePoint(local);
}

void RunFrameHitHandler(const FrameHit& hit) {
  switch (hit.part) {
    case FramePart::kNothing:
      return;
    case FramePart::kContent:
      ContentClick();
      return;
    case FramePart::kTitle:
      TitleClick();
      return;
    case FramePart::kCloseBox:
      CloseBoxClick(hit.box);
      return;
    case FramePart::kZoomBox:
      ZoomBoxClick(hit.box);
      return;
    case FramePart::kUpdateBox:
      UpdateBoxClick();
      return;
    case FramePart::kSelectionBox:
      SelectionBoxClick();
      return;
  }
}

void SetCursorForPart(int16_t part) {
  struct PartCursor {
    int16_t part;
    CursorId cursor;
  };
  static constexpr PartCursor kPartCursors[] = {
      {-9, 1044}, {-8, 1042}, {-7, 1045}, {-6, 2047}, {-5, 1036}, {-4, 1046}, {-3, 1030},
      {-2, 1031}, {0, 1026},  {1, 1025},  {2, 1024},  {3, 1027},  {4, 1034},  {5, 1035},
      {7, 1033},  {8, 1036},  {9, 1037},  {10, 2},    {11, 1028},
  };
  for (const PartCursor& row : kPartCursors) {
    if (row.part == part) {
      SelectCursor(row.cursor);
      return;
    }
  }
  // Codes without a row, such as -1 and 6, end here.
  SelectCursor(kArrowCursor);
}

void DragOrGrowFromContent() {
  PixelRect local;
  GetCurrentWindowLocalRect(&local);
  // A local rect with bottom 160 and right 240 gives a corner starting at v 146, h 226. It is
  // tested before the modifiers, so they do not matter inside it.
  const PixelRect corner{PinToShort(local.bottom - kGrowCornerSide),
                         PinToShort(local.right - kGrowCornerSide), local.bottom, local.right};
  if (RectContainsPoint(PackPoint(LocalMousePoint()), corner)) {
    GrowBoxClick();
    return;
  }
  EventModifiers& modifiers = MutableEventModifiers();
  if (modifiers.xModifier && modifiers.yModifier) {
    modifiers.xModifier = false;
    modifiers.yModifier = false;
    SelectionBoxClick();
    // Plain true restores both flags, because this branch is entered only when both were set.
    MutableEventModifiers().xModifier = true;
    MutableEventModifiers().yModifier = true;
    return;
  }
  TitleClick();
}

}  // namespace korvel
