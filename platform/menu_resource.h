#pragma once
// Menu resource 1, the main window's menu bar: its menus, where each submenu stands, and the
// items, which are the command table's in id order.

#include <cstdint>
#include <span>

#include "os/menu.h"

namespace korvel {

struct MenuTitle {
  int16_t menu;
  const char* title;  // Mac Roman, "&" before the mnemonic
};

// A submenu takes the place of an item number its parent does not use.
struct SubmenuSlot {
  int16_t menu;
  int16_t item;
  int16_t submenu;
};

// An item whose id is not its menu's own.
struct PlaceholderItem {
  int16_t menu;
  int16_t item;
  uint16_t id;
  const char* text;
};

std::span<const int16_t> MenuBarMenus();
std::span<const MenuTitle> MenuTitles();
std::span<const SubmenuSlot> SubmenuSlots();
std::span<const PlaceholderItem> PlaceholderItems();

// The bar as the model of os/menu.h. Each menu lists its entries by item number: commands,
// submenus and placeholders at theirs, one separator for each run of unused numbers between
// two entries, nothing for unused numbers before the first or after the last.
os::MenuBar BuildMenuResource();

}  // namespace korvel
