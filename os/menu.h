#pragma once
// The menu bar: a model of menus and items that the program builds and changes and the
// backend shows. Texts are UTF-8 written as the program's menus always were: "&" before the
// mnemonic letter, "&&" for a literal "&", and a tab before the text of the item's shortcut.
// The backend never changes the model; the user's choice of an enabled command reaches the
// program as a Command event with the item's id.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/surface.h"

namespace korvel::os {

using MenuCommandId = uint16_t;
// A menu's place in MenuBar::menus.
using MenuHandle = int32_t;
inline constexpr MenuHandle kNoMenu = -1;

enum class MenuItemKind : uint8_t { Command, Separator, Submenu };

struct MenuItem {
  MenuItemKind kind = MenuItemKind::Command;
  MenuCommandId id = 0;  // commands only
  std::string text;      // commands and submenus
  bool enabled = true;
  bool checked = false;
  MenuHandle submenu = kNoMenu;  // submenus only
  friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

struct Menu {
  std::vector<MenuItem> items;
  friend bool operator==(const Menu&, const Menu&) = default;
};

struct MenuBarEntry {
  std::string title;
  MenuHandle menu = kNoMenu;
  friend bool operator==(const MenuBarEntry&, const MenuBarEntry&) = default;
};

// The menus of the bar, left to right, and every menu the bar and its submenus name.
struct MenuBar {
  std::vector<MenuBarEntry> bar;
  std::vector<Menu> menus;
  friend bool operator==(const MenuBar&, const MenuBar&) = default;
};

// Replaces the bar and shows it. A submenu item naming no menu, or a menu reached twice, is
// taken out of the copy kept, so every walk over the model ends.
void SetMenuBar(MenuBar bar);
const MenuBar& CurrentMenuBar();
// No bar, no opening handler, no menu font, nothing shown (the program's module reset).
void ClearMenuBar();

// The item with the command id: the first one met walking the bar's menus left to right,
// each menu's items in order and each submenu where it stands. The changes answer false,
// with errno ENOENT, when no item has the id.
const MenuItem* FindMenuItem(MenuCommandId id);
bool EnableMenuItem(MenuCommandId id, bool enabled);
bool CheckMenuItem(MenuCommandId id, bool checked);
bool SetMenuItemText(MenuCommandId id, const std::string& text);

// Menus by place: kNoMenu when there is none there.
MenuHandle BarMenu(int position);
MenuHandle SubmenuAt(MenuHandle menu, int position);
// -1 for no menu.
int MenuItemCount(MenuHandle menu);
// False, with errno EINVAL, for a place that holds no item.
bool DeleteMenuItemAt(MenuHandle menu, int position);
bool AppendMenuCommand(MenuHandle menu, MenuCommandId id, const std::string& text);

// Hands the model to the backend when it changed since it was last shown.
void PresentMenuBarIfChanged();

// The program's routine for a menu about to open. A backend calls MenuAboutToOpen before a
// menu of the bar shows, and shows it only after it returns: the routine brings the model
// up to date, and the bar is then shown as it left it.
using MenuOpeningHandler = void (*)();
void SetMenuOpeningHandler(MenuOpeningHandler handler);
void MenuAboutToOpen();

// A menu text as a toolkit with underscore mnemonics shows it: "&x" becomes "_x", "&&"
// becomes "&" and "_" is doubled, in the part before the first tab; the rest is the
// shortcut's text.
struct MenuLabel {
  std::string mnemonicLabel;
  std::string shortcutLabel;
  friend bool operator==(const MenuLabel&, const MenuLabel&) = default;
};
MenuLabel SplitMenuText(std::string_view text);

// The font of the menus a backend draws itself (the headless one draws its open popups), the
// program's own: the width of a text, and the text drawn in a colour with its baseline at v
// and the pen starting at h, clipped to the surface. A backend draws no texts without one.
struct MenuFont {
  int32_t (*measure)(std::string_view text) = nullptr;
  void (*draw)(Surface& surface, std::string_view text, int32_t h, int32_t v,
               uint32_t rgb) = nullptr;
};
void SetMenuFont(MenuFont font);
const MenuFont& CurrentMenuFont();

// A popup menu: menus[0] is the top level and a submenu item names its menu by its place in
// menus. Its texts are shown as they stand: "&", "_" and tabs are plain characters.
struct PopupMenu {
  std::vector<Menu> menus;
  friend bool operator==(const PopupMenu&, const PopupMenu&) = default;
};

// Where a popup opens, in the main window's client coordinates: the point, and the item
// (1-based) that is to lie under it; and whether the right button tracks it.
struct PopupPlacement {
  int32_t h = 0;
  int32_t v = 0;
  int32_t itemUnderPoint = 1;
  bool rightButton = false;
  friend bool operator==(const PopupPlacement&, const PopupPlacement&) = default;
};

// Shows the popup modally, paint and activation still reaching the program, and answers the
// id of the command item chosen, or 0 when the user chose nothing (Escape, a click outside).
// Nullopt, with errno set, when it could not be shown.
std::optional<MenuCommandId> TrackPopupMenu(const PopupMenu& popup,
                                            const PopupPlacement& placement);

}  // namespace korvel::os
