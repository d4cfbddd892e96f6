/*
 * Paints an open popup by walking the script's path from menu 0. Each level sizes a panel by its
 * widest text, shifts it onto the surface, paints shadow, frame, paper and rows, and goes deeper
 * only if the chosen item is an enabled submenu. The next panel is placed from the shifted one, so
 * a move at one level carries on to the next. Rectangles are half-open: right and bottom lie just
 * outside.
 */
#include "os/headless/popup_picture.h"

#include <algorithm>

namespace korvel::os {

namespace {

constexpr uint32_t kPaper = 0xFFFFFF;
constexpr uint32_t kInk = 0x000000;
constexpr int32_t kTextLeft = 16;   // room for a tick
constexpr int32_t kTextRight = 16;  // room for a submenu's arrow
constexpr int32_t kBaselineInRow = 12;
constexpr int32_t kMinimumTextWidth = 32;

int32_t TextWidth(const MenuItem& item, const MenuFont& font) {
  if (item.kind == MenuItemKind::Separator || font.measure == nullptr) return 0;
  return std::max(font.measure(item.text), 0);
}

bool Highlightable(const MenuItem& item) {
  return item.kind != MenuItemKind::Separator && item.enabled;
}

// The XOR turns white paper black and black ink white. The loop bounds are clipped to the surface,
// since a row can reach past it when the panel is larger.
void InvertRows(Surface& surface, const RegionRect& rect) {
  for (int32_t v = std::max(rect.top, 0); v < std::min(rect.bottom, surface.height); ++v) {
    for (int32_t h = std::max(rect.left, 0); h < std::min(rect.right, surface.width); ++h) {
      SetSurfacePixel(surface, h, v, SurfacePixel(surface, h, v) ^ 0xFFFFFF);
    }
  }
}

// Two strokes, down and then up to the right: from h = 0, v = 0 they run (0, 0) to (2, 2) and (2,
// 1) to (6, -3).
void DrawTick(Surface& surface, int32_t h, int32_t v, uint32_t rgb) {
  for (int32_t i = 0; i < 3; ++i) SetSurfacePixel(surface, h + i, v + i, rgb);
  for (int32_t i = 0; i < 5; ++i) SetSurfacePixel(surface, h + 2 + i, v + 2 - i - 1, rgb);
}

// A triangle pointing right, 4 wide and 7 high, its middle row at v.
void DrawArrow(Surface& surface, int32_t h, int32_t v, uint32_t rgb) {
  for (int32_t x = 0; x < 4; ++x) {
    // Column x covers rows x - 3 to 3 - x: 7 pixels at x = 0, a single one at x = 3.
    for (int32_t y = x - 3; y <= 3 - x; ++y) SetSurfacePixel(surface, h + x, v + y, rgb);
  }
}

void DrawRow(Surface& surface, const MenuItem& item, const RegionRect& row, bool highlighted,
             const MenuFont& font) {
  if (item.kind == MenuItemKind::Separator) {
    FillSurfaceRect(surface, row.top + kPopupRowHeight / 2, row.left + 1,
                    row.top + kPopupRowHeight / 2 + 1, row.right - 1, kStockGrey);
    return;
  }
  const uint32_t ink = item.enabled ? kInk : kStockGrey;
  if (item.checked) DrawTick(surface, row.left + 4, row.top + 9, ink);
  if (font.draw != nullptr) {
    font.draw(surface, item.text, row.left + kTextLeft, row.top + kBaselineInRow, ink);
  }
  if (item.kind == MenuItemKind::Submenu) {
    DrawArrow(surface, row.right - 10, row.top + kPopupRowHeight / 2, ink);
  }
  // Inverting comes last, so that the tick, text and arrow change together with the paper.
  if (highlighted) InvertRows(surface, row);
}

// The panel moved onto the surface where it fits, its shadow included.
RegionRect OntoSurface(RegionRect panel, const Surface& surface) {
  // The extra 1 is the shadow. On a surface 160 wide, a panel from 100 to 166 gives dh = 160 - 167
  // = -7 and moves to 93. The clamp to 0 is applied afterwards, so a panel too large for the
  // surface keeps its top left corner in view.
  const int32_t dh = std::min(0, surface.width - (panel.right + 1));
  const int32_t dv = std::min(0, surface.height - (panel.bottom + 1));
  const int32_t h = std::max(panel.left + dh, 0) - panel.left;
  const int32_t v = std::max(panel.top + dv, 0) - panel.top;
  return RegionRect{panel.top + v, panel.left + h, panel.bottom + v, panel.right + h};
}

}  // namespace

RegionRect PopupPanelRect(const Menu& menu, int32_t left, int32_t top, const MenuFont& font) {
  int32_t text = kMinimumTextWidth;
  for (const MenuItem& item : menu.items) text = std::max(text, TextWidth(item, font));
  const auto rows = static_cast<int32_t>(menu.items.size());
  return RegionRect{top, left, top + 2 + rows * kPopupRowHeight,
                    left + 2 + kTextLeft + text + kTextRight};
}

void DrawOpenPopup(Surface& surface, const PopupMenu& popup, const PopupPlacement& placement,
                   std::span<const int> path, const MenuFont& font) {
  size_t menu = 0;
  int32_t left = placement.h;
  int32_t top = placement.v;
  // One panel a level; a path is finite, so a submenu naming its own menu ends too.
  for (size_t level = 0; menu < popup.menus.size(); ++level) {
    const std::vector<MenuItem>& items = popup.menus[menu].items;
    const RegionRect panel =
        OntoSurface(PopupPanelRect(popup.menus[menu], left, top, font), surface);
    FillSurfaceRect(surface, panel.top + 1, panel.right, panel.bottom + 1, panel.right + 1, kInk);
    FillSurfaceRect(surface, panel.bottom, panel.left + 1, panel.bottom + 1, panel.right + 1,
                    kInk);
    FillSurfaceRect(surface, panel.top, panel.left, panel.bottom, panel.right, kInk);
    FillSurfaceRect(surface, panel.top + 1, panel.left + 1, panel.bottom - 1, panel.right - 1,
                    kPaper);
    // A level beyond the path's end counts as 0, which matches no row and ends the walk below.
    const int chosen = level < path.size() ? path[level] : 0;
    for (size_t i = 0; i < items.size(); ++i) {
      const int32_t rowTop = panel.top + 1 + static_cast<int32_t>(i) * kPopupRowHeight;
      const RegionRect row{rowTop, panel.left + 1, rowTop + kPopupRowHeight, panel.right - 1};
      DrawRow(surface, items[i], row, chosen == static_cast<int>(i) + 1 && Highlightable(items[i]),
              font);
    }
    if (chosen < 1 || static_cast<size_t>(chosen) > items.size()) return;
    const MenuItem& item = items[static_cast<size_t>(chosen) - 1];
    if (item.kind != MenuItemKind::Submenu || !item.enabled || item.submenu < 0) return;
    menu = static_cast<size_t>(item.submenu);
    left = panel.right - 1;
    // The submenu's left frame lies over this panel's right one. Its top is one pixel above the
    // chosen row, so that below its own frame the first row is level with the title.
    top = panel.top + (chosen - 1) * kPopupRowHeight;
  }
}

}  // namespace korvel::os
