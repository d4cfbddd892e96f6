/*
 * Builds menu items by setting just the fields each sort needs and leaving the others at
 * MenuItem's defaults; Command does not set the kind, so it relies on the default one.
 */
#pragma once
// Menu items as tests write their menus.

#include <string>
#include <utility>

#include "os/menu.h"

namespace korvel::os {

inline MenuItem Command(MenuCommandId id, std::string text, bool enabled = true) {
  MenuItem item;
  item.id = id;
  item.text = std::move(text);
  item.enabled = enabled;
  return item;
}

inline MenuItem Submenu(MenuHandle menu, std::string text) {
  MenuItem item;
  item.kind = MenuItemKind::Submenu;
  item.submenu = menu;
  item.text = std::move(text);
  return item;
}

inline MenuItem Separator() {
  MenuItem item;
  item.kind = MenuItemKind::Separator;
  return item;
}

}  // namespace korvel::os
