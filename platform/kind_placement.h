#pragma once
// Per window kind: where a new window goes, how small and large it may be, and what it
// zooms to, each for the current window's kind. The folder's and the analysis window's
// placements and the analysis window's zoom belong to their owners, whose rows start-up
// fills; unfilled, they take the general rect and the plain 4000 by 4000 zoom.

#include <cstdint>

#include "foundation/hooks.h"
#include "foundation/pixel_geometry.h"

namespace korvel {

// In the order of a PixelRect.
struct WindowSizeLimits {
  int16_t minimumHeight = 0;
  int16_t minimumWidth = 0;
  int16_t maximumHeight = 0;
  int16_t maximumWidth = 0;
};

// A kind's own placement (content rect, main-window coordinates) and zoom (in and out).
using PlacementRoutine = void (*)(PixelRect* out);
using ZoomRoutine = void (*)(PixelRect* rect);
struct KindPlacementRows {
  Upcall<void(PixelRect*)> folderPlacement;    // kind 11
  Upcall<void(PixelRect*)> analysisPlacement;  // kind 20
  Upcall<void(PixelRect*)> analysisZoom;       // kind 20
};
KindPlacementRows& KindPlacementRoutines();
void ResetKindPlacementRows();

// {40, 20, 290, 390} in desktop coordinates, whatever the area.
void GeneralWindowRect(PixelRect* out);
// The zoom target limited to 4000 by 4000.
void LimitZoomToPlainSize(PixelRect* rect);

// The rect of the current kind's rule, then MoveAndSizeCurrentWindow to it.
void DefaultWindowRect();
// The rect alone.
PixelRect DefaultWindowRectOfKind(uint16_t kind);
// The desktop is the maximum, except for folders (80 high, 4000 wide), sliders (95 high) and
// plots zoomed with the Y modifier held (the printable page's); a minimum above the maximum
// raises the maximum.
void MinimumWindowSize(WindowSizeLimits* out);
void ZoomRectByKind(PixelRect* rect);
// The head event record's object (current) is moved and sized to the record's rect.
void MoveWindowFromEvent();

}  // namespace korvel
