#pragma once
// The kernels that write pixels into a frame buffer, one variant per depth code 0-5 behind
// each dispatcher; the variants differ only in how one pixel is stored and give the same
// pixels at every depth. Offsets count pixels from the base. The kernels neither allocate
// nor check bounds: their callers clip first, so every offset they are given lies in the
// buffer.

#include <cstdint>

#include "platform/raster_target.h"

namespace korvel {

// The pixel value cut to the depth's bits below depth code 5.
uint32_t MaskedPixel(int32_t depthCode, uint32_t pixel);

// Offsets [start, end) of each of rows rows, rowPixels apart.
void FillPixelRect(int32_t depthCode, uint8_t* base, PixelOffset start, PixelOffset end,
                   int32_t rows, PixelOffset rowPixels, uint32_t pixel);
// count pixels, stride apart.
void DrawPixelRun(int32_t depthCode, uint32_t pixel, PixelOffset start, int32_t count,
                  PixelOffset stride, uint8_t* base);
// count pixels of a line: before each pixel error -= minorLength; after it a step along
// the major axis, and when error < 1 a step along the minor one and error += majorLength.
void DrawLineDDA(int32_t error, int32_t count, int32_t depthCode, uint32_t pixel,
                 PixelOffset start, int32_t majorLength, int32_t minorLength,
                 PixelOffset majorStride, PixelOffset minorStride, uint8_t* base);
// Every set bit of rows glyph rows (bytesPerGlyphRow bytes each, leftmost pixel in the high
// bit) at start + row * rowSkip + column.
void BlitGlyphRows(int32_t depthCode, uint8_t* base, PixelOffset start, PixelOffset rowSkip,
                   const uint8_t* bits, int32_t rows, int32_t bytesPerGlyphRow, uint32_t pixel);
// The same for glyph columns [firstColumn, endColumn) only.
void BlitGlyphRowsClipped(int32_t depthCode, uint8_t* base, PixelOffset start,
                          PixelOffset rowSkip, const uint8_t* bits, int32_t rows,
                          int32_t bytesPerGlyphRow, int32_t firstColumn, int32_t endColumn,
                          uint32_t pixel);

}  // namespace korvel
