#pragma once
// The floating palettes' contents, drawn with the palette as the port: the grid palettes cell
// by cell, each cell through a render of its own so that it can be drawn alone; the colours
// and the clipboard palettes through one render each.

#include <cstdint>

namespace korvel {

void DrawPaletteContent(int32_t palette);

}  // namespace korvel
