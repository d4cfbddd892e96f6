/*
 * Handles a click in a link by its modifiers first and its phase second. Dragging is tested before
 * the popup, so it wins when both modifiers are set, and each of the two returns before the link
 * could be followed.
 */
#include "plots/link_window.h"

#include "desktop/links.h"
#include "platform/cursors.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/pixel_rects.h"
#include "platform/shell_state.h"
#include "platform/window_port.h"
#include "platform/window_tracking.h"
#include "platform/xor_feedback.h"
#include "plots/frame_popups.h"
#include "plots/note_popups.h"
#include "store/current_window.h"

namespace korvel {

namespace {

constexpr int32_t kPopupOffset = 8;
constexpr int32_t kPressInset = 3;

}  // namespace

void ClickLink() {
  const EventModifiers& modifiers = GetEventModifiers();
  if (modifiers.yModifier) {
    if (GetClickPhase() == kMouseDownPhase) DragOrGrowFromContent();
    return;
  }
  if (modifiers.rightButtonModifier) {
    const PixelPoint mouse = LocalMousePoint();
    // A mouse at h 40, v 30 puts the popup at 48, 22. ShowClickPopup sorts out the phases itself.
    ShowClickPopup(mouse.h + kPopupOffset, mouse.v - kPopupOffset, AddNoteWindowPopupItems);
    return;
  }
  switch (GetClickPhase()) {
    case kMouseDownPhase: {
      PixelRect press;
      GetCurrentWindowLocalRect(&press);
      // The press is tracked in a rectangle 3 pixels inside the window's edges.
      ShrinkRect(&press, kPressInset, kPressInset);
      if (TrackRectPress(press, InvertScreenRect)) PostFollowLink(GetCurrentWindow());
      break;
    }
    case kCursorPhase:
      SelectCursor(kWorkCursor);
      break;
    default:
      break;
  }
}

}  // namespace korvel
