/*
 * Builds and runs the two window popups and carries out their rename and throw-away items. The
 * item routines take no arguments, so the object they work on is held in popupObject, which is set
 * just before the popup runs and put back afterwards. The throw-away work ends by posting a task
 * instead of closing windows itself.
 */
#include "desktop/window_popups.h"

#include "desktop/icon_drops.h"
#include "desktop/slide_show.h"
#include "desktop/window_commands.h"
#include "foundation/task_levels.h"
#include "platform/cursors.h"
#include "platform/popup_menus.h"
#include "platform/port_geometry.h"
#include "platform/shell_dialogs.h"
#include "platform/shell_state.h"
#include "platform/window_closing.h"
#include "store/current_window.h"
#include "store/object_names.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

constexpr int16_t kPopupTextList = 90;
constexpr int16_t kPromptList = 29;
constexpr int16_t kNewWindowNamePrompt = 18;
constexpr TaskLevel kCloseTrashedWindowsLevel = 21;
constexpr int32_t kPopupLeftOfMouse = 8;

// The object of the window the popup was opened for.
CellId popupObject = kNoCell;

void RenameWindow() { RenameWindowObject(popupObject); }

void ToggleOnSlide() { ToggleWindowsOnSlide(); }

void BuildTitlePopup() {
  AppendPopupListItem(kPopupTextList, 232, RenameWindow);
  if (!IsRoleSet(kCurrentSlideRole)) return;
  // An object that already has the slide property gets item 233, one without it gets 234; both run
  // the same toggle.
  const int16_t item = HasProperty(popupObject, kSlideKey) ? 233 : 234;
  AppendPopupListItem(kPopupTextList, item, ToggleOnSlide);
}

void ThrowAwayPopupObject() { ThrowAwayObject(popupObject); }

void BuildCloseBoxPopup() {
  AppendPopupListItem(kPopupTextList, 7, CloseCommand);
  AppendPopupListItem(kPopupTextList, 235, CloseAllWindows);
  AppendPopupListItem(kPopupTextList, 8, ThrowAwayPopupObject);
}

// The builder and the rename and throw-away items read popupObject, so it must be set before
// RunPopupAtPoint. The port origin is subtracted to make the point local: with the mouse at h 200
// and originH 50, the popup opens at 142.
void RunPopupLeftOfMouse(PopupBuilder builder) {
  SelectCursor(kArrowCursor);
  const CellId previous = popupObject;
  popupObject = WindowPopupObject(GetCurrentWindow());
  const PixelPoint mouse = GetInputState().mousePoint;
  const PortGeometry& port = GetPortGeometry();
  RunPopupAtPoint(int32_t{mouse.h} - port.originH - kPopupLeftOfMouse,
                  int32_t{mouse.v} - port.originV, builder);
  // Restoring the earlier value, not kNoCell, keeps an outer popup's object intact if runs nest.
  popupObject = previous;
}

}  // namespace

CellId WindowPopupObject(CellId window) {
  int32_t container = kNoCell;
  // The property may be there yet hold something that is not an object cell; the window then
  // stands for itself.
  if (GetProperty(window, kContainerKey, &container) && IsObjectCell(container)) return container;
  return window;
}

void RunTitlePopup() { RunPopupLeftOfMouse(BuildTitlePopup); }
void RunCloseBoxPopup() { RunPopupLeftOfMouse(BuildCloseBoxPopup); }

void RenameWindowObject(CellId object) {
  CountedString name;
  ObjectNameText(object, &name);
  // The current name is put in first so that the prompt starts from it; the object is renamed only
  // when AskForText reports true.
  if (AskForText(kPromptList, kNewWindowNamePrompt, 0, &name)) NameNewObject(object, name);
}

void ThrowAwayObject(CellId object) {
  CellId trash = kNoCell;
  if (!GetRoleObject(kTrashRole, &trash)) return;
  // The closing task is posted only when the drop succeeded, so a refused drop closes nothing.
  if (DropObjectOnTarget(object, trash)) PostTask(kCloseTrashedWindowsLevel);
}

}  // namespace korvel
