/*
 * Builds the popups of two small windows and sorts the picture window's clicks by modifier first
 * and phase second. The picture popup is passed as a builder function, so its items are chosen
 * from the lock and the library name when the builder runs.
 */
#include "plots/small_window_popups.h"

#include <span>
#include <string_view>

#include "desktop/drop_hilite.h"
#include "desktop/picture_windows.h"
#include "foundation/counted_strings.h"
#include "platform/cursors.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/popup_menus.h"
#include "platform/shell_state.h"
#include "platform/window_port.h"
#include "plots/frame_popups.h"
#include "plots/note_popups.h"

namespace korvel {

namespace {

constexpr int16_t kPopupTextList = 90;
constexpr int16_t kPasteItem = 70;
constexpr int32_t kPopupOffset = 8;

CountedString Text(std::string_view text) {
  CountedString out;
  CountedFromBytes(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), &out);
  return out;
}

}  // namespace

void CorkboardFrameClick() { ShowFramePopup(AddLockPopupItem); }

void BuildPicturePopup() {
  // A locked window gets the note items alone.
  if (!IsCurrentWindowLocked()) {
    AppendPopupListItem(kPopupTextList, kPasteItem, PastePicture);
    CountedString name;
    if (GetLibraryName(&name)) {
      AppendPopupItemFlagged(Text("Change Lib"), ChooseLibraryPicture);
      AppendPopupItemFlagged(Text("Refresh"), RefreshPicture);
    } else {
      AppendPopupItemFlagged(Text("Choose Lib"), ChooseLibraryPicture);
    }
  }
  AddNoteWindowPopupItems();
}

void ClickPictureWindow() {
  const EventModifiers& modifiers = GetEventModifiers();
  const int32_t phase = GetClickPhase();
  // Control is tested first, so it wins over the right button and also swallows the cursor and
  // drag-over phases.
  if (modifiers.yModifier) {
    if (phase == kMouseDownPhase) DragOrGrowFromContent();
    return;
  }
  if (modifiers.rightButtonModifier) {
    if (phase != kMouseDownPhase) return;
    const PixelPoint mouse = LocalMousePoint();
    // The popup opens right of and above the mouse: a click at h 100, v 50 gives 108, 42.
    ShowClickPopup(mouse.h + kPopupOffset, mouse.v - kPopupOffset, BuildPicturePopup);
    return;
  }
  if (phase == kCursorPhase) {
    SelectCursor(kArrowCursor);
  } else if (phase == kDragOverPhase && !IsCurrentWindowLocked()) {
    HiliteCurrentWindowAsDropTarget();
  }
}

}  // namespace korvel
