#pragma once
// Fills, frames, lines and glyphs in the fill colour. They write pixels only while the
// frame-buffer flag is set, and only inside the port rect and the buffer; outside
// frame-buffer mode they draw nothing (DrawLineAsRuns excepted, which only hands out rects).

#include <cstdint>

#include "foundation/pixel_geometry.h"

namespace korvel {

void FillRectWithFillColour(const PixelRect& rect);
// Four one-pixel edges: the top and bottom rows whole, the columns between them.
void FrameRectWithFillColour(const PixelRect& rect);
// Both ends included; exactly the pixels of the whole line that lie in the port rect.
void DrawLineSegment(int16_t fromH, int16_t fromV, int16_t toH, int16_t toV);

using RectRoutine = void (*)(const PixelRect& rect);
// The pixels of DrawLineSegment, unclipped, as one-pixel-thick rects, one per run along the
// major axis, from the first point toward the second.
void DrawLineAsRuns(int16_t fromH, int16_t fromV, int16_t toH, int16_t toV, RectRoutine routine);

// Every set bit of the glyph (a glyph record: header, then its rows) with its box placed at
// (h + left, v + top); a glyph wider than 32 pixels draws nothing.
void DrawGlyph(const uint8_t* glyph, int32_t h, int32_t v);

}  // namespace korvel
