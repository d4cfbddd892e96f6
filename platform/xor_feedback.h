#pragma once
// Feedback drawn straight on the main window by inverting its pixels: selection frames,
// drag outlines, highlighted pie slices. Drawing a shape a second time takes it away. All of
// it works in port coordinates within the device's clip region, and does nothing while
// printing.

#include <cstdint>

#include "foundation/pixel_geometry.h"

namespace korvel {

void InvertScreenRect(const PixelRect& rect);
// The four one-pixel edges of the rect, each inverted.
void InvertFrame(const PixelRect& rect);
// Four edges width pixels thick.
void InvertThickFrame(const PixelRect& rect, int32_t width);
void InvertThickFrame4(const PixelRect& rect);
// The rect with corners rounded to the diameter.
void InvertRoundCornerBox(const PixelRect& rect, int32_t cornerDiameter);
// The wedge of the circle of the radius around (h, v) from the start angle to the end,
// radius 3 or more: the pixels whose centres lie within radius + 1/2 of the centre pixel's
// and on the sector's side of the rays through the angles' points on the circle. A NaN
// angle inverts nothing.
void InvertPieWedge(int32_t h, int32_t v, int32_t radius, const double* start, const double* end);
// With Shift up the sector's runs inverted one by one, with Shift down the wedge.
void InvertPieSector(int32_t h, int32_t v, int32_t radius, const double* start, const double* end);
// Setting the inverting raster mode could only fail on a system that has one; nothing here
// changes or can fail.
void ProbeRasterMode();

}  // namespace korvel
