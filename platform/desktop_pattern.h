#pragma once
// The background of the desktop and of corkboards: white with glyph 220 tiled over it in
// 16 x 16 cells, in the fill colour, the grid anchored at the rect's top left so that the
// pattern stays put whatever part of the rect is drawn.

#include "foundation/pixel_geometry.h"

namespace korvel {

inline constexpr int32_t kDesktopPatternGlyph = 220;

// The rect (port coordinates) erased and patterned; through a buffer of its own outside a
// render, straight into the render's buffer inside one.
void FillDesktopPattern(const PixelRect& rect);
// The same with the grid anchored at (originH, originV), so that a part of the desktop drawn
// alone (under one icon) matches the pattern around it.
void FillDesktopPatternFrom(const PixelRect& rect, int32_t originH, int32_t originV);

}  // namespace korvel
