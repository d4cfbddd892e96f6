#pragma once
// The floating palettes' contents, drawn with the palette as the port: the grid palettes cell
// by cell, each cell through a render of its own so that it can be drawn alone; the colours
// and the clipboard palettes through one render each.

#include <cstdint>

#include "foundation/hooks.h"

namespace korvel {

void DrawPaletteContent(int32_t palette);
// The slide-show palette's drawing and click, which the slide show provides; unwired, the
// palette is erased and takes no clicks.
Upcall<void()>& SlideStripDrawing();
Upcall<void()>& SlideStripClick();

}  // namespace korvel
