#pragma once
// What the raster operations draw into, worked out once per call from the port geometry:
// the buffer's base, depth and row width, and the clip, which is the port rect within the
// buffer bounds and within the rows the buffer's block really holds. Within the clip every
// pixel offset lies inside the block.

#include <cstdint>

namespace korvel {

using PixelOffset = int64_t;

struct RasterTarget {
  uint8_t* base = nullptr;
  int16_t depthCode = 3;
  int16_t rowShift = 5;
  // Port coordinates; the clip is half-open like a rect.
  int32_t clipTop = 0;
  int32_t clipLeft = 0;
  int32_t clipBottom = 0;
  int32_t clipRight = 0;
  int32_t boundsTop = 0;
  int32_t boundsLeft = 0;

  PixelOffset RowPixels() const { return PixelOffset{1} << rowShift; }
  PixelOffset Offset(int32_t h, int32_t v) const {
    return (PixelOffset{v - boundsTop} << rowShift) + (h - boundsLeft);
  }
  bool InClip(int32_t h, int32_t v) const {
    return h >= clipLeft && h < clipRight && v >= clipTop && v < clipBottom;
  }
};

// False outside frame-buffer mode, for a geometry that does not describe its block, and
// when the clip is empty.
bool CurrentRasterTarget(RasterTarget* out);

// The same target with the whole buffer as its clip, whatever the port and the mode: for
// reading back what was drawn.
bool CurrentBufferTarget(RasterTarget* out);
// The value of the pixel at port coordinates (h, v); 0 outside the target's clip.
uint32_t ReadPixel(const RasterTarget& target, int32_t h, int32_t v);
// ReadPixel of the current buffer.
uint32_t BufferPixelValue(int32_t h, int32_t v);

}  // namespace korvel
