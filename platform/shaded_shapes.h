#pragma once
// Shaded, patterned and rounded shapes in the frame buffer: the grey shade and the 32
// patterns tiled on grids anchored at port point (0, 0), the grey port fill, and rounded
// rects made of corner glyphs and fills.

#include <cstdint>

#include "foundation/pixel_geometry.h"

namespace korvel {

inline constexpr int32_t kShadeGlyph = 221;
inline constexpr int32_t kFirstPatternGlyph = 231;
inline constexpr int16_t kPatternCount = 32;

// Only inside a render: the rect erased to the background, then the shade glyph tiled over
// it in the fill colour.
void ShadeRect(const PixelRect& rect);
// Shaded one-pixel lines, both ends included; nothing while printing.
void ShadeHorizontalLine(int32_t left, int32_t right, int32_t v);
void ShadeVerticalLine(int32_t top, int32_t bottom, int32_t h);
// Only inside a render: pattern n (0-31) tiled in the fill colour; other numbers draw
// nothing.
void FillRectWithPattern(const PixelRect& rect, int32_t pattern);
// The pattern of the patterned pie fill under way.
void FillRectWithCurrentPattern(const PixelRect& rect);
// In a render: colour 72; otherwise the stock grey straight on the window, within the
// device's clip (nothing while printing).
void FillRectInPort(const PixelRect& rect);
// The rounded rect filled, its corners the filled corner glyphs; outside a render nothing.
void FillRoundedRect(const PixelRect& rect);
// The round-cornered frame; outside a render nothing.
void FrameRoundCornerRect(const PixelRect& rect);

}  // namespace korvel
