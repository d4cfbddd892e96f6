/*
 * Resizes a surface by building a new pixel array, copying the shared top-left part and moving the
 * array into the old object. The grown strips are returned as rectangles in top, left, bottom,
 * right order.
 */
#include "os/client_surface.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace korvel::os {

namespace {

// Clamps instead of wrapping: 40000 becomes 32767, where a bare cast would give -25536.
int16_t Coordinate(int32_t value) {
  return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

EventRect Area(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return {Coordinate(top), Coordinate(left), Coordinate(bottom), Coordinate(right)};
}

}  // namespace

std::vector<EventRect> ResizeClientSurface(Surface& surface, int32_t width, int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const int32_t oldWidth = surface.width;
  const int32_t oldHeight = surface.height;
  std::vector<EventRect> added;
  if (width == oldWidth && height == oldHeight) return added;

  Surface resized = MakeSurface(width, height, kUnmadePixel);
  const int32_t keptWidth = std::min(width, oldWidth);
  const int32_t keptHeight = std::min(height, oldHeight);
  // Rows are copied singly because their offsets depend on the width: pixel (3, 2) moves from
  // index 11 to 15 when the width goes from 4 to 6.
  for (int32_t v = 0; v < keptHeight; ++v) {
    std::memcpy(&resized.pixels[static_cast<size_t>(v) * static_cast<size_t>(width)],
                &surface.pixels[static_cast<size_t>(v) * static_cast<size_t>(oldWidth)],
                static_cast<size_t>(keptWidth) * sizeof(uint32_t));
  }
  // The object keeps its address, which the damage tracking knows it by.
  surface.width = resized.width;
  surface.height = resized.height;
  surface.pixels = std::move(resized.pixels);

  if (width > oldWidth && height > 0) added.push_back(Area(0, oldWidth, height, width));
  // Stops at the kept width, since the first strip already covers the corner.
  if (height > oldHeight && keptWidth > 0) added.push_back(Area(oldHeight, 0, height, keptWidth));
  return added;
}

}  // namespace korvel::os
