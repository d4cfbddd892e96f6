/*
 * Supplies the popup items that act on one variable, shared by the windows that show variables.
 * The popup's choices take no arguments, so they find their variable, list and window in one
 * file-level context. ShowVariablePopup fills that context around the popup call, and the item
 * builders and choices read it, so they do useful work only inside that call.
 */
#include "plots/variable_popup_items.h"

#include "desktop/desktop_roles.h"
#include "desktop/icon_selection.h"
#include "desktop/window_argument_slots.h"
#include "foundation/string_lists.h"
#include "platform/shell_state.h"
#include "plots/frame_popups.h"
#include "store/current_window.h"
#include "store/id_lists.h"
#include "store/object_names.h"

namespace korvel {

namespace {

constexpr int16_t kSelectWordsList = 61;
constexpr int16_t kUnselectItem = 4;
constexpr int16_t kSelectItem = 5;
constexpr int16_t kAsXItem = 6;
constexpr int16_t kAsYItem = 7;
constexpr int16_t kLocateList = 47;
constexpr int16_t kLocateItem = 1;

VariablePopupContext context;

void SelectContextVariable() {
  if (IsObjectCell(context.variable)) ClickSelectIcon(context.variable);
}

void LocateContextVariable() {
  if (IsObjectCell(context.variable)) SelectOnlyIcon(context.variable);
}

}  // namespace

const VariablePopupContext& GetVariablePopupContext() { return context; }
void ResetVariablePopupContext() { context = VariablePopupContext{}; }

void ShowVariablePopup(CellId variable, PropertyKey listKey, int32_t h, int32_t v,
                       PopupBuilder builder) {
  const VariablePopupContext saved = context;
  // The window is recorded as well as the list, so that a choice can return to it whatever window
  // is current by then.
  context = VariablePopupContext{variable, listKey, GetCurrentWindow()};
  ShowClickPopup(h, v, builder);
  context = saved;
}

void BuildSelectAsLabel(const CountedString& name, CountedString* out) {
  const EventModifiers& modifiers = GetEventModifiers();
  const bool both = modifiers.xModifier && modifiers.yModifier;
  CopyListString(out, kSelectWordsList, both ? kUnselectItem : kSelectItem);
  AppendCountedString(out, name);
  // With both modifiers the label ends after the name, as unselecting takes no axis role.
  if (both) return;
  CountedString role;
  if (modifiers.yModifier) {
    CopyListString(&role, kSelectWordsList, kAsYItem);
    AppendCountedString(out, role);
  } else if (modifiers.xModifier) {
    CopyListString(&role, kSelectWordsList, kAsXItem);
    AppendCountedString(out, role);
  }
}

void AddLocateVariableItems() {
  if (!IsObjectCell(context.variable)) return;
  CountedString name;
  GetDisplayName(context.variable, &name);
  CountedString label;
  BuildSelectAsLabel(name, &label);
  AppendPopupItemFlagged(label, SelectContextVariable);
  CountedString locate;
  CopyListString(&locate, kLocateList, kLocateItem);
  AppendCountedString(&locate, name);
  AppendPopupItemFlagged(locate, LocateContextVariable);
}

void RemoveVariableFromWindow() {
  // A zero list key means that no list came with the popup, so there is nothing to remove from.
  if (!IsObjectCell(context.window) || context.listKey == 0) return;
  int32_t index = -1;
  // The position is looked up when the choice runs, not when the popup opens, and a variable no
  // longer in the list ends the command.
  if (!FindIdInProperty(context.window, context.listKey, context.variable, &index)) return;
  SavedWindowState saved;
  // RemoveListElement takes only an index and a key, so the popup window's port has to be entered
  // first.
  EnterWindowPort(context.window);
  RemoveListElement(index, context.listKey);
}

}  // namespace korvel
