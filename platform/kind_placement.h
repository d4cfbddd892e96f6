#pragma once
// Per window kind: where a new window goes, how small and large it may be, and what it
// zooms to. Each reads the current window's kind. The grids, the folders' and analyses'
// own placements and zooms, and the plots' page-bound maximum come with their issues: until
// then those kinds take the fixed rect and the plain limits.

#include <cstdint>

#include "foundation/pixel_geometry.h"

namespace korvel {

// In the order of a PixelRect.
struct WindowSizeLimits {
  int16_t minimumHeight = 0;
  int16_t minimumWidth = 0;
  int16_t maximumHeight = 0;
  int16_t maximumWidth = 0;
};

// The rect of the kind's table, then MoveAndSizeCurrentWindow to it.
void DefaultWindowRect();
// The rect alone (content rect, main-window coordinates).
PixelRect DefaultWindowRectOfKind(uint16_t kind);
void MinimumWindowSize(WindowSizeLimits* out);
// The zoom target limited to 4000 by 4000 (a variable window's to its own width).
void ZoomRectByKind(PixelRect* rect);

}  // namespace korvel
