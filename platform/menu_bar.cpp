/*
 * Changes the installed menu bar by command id. Item calls combine their item with the current
 * menu number, so SetCurrentMenuNumber has to come first; the Windows submenu is instead reached
 * by its position in the bar and looked up afresh on each call. Refilling that submenu means
 * ClearWindowsMenu, then one AppendWindowMenuEntry per window.
 */
#include "platform/menu_bar.h"

#include "foundation/error_state.h"
#include "foundation/string_lists.h"
#include "foundation/text_encoding.h"
#include "os/menu.h"
#include "platform/command_table.h"
#include "platform/menu_resource.h"

namespace korvel {

namespace {

MenuBarState state;

constexpr int kSpecialMenuPosition = 3;
constexpr int kWindowsSubmenuPosition = 0;

// Menu 51, item 2 gives 51 * 32 + 2 = 1634.
os::MenuCommandId CommandOf(int16_t item) {
  return static_cast<os::MenuCommandId>(state.currentMenuNumber * 32 + item);
}

os::MenuHandle WindowsSubmenu() {
  return os::SubmenuAt(os::BarMenu(kSpecialMenuPosition), kWindowsSubmenuPosition);
}

}  // namespace

const MenuBarState& GetMenuBarState() { return state; }

void ResetMenuBarState() {
  state = MenuBarState{};
  os::ClearMenuBar();
}

void InstallMenuBar() { os::SetMenuBar(BuildMenuResource()); }

void SetCurrentMenuNumber(int16_t menu) { state.currentMenuNumber = menu; }

void EnableMenuCommand(int16_t item, bool flag) { os::EnableMenuItem(CommandOf(item), flag); }

void CheckMenuCommand(bool flag, int16_t item) { os::CheckMenuItem(CommandOf(item), flag); }

void EnableMenuRange(int16_t first, int16_t last, bool flag) {
  for (int16_t item = first; item <= last; ++item) EnableMenuCommand(item, flag);
}

void RenameMenuCommand(int16_t item, int16_t list, int16_t listItem) {
  CountedString text;
  CopyListString(&text, list, listItem);
  std::string label = CountedToUtf8(text);
  // The shortcut still works, so its text stays beside the new name.
  if (const os::MenuItem* current = os::FindMenuItem(CommandOf(item))) {
    // The shortcut follows a tab, so "Show\tCtrl+K" renamed to "Hide" becomes "Hide\tCtrl+K".
    size_t tab = current->text.find('\t');
    if (tab != std::string::npos) label.append(current->text, tab);
  }
  if (!os::SetMenuItemText(CommandOf(item), label)) PostLastSystemError();
}

void RenameMenuCommandByFlag(int16_t item, int16_t list, int16_t ifTrue, int16_t ifFalse,
                             bool flag) {
  RenameMenuCommand(item, list, flag ? ifTrue : ifFalse);
}

void ClearWindowsMenu() {
  os::MenuHandle menu = WindowsSubmenu();
  // Deleting from the end keeps the remaining positions valid; an empty menu or a negative count
  // skips the loop.
  for (int position = os::MenuItemCount(menu) - 1; position >= 0; --position) {
    if (!os::DeleteMenuItemAt(menu, position)) PostLastSystemError();
  }
}

bool AppendWindowMenuEntry(const CountedString& text) {
  os::MenuHandle menu = WindowsSubmenu();
  int count = os::MenuItemCount(menu);
  if (count < 0 || count >= kMaxWindowsMenuEntries) return false;
  // Ids run from 1633 for the first entry to 1663 for the 31st; one more would be 1664, which is
  // item 0 of menu 52.
  auto id = static_cast<os::MenuCommandId>(count + kWindowsMenu * 32 + 1);
  if (!os::AppendMenuCommand(menu, id, CountedToUtf8(text))) {
    PostLastSystemError();
    return false;
  }
  return true;
}

}  // namespace korvel
