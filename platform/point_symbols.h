#pragma once
// The fast path of the plots' case points. One pass turns the points into pixel offsets and
// marks the cases outside the drawable area in their case-state words; a second stamps a
// fixed 5 x 5 pattern at every offset, the pattern and the pixel chosen by the word. Shape
// number 0-15 is twice the symbol (word bits 9-11) plus the selected bit (bit 8); any of
// bits 12-15 set (outside, hidden, not plotted) draws nothing.

#include <cstdint>
#include <span>

#include "platform/raster_target.h"

namespace korvel {

inline constexpr uint16_t kOutsideDrawingArea = 0x1000;
inline constexpr uint16_t kNotDrawnBits = 0xF000;

// For each of the count cases: outside [hLow, hHigh) x [vLow, vHigh) its offset is 0 and
// its word gets bit 12; inside the offset is (v << rowShift) + h and bit 12 is cleared.
// Only as many cases as every span holds are done.
void ComputePointOffsets(std::span<const int16_t> hs, std::span<const int16_t> vs,
                         std::span<uint16_t> words, std::span<int32_t> offsets, int32_t count,
                         int32_t hLow, int32_t hHigh, int32_t vLow, int32_t vHigh,
                         int32_t rowShift);

// Stamps each drawable case's shape at base + offset, rows rowBytes apart, without any
// clipping: the caller keeps every shape inside the buffer. The pixel: at depth codes 2-5
// the pixel table's entry for a colour byte (the word's low byte) of 0-91, the default
// pixel for any other; at depth code 1 the default pixel; at depth code 0 the shape's bits
// are set when the default pixel is non-zero and cleared when it is 0. The pixel table
// holds one entry per colour index of the depth's width (1, 2 or 4 bytes).
void DrawPointSymbols(int32_t reserved, int32_t depthCode, uint32_t defaultPixel,
                      std::span<const uint8_t> pixelTable, int32_t rowBytes,
                      std::span<const int32_t> offsets, std::span<const uint16_t> words,
                      int32_t count, uint8_t* base);

}  // namespace korvel
