#pragma once
// The main window's menu bar as the program changes it: menu resource 1 installed, and its
// items addressed by command within the current menu, id = CurrentMenuNumber * 32 + item.

#include <cstdint>

#include "foundation/counted_strings.h"

namespace korvel {

struct MenuBarState {
  int16_t currentMenuNumber = 0;
};

const MenuBarState& GetMenuBarState();
// No bar, and nothing to call before a menu opens.
void ResetMenuBarState();

// Resource 1 as the bar; menu openings then reach the window procedure.
void InstallMenuBar();

void SetCurrentMenuNumber(int16_t menu);
// Items that the bar lacks are passed over: a submenu's place has no command.
void EnableMenuCommand(int16_t item, bool flag);
void CheckMenuCommand(bool flag, int16_t item);
void EnableMenuRange(int16_t first, int16_t last, bool flag);
// The list item's text, the id and the shortcut's text kept; a failure posts the last system
// error.
void RenameMenuCommand(int16_t item, int16_t list, int16_t listItem);
void RenameMenuCommandByFlag(int16_t item, int16_t list, int16_t ifTrue, int16_t ifFalse,
                             bool flag);

// The Windows submenu: emptied, then one entry per window. An entry's id is the next item of
// menu 51; the submenu takes at most 31, the items a command id has room for.
inline constexpr int kMaxWindowsMenuEntries = 31;
void ClearWindowsMenu();
// False when the submenu is full or the entry could not be appended (the last system error
// is then posted).
bool AppendWindowMenuEntry(const CountedString& text);

}  // namespace korvel
