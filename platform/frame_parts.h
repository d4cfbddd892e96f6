#pragma once
// The drawers of a frame's parts, for the frame-pass record: each runs inside a render of
// the part's own rect (the draw rect), so a part can be drawn again alone. The box drawers
// put their glyph on a thin bevel while the record is highlighted and on white otherwise;
// the pressed part (the window manager's hilited frame part: 4 the close box, 6 the zoom box,
// -1 none) shows its pressed glyph.

#include <cstdint>

#include "foundation/pixel_geometry.h"

namespace korvel {

inline constexpr int16_t kPressedCloseBox = 4;
inline constexpr int16_t kPressedZoomBox = 6;
inline constexpr int16_t kNoPressedPart = -1;

void DrawCloseBox();
void DrawZoomBox();
// By the record's update box value: 0, 1 and 3 their glyphs in dark grey, 2 (inputs changed)
// in red, other values no glyph.
void DrawUpdateBox();
// By the record's selection mark 0, 1 or 2.
void DrawSelectionBox();
// The title bar's middle: white while not highlighted; highlighted, the shaded band with the
// shaded-title preference (flag 69), else the edge band with stripes around the title.
void DrawTitleArea();
// Striped over its inside, in the shaded-title colour or dark grey.
void DrawPaletteTitle();
// The port rect erased to the background, but while printing black on white.
void ErasePort();
// The strips of the old rect that the new one no longer covers: top, bottom, left, right.
void EraseExposedStrips(const PixelRect& oldRect, const PixelRect& newRect);

}  // namespace korvel
