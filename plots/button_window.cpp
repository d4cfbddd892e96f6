/*
 * Routes a click or drag on the button window by modifier first and by click phase second, and
 * builds the window's popup list. The popup routines act on the current window, so it must be the
 * button's when they run.
 */
#include "plots/button_window.h"

#include "desktop/buttons.h"
#include "desktop/drop_hilite.h"
#include "desktop/show_plot_info.h"
#include "desktop/window_popups.h"
#include "platform/cursors.h"
#include "platform/menu_handlers.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/popup_menus.h"
#include "platform/shell_state.h"
#include "platform/window_port.h"
#include "plots/frame_popups.h"
#include "plots/note_popups.h"
#include "store/current_window.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

constexpr int16_t kPopupTextList = 90;
constexpr int16_t kShowCommandViewItem = 243;
constexpr int16_t kRenameButtonItem = 244;
constexpr int16_t kSetDestinationItem = 245;
constexpr int32_t kPopupOffset = 8;

// The button's information window shows its action.
void ShowButtonCommandView() { ShowPlotInfo(GetCurrentWindow()); }

void RenameButton() { RenameWindowObject(GetCurrentWindow()); }

// A filled role is not enough: its value must also be an object cell, or the destination item is
// left out.
bool SlideMarked() {
  CellId slide = kNoCell;
  return GetRoleObject(kMarkedSlideRole, &slide) && IsObjectCell(slide);
}

}  // namespace

void ButtonPopup() {
  if (!IsCurrentWindowLocked()) {
    AppendPopupListItem(kPopupTextList, kShowCommandViewItem, ShowButtonCommandView);
    AppendPopupListItem(kPopupTextList, kRenameButtonItem, RenameButton);
    if (SlideMarked()) {
      AppendPopupListItem(kPopupTextList, kSetDestinationItem, SetButtonDestination);
    }
  }
  AddNoteWindowPopupItems();
}

void ClickButton() {
  const EventModifiers& modifiers = GetEventModifiers();
  // This test comes first and returns in all phases, so with the modifier held the button is
  // neither pressed nor given a drop.
  if (modifiers.yModifier) {
    if (GetClickPhase() == kMouseDownPhase) DragOrGrowFromContent();
    return;
  }
  if (modifiers.rightButtonModifier) {
    const PixelPoint mouse = LocalMousePoint();
    // The popup opens 8 pixels right of and above the mouse: 100, 50 gives 108, 42.
    ShowClickPopup(mouse.h + kPopupOffset, mouse.v - kPopupOffset, ButtonPopup);
    return;
  }
  switch (GetClickPhase()) {
    case kMouseDownPhase:
      TrackButtonPress();
      break;
    case kCursorPhase:
      SelectCursor(kWorkCursor);
      break;
    case kDragOverPhase:
      // The drop phase repeats this test, so the highlight appears under the same condition that
      // lets a drop through.
      if (ButtonAcceptsDrop()) HiliteCurrentWindowAsDropTarget();
      break;
    case kDropPhase:
      if (ButtonAcceptsDrop()) DropOnButton();
      break;
    default:
      break;
  }
}

}  // namespace korvel
