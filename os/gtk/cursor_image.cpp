/*
 * Builds a cursor's ARGB picture by pairing each bit of its AND plane with the XOR bit at the same
 * place.
 */
#include "os/gtk/cursor_image.h"

namespace korvel::os {

namespace {

uint32_t CursorPixel(bool andBit, bool xorBit) {
  // AND 1 with XOR 0 leaves the screen showing through; AND 1 with XOR 1 is the inverting pair.
  if (andBit) return xorBit ? kCursorBlack : kCursorTransparent;
  return xorBit ? kCursorWhite : kCursorBlack;
}

}  // namespace

std::array<uint32_t, kCursorSize * kCursorSize> CursorImage(const CursorPlanes& planes) {
  std::array<uint32_t, kCursorSize * kCursorSize> image{};
  for (int row = 0; row < kCursorSize; ++row) {
    for (int column = 0; column < kCursorSize; ++column) {
      const int bit = 31 - column;
      image[static_cast<size_t>(row * kCursorSize + column)] =
          CursorPixel(((planes.andPlane[row] >> bit) & 1) != 0,
                      ((planes.xorPlane[row] >> bit) & 1) != 0);
    }
  }
  return image;
}

}  // namespace korvel::os
