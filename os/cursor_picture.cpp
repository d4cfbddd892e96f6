/*
 * Draws a 32 x 32 cursor pixel by pixel, reading one 32-bit word a row from each plane.
 */
#include "os/cursor_picture.h"

namespace korvel::os {

void ShowCursorOver(Surface& surface, const CursorPlanes& planes, int32_t h, int32_t v) {
  for (int32_t row = 0; row < 32; ++row) {
    for (int32_t column = 0; column < 32; ++column) {
      // The leftmost pixel is the highest bit: column 0 reads bit 31, column 31 reads bit 0.
      const int32_t bit = 31 - column;
      const bool andBit = ((planes.andPlane[static_cast<size_t>(row)] >> bit) & 1) != 0;
      const bool xorBit = ((planes.xorPlane[static_cast<size_t>(row)] >> bit) & 1) != 0;
      // With h 2 and hotH 1, column 0 lands on x 1 and the hot spot on x 2.
      const int32_t x = h - planes.hotH + column;
      const int32_t y = v - planes.hotV + row;
      if (andBit && !xorBit) continue;
      const uint32_t under = SurfacePixel(surface, x, y);
      SetSurfacePixel(surface, x, y, andBit ? under ^ 0xFFFFFF : xorBit ? 0xFFFFFF : 0x000000);
    }
  }
}

}  // namespace korvel::os
