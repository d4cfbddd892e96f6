#include "os/surface.h"

#include <algorithm>

#include "os/surface_damage.h"

namespace korvel::os {

namespace {

bool InSurface(const Surface& surface, int32_t h, int32_t v) {
  return h >= 0 && v >= 0 && h < surface.width && v < surface.height;
}

size_t PixelIndex(const Surface& surface, int32_t h, int32_t v) {
  return static_cast<size_t>(v) * static_cast<size_t>(surface.width) + static_cast<size_t>(h);
}

}  // namespace

Surface MakeSurface(int32_t width, int32_t height, uint32_t fill) {
  Surface surface;
  surface.width = std::max(width, 0);
  surface.height = std::max(height, 0);
  surface.pixels.assign(static_cast<size_t>(surface.width) * static_cast<size_t>(surface.height),
                        fill);
  return surface;
}

uint32_t SurfacePixel(const Surface& surface, int32_t h, int32_t v) {
  return InSurface(surface, h, v) ? surface.pixels[PixelIndex(surface, h, v)] : 0;
}

void SetSurfacePixel(Surface& surface, int32_t h, int32_t v, uint32_t rgb) {
  if (!InSurface(surface, h, v)) return;
  surface.pixels[PixelIndex(surface, h, v)] = rgb;
  NoteSurfaceWrite(surface, v, h, v + 1, h + 1);
}

void FillSurfaceRect(Surface& surface, int32_t top, int32_t left, int32_t bottom, int32_t right,
                     uint32_t rgb) {
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, surface.height);
  right = std::min(right, surface.width);
  if (right <= left || bottom <= top) return;
  NoteSurfaceWrite(surface, top, left, bottom, right);
  for (int32_t v = top; v < bottom; ++v) {
    for (int32_t h = left; h < right; ++h) surface.pixels[PixelIndex(surface, h, v)] = rgb;
  }
}

}  // namespace korvel::os
