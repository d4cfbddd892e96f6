#pragma once
// Circle outlines and pie sectors as runs: one-pixel-thick rects handed to a rect routine,
// so that one geometry can be filled, shaded, patterned or inverted. Angles are radians
// from the positive h axis toward the positive v axis (clockwise on the screen). Runs are
// worked out in 32 bits and pinned into 16; a negative radius gives none.

#include <cstdint>

#include "platform/raster_drawing.h"

namespace korvel {

// The outline of the circle of the radius around (h, v): the 8-fold images of the points
// of the midpoint rule, as runs that share no pixel.
void TraceCircleRuns(int32_t radius, int32_t h, int32_t v, RectRoutine routine);
// In the fill colour; only inside a frame-buffer render.
void DrawCircleOutline(int32_t h, int32_t v, int32_t radius);
// Shaded with ShadeRect.
void ShadeCircleOutline(int32_t h, int32_t v, int32_t radius);

// (h + trunc(radius cos a), v + trunc(radius sin a)), pinned into 16 bits; while Shift is
// held the angle is first rounded to whole degrees. A non-finite angle answers the centre.
void PointOnCircle(int32_t h, int32_t v, int32_t radius, const double* angle, int16_t* outH,
                   int16_t* outV);

// The sector of the circle from the start angle to the end angle (clamped to 0 and 2 pi)
// as runs that share no pixel: nothing when start >= end or an angle is NaN. Neither the
// centre nor the radius along angle 0 is ever covered; the other axes and diagonals are,
// where they lie strictly inside the sector.
void TracePieSectorRuns(int32_t h, int32_t v, int32_t radius, const double* start,
                        const double* end, RectRoutine routine);
// The sector in the fill colour, or in pattern number pattern; only inside a render.
void FillPieSector(int32_t h, int32_t v, int32_t radius, const double* start, const double* end);
void FillPieSectorWithPattern(int32_t h, int32_t v, int32_t radius, const double* start,
                              const double* end, const int16_t* pattern);

}  // namespace korvel
