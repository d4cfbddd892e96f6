/*
 * Supplies the popups of text windows and the content click of notes. The frame popup puts the
 * formula items first, then the lock item, then Evaluate; a right press in a note opens a
 * different list that starts with the same lock item. Builders and item commands both find their
 * window through the current window, so that window must still be current when a chosen item runs.
 */
#include "plots/note_popups.h"

#include "desktop/derived_variable_commands.h"
#include "desktop/result_popup_items.h"
#include "desktop/text_window_clicks.h"
#include "desktop/text_windows.h"
#include "desktop/window_commands.h"
#include "desktop/window_popups.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/popup_menus.h"
#include "platform/shell_state.h"
#include "platform/window_port.h"
#include "plots/frame_popups.h"
#include "store/current_window.h"
#include "store/slot_lists.h"

namespace korvel {

namespace {

constexpr int16_t kPopupTextList = 90;
constexpr int16_t kCloseItem = 7;
constexpr int16_t kThrowAwayItem = 8;
constexpr int16_t kUnlockItem = 49;
constexpr int16_t kLockItem = 50;
constexpr int16_t kLocateIconItem = 51;
constexpr int16_t kFormulaWordsList = 62;
constexpr int16_t kEvaluateItem = 1;
constexpr int32_t kLockedBit = 0;
constexpr int32_t kUnlockForbiddenBit = 2;
constexpr int32_t kNotePopupOffset = 8;

// Flips the bit as it stands when the item runs, so one command serves both Lock and Unlock.
void ToggleLock() {
  const CellId window = GetCurrentWindow();
  if (!IsObjectCell(window)) return;
  SetObjectFlagOf(window, kLockedBit, !TestObjectFlagOf(window, kLockedBit));
}

void ThrowAwayCurrentObject() { ThrowAwayObject(GetCurrentWindow()); }

void BuildTextWindowPopup() {
  AddFormulaPopupItems();
  AddLockPopupItem();
  // Added last, so that leaving it out for a derived variable's formula does not shift the items
  // before it.
  if (GetCurrentWindowKind() != kDerivedFormulaKind) {
    AppendPopupListItem(kFormulaWordsList, kEvaluateItem, CompileExpressionWindow);
  }
}

}  // namespace

void AddFormulaPopupItems() {
  AddUpdatePopupItems();
  const uint16_t kind = GetCurrentWindowKind();
  // Window kinds other than these two get no automatic-update item; their comment items come right
  // after the update items.
  if (kind == kResultFormulaKind || kind == kDerivedFormulaKind) AddAutoUpdatePopupItem();
  AddCommentAndMainViewPopupItems();
}

void AddLockPopupItem() {
  const CellId window = GetCurrentWindow();
  if (!IsObjectCell(window)) return;
  // The forbidding bit is consulted only for a locked window. With flags 0b100 Lock is still
  // offered; with 0b101 there is no item at all, and the window stays locked as far as this popup
  // goes.
  if (!TestObjectFlagOf(window, kLockedBit)) {
    AppendPopupListItem(kPopupTextList, kLockItem, ToggleLock);
  } else if (!TestObjectFlagOf(window, kUnlockForbiddenBit)) {
    AppendPopupListItem(kPopupTextList, kUnlockItem, ToggleLock);
  }
}

void AddNoteWindowPopupItems() {
  AddLockPopupItem();
  AppendPopupListItem(kPopupTextList, kLocateIconItem, LocateIconCommand);
  AppendPopupListItem(kPopupTextList, kCloseItem, CloseCommand);
  AppendPopupListItem(kPopupTextList, kThrowAwayItem, ThrowAwayCurrentObject);
}

void ShowTextWindowPopup() { ShowFramePopup(BuildTextWindowPopup); }

void ClickNoteContent() {
  const EventModifiers& modifiers = GetEventModifiers();
  // The drag modifier is tested first and returns in every phase, so while it is held neither the
  // popup nor the text sees the click.
  if (modifiers.yModifier) {
    if (GetClickPhase() == kMouseDownPhase) DragOrGrowFromContent();
    return;
  }
  if (modifiers.rightButtonModifier) {
    const PixelPoint mouse = LocalMousePoint();
    ShowClickPopup(mouse.h + kNotePopupOffset, mouse.v - kNotePopupOffset,
                   AddNoteWindowPopupItems);
    return;
  }
  // Only a click with neither modifier reaches the text, which then deals with the phases itself.
  ClickTextWindow();
}

}  // namespace korvel
