#pragma once
// A frame buffer at any depth for tests of what the raster operations write: a printing
// band over an area, with the origin at 0 (port and window coordinates agree) and the
// frame-buffer flag on, and a pixel table of the depth's width. The buffer starts cleared
// to pixel value 0.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/handles.h"
#include "foundation/pixel_geometry.h"

namespace korvel {

class RasterCanvas {
 public:
  // values[i] is the pixel of colour index i; without values, index i has pixel i.
  RasterCanvas(int32_t bitsPerPixel, const PixelRect& area, std::vector<uint32_t> values = {});
  ~RasterCanvas();
  RasterCanvas(const RasterCanvas&) = delete;
  RasterCanvas& operator=(const RasterCanvas&) = delete;

  bool ok() const { return ok_; }
  // Every byte of the buffer's block to value, the margin and any spare rows included.
  void FillBlock(uint8_t value);
  uint32_t Pixel(int32_t h, int32_t v) const;
  // The bytes of the buffer's block.
  std::vector<uint8_t> BlockBytes() const;
  // The pixel values of the area (port coordinates) row by row; 0 outside the buffer.
  std::vector<uint32_t> Values(const PixelRect& area) const;
  // The area as rows of characters: '.' for value 0, else the value's hexadecimal digit,
  // '*' past 15.
  std::vector<std::string> Picture(const PixelRect& area) const;

 private:
  bool ok_ = false;
  MemHandle table_ = kNoMemHandle;
};

}  // namespace korvel
