/*
 * Assembles the popups of window frames from small groups of items and runs them. A click routine
 * hands a builder to ShowFramePopup, which passes it to ShowClickPopup; that acts on the click
 * phase and lets the popup run only on the mouse-down. The builders take no arguments: they read
 * the current window, so the right window must be entered before a click is handled. The order in
 * which a builder calls the groups is the order of the items.
 */
#include "plots/frame_popups.h"

#include <span>

#include "desktop/icon_selection.h"
#include "desktop/layout_edit_commands.h"
#include "desktop/layout_windows.h"
#include "desktop/result_popup_items.h"
#include "lang/result_variables.h"
#include "platform/cursors.h"
#include "platform/mouse_down_dispatch.h"
#include "plots/redo_in_new_window.h"
#include "store/current_window.h"
#include "store/object_accessors.h"
#include "store/property_table.h"
#include "store/window_update.h"

namespace korvel {

namespace {

constexpr int16_t kWindowPopupList = 2;
constexpr int16_t kShowCommentsItem = 4;
constexpr int16_t kMakeCommentsItem = 5;
constexpr int16_t kMakeMainViewItem = 6;
constexpr int16_t kLockLayoutItem = 33;
constexpr int16_t kUnlockLayoutItem = 34;
constexpr int16_t kUpdateTextList = 47;
constexpr int16_t kUpdateThisWindowItem = 17;
constexpr int16_t kRedoInNewWindowItem = 18;
constexpr int16_t kTurnOffAutomaticItem = 20;
constexpr int16_t kTurnOnAutomaticItem = 21;
constexpr int16_t kPopupPart = -8;
constexpr PropertyKey kCommentsKey = -29;

// A state block too short to hold the flag byte counts as off, which also keeps the index within
// the block.
bool AutomaticUpdateOn() {
  const std::span<uint8_t> block = GetCurrentWindowState();
  return block.size() > static_cast<size_t>(kAutomaticUpdateOffset) &&
         block[kAutomaticUpdateOffset] != 0;
}

void BuildVariableWindowPopup() {
  AddUpdatePopupItems();
  // An edited variable skips this group, so its comment items follow the update items directly.
  if (IsCompanionVariable(GetCurrentWindow())) AddAutoUpdatePopupItem();
  AddCommentAndMainViewPopupItems();
}

void BuildLayoutFramePopup() {
  AddCommentAndMainViewPopupItems();
  LayoutState state;
  // A layout that cannot be read counts as unlocked, so the popup then offers Lock. Both items run
  // the same toggle; only the text differs.
  const bool locked = ReadCurrentLayout(&state) && state.locked != 0;
  AppendPopupListItem(kWindowPopupList, locked ? kUnlockLayoutItem : kLockLayoutItem,
                      ToggleLayoutLock);
}

}  // namespace

// One routine serves every phase of a click, so callers may call it without testing the phase
// themselves.
void ShowClickPopup(int32_t h, int32_t v, PopupBuilder builder) {
  switch (GetClickPhase()) {
    case kMouseDownPhase:
      SelectCursor(kArrowCursor);
      RunPopupAtPoint(h, v, builder);
      return;
    case kCursorPhase:
      SetCursorForPart(kPopupPart);
      return;
    default:
      return;
  }
}

void ShowFramePopup(PopupBuilder builder) { ShowClickPopup(-1, -1, builder); }

void AddUpdatePopupItems() {
  // These two items come and go with the update state, so later items shift: the automatic-update
  // item of a numbers view is item 1 while the window is up to date and item 3 otherwise.
  if (GetWindowUpdateState() == kWindowUpToDate) return;
  AppendPopupListItem(kUpdateTextList, kUpdateThisWindowItem, RequestWindowUpdate);
  AppendPopupListItem(kUpdateTextList, kRedoInNewWindowItem, DuplicateCommand);
}

void AddAutoUpdatePopupItem() {
  AppendPopupListItem(kUpdateTextList,
                      AutomaticUpdateOn() ? kTurnOffAutomaticItem : kTurnOnAutomaticItem,
                      ToggleAutomaticUpdateCommand);
}

void AddCommentAndMainViewPopupItems() {
  const CellId window = GetCurrentWindow();
  const CellId container = ContainerOrSelf(window);
  int32_t comments = kNoCell;
  // A property that is missing and one whose cell is no longer an object are treated alike: both
  // offer to make comments. When the comments are this very window, neither branch adds an item.
  if (!GetProperty(container, kCommentsKey, &comments) || !IsObjectCell(comments)) {
    AppendPopupListItem(kWindowPopupList, kMakeCommentsItem, ShowCommentsCommand);
  } else if (comments != window) {
    AppendPopupListItem(kWindowPopupList, kShowCommentsItem, ShowCommentsCommand);
  }
  CellId icon = kNoCell;
  if (!GetIconOfView(window, &icon)) {
    AppendPopupListItem(kWindowPopupList, kMakeMainViewItem, MakeMainViewCommand);
  }
}

void VariableWindowFrameClick() { ShowFramePopup(BuildVariableWindowPopup); }

void ShowLayoutPopup() { ShowFramePopup(BuildLayoutFramePopup); }

}  // namespace korvel
