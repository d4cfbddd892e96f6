/*
 * Carries out the popup items of the current window. Each command looks up the window's object or
 * state when it is called and returns without effect when it finds nothing usable. The Show
 * commands open no window here; they only pass an object to the update hook.
 */
#include "desktop/result_popup_items.h"

#include "desktop/companion_icons.h"
#include "desktop/desktop_roles.h"
#include "desktop/icon_selection.h"
#include "desktop/text_windows.h"
#include "store/current_window.h"
#include "store/object_accessors.h"
#include "store/object_events.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/window_update.h"

namespace korvel {

namespace {

constexpr PropertyKey kCommentsKey = -29;

}  // namespace

void ShowNumbersCommand() {
  CellId icon = kNoCell;
  if (GetCompanionVariable(GetCurrentWindow(), &icon)) ObjectNeedsUpdateHook().Tell(icon);
}

void ShowEquationCommand() {
  const CellId object = GetCurrentWindow();
  if (IsObjectCell(object)) ObjectNeedsUpdateHook().Tell(object);
}

void ShowCommentsCommand() {
  const CellId object = ContainerOrSelf(GetCurrentWindow());
  if (!IsObjectCell(object)) return;
  int32_t comments = kNoCell;
  // A property that is present but holds no object cell counts as missing, so a scratch pad is
  // made rather than a bad id passed on.
  if (!GetProperty(object, kCommentsKey, &comments) || !IsObjectCell(comments)) {
    if (!MakeCommentsScratchPad(object, &comments)) return;
  }
  ObjectNeedsUpdateHook().Tell(comments);
}

void MakeMainViewCommand() {
  const CellId object = GetCurrentWindow();
  if (IsObjectCell(object)) SetMainView(ContainerOrSelf(object), object);
}

void LocateIconCommand() {
  const CellId object = GetCurrentWindow();
  if (IsObjectCell(object)) SelectOnlyIcon(object);
}

void ToggleAutomaticUpdateCommand() {
  const std::span<uint8_t> block = GetCurrentWindowState();
  if (block.size() <= static_cast<size_t>(kAutomaticUpdateOffset)) return;
  // A nonzero byte counts as on: 0 becomes 1, while 1 or 2 becomes 0.
  const bool on = block[kAutomaticUpdateOffset] == 0;
  block[kAutomaticUpdateOffset] = on ? 1 : 0;
  RefreshTitleMark();
  if (on && GetWindowUpdateState() == kWindowInputsChanged) {
    RequestWindowUpdate();
  }
}

}  // namespace korvel
