#pragma once
// The three grids a new window without a saved place is given a cell of: large (250 by 200)
// and small (100 by 150) over the desktop's icon area, and the strip (150 by 30) over the
// placement area. A cell is free when no window of the current window's container fills it
// exactly; when none is free, the cell whose front-most occupant lies furthest back is
// taken again.

#include <cstdint>

#include "foundation/pixel_geometry.h"

namespace korvel {

struct PlacementGrid {
  PixelRect area{};
  int16_t columns = 1;
  int16_t rows = 1;
  int16_t marginH = 1;
  int16_t marginV = 1;
  // Never below 1, so that an area of no width still has one cell of a pixel.
  int16_t cellWidth = 1;
  int16_t cellHeight = 1;
  int16_t nominalWidth = 0;
  int16_t nominalHeight = 0;
  int32_t cellCount = 1;
  int16_t column = 0;
  int16_t row = 0;
  int32_t chosenCell = 0;
};

PlacementGrid MakeLargeGrid(const PixelRect& area);
PlacementGrid MakeSmallGrid(const PixelRect& area);
PlacementGrid MakeStripGrid(const PixelRect& area);

// The frame rect of the cell: a one-pixel gap to the next cell on the right and below.
PixelRect GridCellRect(const PlacementGrid& grid, int32_t column, int32_t row);
// The cell whose exact occupant nearest the front lies furthest back (an empty cell first),
// over the windows of the current window's container; windows waiting for their default
// place do not count. Sets the grid's chosen cell, column and row; cell 0 when the cells'
// words cannot be made.
void ChooseGridCell(PlacementGrid* grid);

// The chosen cell of the grid, as the current window's content rect.
void PlaceInLargeGrid(PixelRect* out);
void PlaceInSmallGrid(PixelRect* out);
void PlaceInStripGrid(PixelRect* out);

}  // namespace korvel
