#pragma once
// Where windows go on the desktop: its icon area, its size and the area a new window is
// placed in (the grids laid over them are platform/placement_grids.h).

#include <cstdint>

#include "foundation/pixel_geometry.h"

namespace korvel {

// The desktop rect with top and left moved in by 1, bottom up by 1 and right in by 103 (a
// strip on the right stays free of windows).
void GetDesktopIconArea(PixelRect* out);
// The icon area inset by one more pixel on every side.
void GetDesktopIconAreaInset(PixelRect* out);
void GetDesktopSize(int32_t* width, int32_t* height);
// For a current window whose object lies in a corkboard, that corkboard's open or saved rect
// inset by 1; otherwise the desktop icon area.
void GetPlacementArea(PixelRect* out);

}  // namespace korvel
