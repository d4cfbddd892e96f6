/*
 * Handles mouse activity on a socket window by phase, and builds the popup that a press opens. The
 * held variable is read from the window's first-argument property and handed to the shared
 * variable popup, which calls the socket's builder while its context is set. Drops go the other
 * way: one selected icon is plugged into the socket.
 */
#include "plots/socket_window.h"

#include "desktop/drop_hilite.h"
#include "desktop/icon_selection.h"
#include "desktop/result_popup_items.h"
#include "desktop/sockets.h"
#include "desktop/window_commands.h"
#include "desktop/window_popups.h"
#include "foundation/counted_strings.h"
#include "foundation/string_lists.h"
#include "platform/cursors.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/popup_menus.h"
#include "platform/shell_state.h"
#include "platform/window_port.h"
#include "plots/variable_popup_items.h"
#include "store/current_window.h"
#include "store/property_keys.h"
#include "store/property_table.h"

namespace korvel {

namespace {

constexpr int16_t kPopupTextList = 90;
constexpr int16_t kRemoveVariableItem = 3;
constexpr int16_t kRenameSocketItem = 4;
constexpr int16_t kSocketItem = 5;
constexpr int16_t kLocateSocketItem = 6;
constexpr int16_t kCloseItem = 7;
constexpr int16_t kThrowAwayItem = 8;
constexpr int32_t kPopupOffset = 8;

void RenameSocket() { RenameWindowObject(GetCurrentWindow()); }

void SelectSocketIcon() { ClickSelectIcon(GetCurrentWindow()); }

}  // namespace

void BuildSocketPopup() {
  const CellId socket = GetCurrentWindow();
  // The items about a variable appear only when the socket holds one, so an empty socket starts
  // with the rename item.
  if (HasProperty(socket, kFirstArgumentKey)) {
    AddLocateVariableItems();
    AppendPopupListItem(kPopupTextList, kRemoveVariableItem, RemoveSocketVariable);
  }
  AppendPopupListItem(kPopupTextList, kRenameSocketItem, RenameSocket);
  // The socket's own select label goes through the same builder as a variable's, so the modifiers
  // change its wording too.
  CountedString word;
  CopyListString(&word, kPopupTextList, kSocketItem);
  CountedString label;
  BuildSelectAsLabel(word, &label);
  AppendPopupItemFlagged(label, SelectSocketIcon);
  if (HasProperty(socket, kShownInFolderKey)) {
    AppendPopupListItem(kPopupTextList, kLocateSocketItem, LocateIconCommand);
    AppendPopupListItem(kPopupTextList, kCloseItem, CloseCommand);
  }
  AppendPopupListItem(kPopupTextList, kThrowAwayItem, ThrowAwaySocket);
}

void ClickSocket() {
  // With this modifier held the other phases do nothing, so neither the popup nor a drop is
  // handled.
  if (GetEventModifiers().yModifier) {
    if (GetClickPhase() == kMouseDownPhase) DragOrGrowFromContent();
    return;
  }
  switch (GetClickPhase()) {
    case kMouseDownPhase: {
      SelectCursor(kArrowCursor);
      const PixelPoint mouse = LocalMousePoint();
      const CellId held = GetPropertyOr(GetCurrentWindow(), kFirstArgumentKey, kNoCell);
      // The popup opens 8 pixels right of and 8 above the mouse: a press at h 100, v 50 gives 108,
      // 42. An empty socket passes kNoCell.
      ShowVariablePopup(held, kFirstArgumentKey, mouse.h + kPopupOffset, mouse.v - kPopupOffset,
                        BuildSocketPopup);
      break;
    }
    case kCursorPhase:
      SelectCursor(kWorkCursor);
      break;
    case kDragOverPhase:
      HiliteCurrentWindowAsDropTarget();
      break;
    case kDropPhase: {
      CellId icon = kNoCell;
      // The drop is marked taken only inside this branch; without a single selected icon it stays
      // unclaimed.
      if (RequireSingleSelectedIcon(&icon)) {
        PlugIntoSocket(icon);
        MarkDropTaken();
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace korvel
