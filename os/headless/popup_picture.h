#pragma once
// What the headless backend shows of an open popup: its menu and each submenu the script
// goes into, in a plain look of our own. A white panel in a black frame with a shadow below
// and to the right; rows of one height, so that the placement's item lies under its point;
// command texts in the menu font, grey when disabled; a grey rule for a separator; a tick
// before a checked item and an arrow after a submenu's title; the item the script chooses at
// each level inverted. A panel that would leave the surface moves back onto it.

#include <span>

#include "os/menu.h"
#include "os/surface.h"

namespace korvel::os {

inline constexpr int32_t kPopupRowHeight = 17;

// The panel of a menu of the popup with its top left at (left, top).
RegionRect PopupPanelRect(const Menu& menu, int32_t left, int32_t top, const MenuFont& font);

// Draws the popup and the submenus on the script's path (item numbers from 1, one a level).
void DrawOpenPopup(Surface& surface, const PopupMenu& popup, const PopupPlacement& placement,
                   std::span<const int> path, const MenuFont& font);

}  // namespace korvel::os
