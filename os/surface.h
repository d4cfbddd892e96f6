#pragma once
// A surface of 32-bit RGB pixels (0x00RRGGBB), row after row from the top: the form in
// which a backend holds the main window's client area.

#include <cstdint>
#include <vector>

namespace korvel::os {

struct Surface {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
};

// A surface of the given size with every pixel set to fill; a negative size counts as 0.
Surface MakeSurface(int32_t width, int32_t height, uint32_t fill);

// Pixels outside the surface read as 0 and are not written.
uint32_t SurfacePixel(const Surface& surface, int32_t h, int32_t v);
void SetSurfacePixel(Surface& surface, int32_t h, int32_t v, uint32_t rgb);
// Fills {top, left, bottom, right}, clipped to the surface.
void FillSurfaceRect(Surface& surface, int32_t top, int32_t left, int32_t bottom, int32_t right,
                     uint32_t rgb);

}  // namespace korvel::os
