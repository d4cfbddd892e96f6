/*
 * Keeps the single drop highlight and runs the icon drag that moves it. During the drag, content
 * clicks are dispatched in the drag-over phase; a handler answers through a highlight routine,
 * which sets the shared touched flag, and a pass that leaves the flag unset clears the highlight.
 * The drop phase uses the same flag to learn whether a window took the icons. Showing and hiding
 * are the same inversion, so the recorded highlight has to match what is on the screen.
 */
#include "desktop/drop_hilite.h"

#include "desktop/icon_drawing.h"
#include "desktop/icon_geometry.h"
#include "foundation/preferences_store.h"
#include "platform/frame_buffer.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/pixel_rects.h"
#include "platform/port_geometry.h"
#include "platform/shell_state.h"
#include "platform/window_port.h"
#include "platform/window_tracking.h"
#include "platform/xor_feedback.h"
#include "store/current_window.h"
#include "store/icon_flags.h"

namespace korvel {

namespace {

constexpr uint16_t kDropHiliteBits = 0x0101;
constexpr int16_t kZoomPreference = 4;

DropHiliteState state;

bool SameRect(const PixelRect& a, const PixelRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

struct IconInWindow {
  CellId icon;
  PixelRect picture;
};
// The drawing callback takes no arguments, so the icon reaches it through this variable, set just
// before the buffer is drawn.
IconInWindow drawing{kNoCell, {}};

void DrawHilitedIcon() { DrawIcon(drawing.icon, drawing.picture.left, drawing.picture.top); }

void ToggleIconInItsWindow(IconInWindow icon) {
  // XOR lets the second call restore the flags: 0x0001 becomes 0x0100, then 0x0001 again.
  SetDrawnIconFlags(icon.icon, GetDrawnIconFlags(icon.icon) ^ kDropHiliteBits);
  drawing = icon;
  DrawViaOffscreenBuffer(icon.picture, DrawHilitedIcon);
}

void InvertFrameInWindow(PixelRect rect) { InvertFrame(rect); }
void InvertRectInWindow(PixelRect rect) { InvertScreenRect(rect); }

// Nothing may be showing on entry: the old record is overwritten without being toggled off, so
// callers run ClearDropHilite first.
void Show(const DropHilite& hilite) {
  state.hilite = hilite;
  ToggleDropHilite();
}

// The point is ignored because DispatchAtMouse reads the mouse position from the input state.
void FeedbackAt(PixelPoint) { DragFeedback(); }

// The windows' content clicks read the event's point: for the phases it is where the mouse
// is now, not the press.
void DispatchAtMouse() {
  EventModifiers& modifiers = MutableEventModifiers();
  const PixelPoint press = modifiers.eventPoint;
  modifiers.eventPoint = GetInputState().mousePoint;
  HitDispatch();
  MutableEventModifiers().eventPoint = press;
}

// The outline's bounds at the press and at the release, for the flight back.
PixelRect RegionBox(ScreenRegion region) {
  PixelRect box;
  return GetRegionBox(region, &box) ? box : PixelRect{};
}

}  // namespace

const DropHiliteState& GetDropHiliteState() { return state; }
void ResetDropHiliteState() { state = DropHiliteState{}; }

void ToggleDropHilite() {
  const DropHilite& hilite = state.hilite;
  switch (hilite.mode) {
    case DropHiliteMode::kNone:
      return;
    case DropHiliteMode::kIcon: {
      CellId window = kNoCell;
      PixelRect picture;
      if (!FindIconPicture(hilite.icon, &window, &picture)) return;
      CallInObjectWindow(window, IconInWindow{hilite.icon, picture}, ToggleIconInItsWindow);
      return;
    }
    case DropHiliteMode::kFramedRect:
      CallWithRecordAsPort(hilite.window, hilite.rect, InvertFrameInWindow);
      return;
    case DropHiliteMode::kInvertedRect:
      CallWithRecordAsPort(hilite.window, hilite.rect, InvertRectInWindow);
      return;
    case DropHiliteMode::kPaletteSlot:
      // FIXME: inverts the slot in its palette once the palettes take drops.
      return;
  }
}

void ClearDropHilite() {
  // Clearing counts as an answer too, even when no highlight was up.
  state.touched = true;
  if (state.hilite.mode == DropHiliteMode::kNone) return;
  ToggleDropHilite();
  state.hilite = DropHilite{};
}

void HiliteIcon(CellId icon) {
  state.touched = true;
  // Drawing the same icon again would take its highlight off, so a repeat returns early.
  if (state.hilite.mode == DropHiliteMode::kIcon && state.hilite.icon == icon) return;
  ClearDropHilite();
  Show(DropHilite{DropHiliteMode::kIcon, 0, icon, {}, kNoCell});
}

void HiliteCurrentWindowAsDropTarget() {
  PixelRect local;
  GetCurrentWindowLocalRect(&local);
  // Moves the rect to a zero origin: top 10, left 20, bottom 110, right 220 becomes 0, 0, 100,
  // 200.
  const PixelRect whole{0, 0, static_cast<int16_t>(local.bottom - local.top),
                        static_cast<int16_t>(local.right - local.left)};
  state.touched = true;
  const CellId window = GetCurrentWindow();
  // The window is compared as well, since two windows of equal size give the same rect.
  if (state.hilite.mode == DropHiliteMode::kFramedRect && state.hilite.window == window &&
      SameRect(state.hilite.rect, whole)) {
    return;
  }
  ClearDropHilite();
  Show(DropHilite{DropHiliteMode::kFramedRect, 0, kNoCell, whole, window});
}

void HiliteDropRect(const PixelRect& rect) {
  state.touched = true;
  const CellId window = GetCurrentWindow();
  if (state.hilite.mode == DropHiliteMode::kInvertedRect && state.hilite.window == window &&
      SameRect(state.hilite.rect, rect)) {
    return;
  }
  ClearDropHilite();
  Show(DropHilite{DropHiliteMode::kInvertedRect, 0, kNoCell, rect, window});
}

void HilitePaletteSlot(uint16_t slot, const PixelRect& rect) {
  state.touched = true;
  if (state.hilite.mode == DropHiliteMode::kPaletteSlot && state.hilite.paletteSlot == slot &&
      SameRect(state.hilite.rect, rect)) {
    return;
  }
  ClearDropHilite();
  Show(DropHilite{DropHiliteMode::kPaletteSlot, slot, kNoCell, rect, kNoCell});
}

void MarkDropTaken() { state.touched = true; }
bool WasDropTaken() { return state.touched; }

void SetGrabOffset(int16_t h, int16_t v) {
  state.grabH = h;
  state.grabV = v;
}

void ShiftDragOrigin(int32_t dh) { state.originShiftH += dh; }

void DragFeedback() {
  SetClickPhase(kDragOverPhase);
  state.touched = false;
  DispatchAtMouse();
  if (!state.touched) ClearDropHilite();
}

bool DragIconOutline(ScreenRegion outline, PixelPoint* dropPoint) {
  // Taken before the loop, as the drop point is this point plus the distance dragged: h 56 with dh
  // 244 gives h 300.
  const PixelPoint start = GetInputState().mousePoint;
  const PixelRect startBox = RegionBox(outline);
  state.sourceWindow = GetCurrentWindow();
  state.hilite = DropHilite{};
  state.originShiftH = 0;
  int32_t dh = 0;
  int32_t dv = 0;
  const bool moved = DragRegionOutline(outline, &dh, &dv, FeedbackAt);
  // Comes before the drop phase, because a drop can move icons and the toggle looks up an icon's
  // picture afresh.
  ClearDropHilite();
  state.sourceWindow = kNoCell;
  if (!moved) {
    SetClickPhase(kMouseDownPhase);
    return false;
  }
  // ClearDropHilite has just set the flag; without this reset every drop would count as taken.
  state.touched = false;
  *dropPoint = PixelPoint{static_cast<int16_t>(start.v + dv), static_cast<int16_t>(start.h + dh)};
  SetClickPhase(kDropPhase);
  DispatchAtMouse();
  SetClickPhase(kMouseDownPhase);
  if (!state.touched) {
    // Back to where the icons now lie: a folder scrolled under the drag took them along.
    const PixelRect home = ShiftedRect(startBox, state.originShiftH, 0);
    // With the start box's left at 100, dh 60 and a shift of -20, the flight runs between left 160
    // and left 80.
    AnimateZoomBetween(home, ShiftedRect(startBox, dh, dv), false,
                       GetWordPreference(kZoomPreference));
  }
  return true;
}

}  // namespace korvel
