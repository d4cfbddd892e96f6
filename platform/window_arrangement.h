#pragma once
// Tile Windows and Stack Windows: the plot windows on the desktop laid out as a grid or a
// cascade over the icon area; one to three variable windows get a column of their own at
// the left, 100 pixels wide. Every other window stays where it is.

#include <cstdint>
#include <span>

#include "foundation/pixel_geometry.h"
#include "store/cell_space.h"

namespace korvel {

// Kinds 19, 22, 23, 24, 26, 27 and 29.
bool IsArrangedKind(CellId object);

// The command routine: 1 tiles, 0 stacks.
void TileOrStackWindows(int32_t tile);
void TileWindowsCommand();
void StackWindowsCommand();

// The objects' windows, front-most first, arranged over the area. Each stops at a pending
// error or cancel (Escape), leaving the windows not yet reached where they were.
void ArrangeWindows(const PixelRect& area, std::span<const CellId> objects, int32_t tile);
// The cells of a grid whose shape follows the area's; a window per cell, front-most first,
// starting over at the top left when the cells run out.
void TileWindows(const PixelRect& area, std::span<const CellId> objects);
// From the backmost window to the front-most, each 20 pixels further down and right and as
// much smaller. A window whose title left the main window is then flagged for the placement
// check, which brings it back within reach.
void StackWindows(const PixelRect& area, std::span<const CellId> objects);

// The columns and rows TileWindows uses for the count over the area.
struct TileShape {
  int32_t columns = 1;
  int32_t rows = 1;
};
TileShape TileShapeFor(const PixelRect& area, int32_t count);

}  // namespace korvel
