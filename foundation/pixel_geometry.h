#pragma once
// Points and rectangles in pixels: signed 16-bit coordinates. A rectangle covers
// left <= h < right and top <= v < bottom.

#include <cstdint>

namespace korvel {

struct PixelPoint {
  int16_t v = 0;
  int16_t h = 0;
  friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

struct PixelRect {
  int16_t top = 0;
  int16_t left = 0;
  int16_t bottom = 0;
  int16_t right = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

}  // namespace korvel
