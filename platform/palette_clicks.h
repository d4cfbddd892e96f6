#pragma once
// A click in a floating palette's content, with the palette as the port and the local mouse
// point in its coordinates.

#include <cstdint>

namespace korvel {

void ClickPalette(int32_t palette);

}  // namespace korvel
