/*
 * Writes fills, runs, lines and glyph bits straight into the frame buffer at one of six depths. A
 * public function hands its depth code to ByDepth, which picks the template instance, so the inner
 * loops work with a depth fixed at compile time. Offsets and strides count pixels from base, not
 * bytes. Nothing is clipped here: callers pass ranges that lie inside the buffer and a pixel
 * already cut to the depth by MaskedPixel.
 */
#include "platform/raster_kernels.h"

#include <cstddef>
#include <cstring>

#include "platform/pixel_stores.h"

namespace korvel {

namespace {

template <int Depth>
void FillRows(uint8_t* base, PixelOffset start, PixelOffset end, int32_t rows,
              PixelOffset rowPixels, uint32_t pixel) {
  using Store = PixelStore<Depth>;
  // At 4 bits, pixels 3 to 8 are written as pixel 3 alone, pixel 8 alone, and two whole bytes for
  // pixels 4 to 7. The checks of first against last keep a range that lies within one byte from
  // running past its other end.
  for (int32_t row = 0; row < rows; ++row) {
    PixelOffset first = start + row * rowPixels;
    PixelOffset last = end + row * rowPixels;
    if constexpr (Depth <= 2) {
      // Single pixels up to the first whole byte and after the last, whole bytes between.
      constexpr int kPerByte = Store::kPerByte;
      while (first < last && first % kPerByte != 0) Store::Put(base, first++, pixel);
      while (last > first && last % kPerByte != 0) Store::Put(base, --last, pixel);
      if (last > first) {
        std::memset(base + first / kPerByte, Store::FillByte(pixel),
                    static_cast<size_t>((last - first) / kPerByte));
      }
    } else if constexpr (Depth == 3) {
      // An empty or inverted range has to stop here: a negative length would become a huge size_t.
      if (last > first) {
        std::memset(base + first, static_cast<int>(pixel), static_cast<size_t>(last - first));
      }
    } else {
      // At 16 and 32 bits a pixel is wider than a byte, so memset could not repeat it.
      for (PixelOffset offset = first; offset < last; ++offset) Store::Put(base, offset, pixel);
    }
  }
}

// The stride may be negative or a whole row, so one loop serves all four directions.
template <int Depth>
void Run(uint32_t pixel, PixelOffset start, int32_t count, PixelOffset stride, uint8_t* base) {
  for (int32_t i = 0; i < count; ++i) PixelStore<Depth>::Put(base, start + i * stride, pixel);
}

template <int Depth>
void Line(int32_t error, int32_t count, uint32_t pixel, PixelOffset offset, int32_t majorLength,
          int32_t minorLength, PixelOffset majorStride, PixelOffset minorStride, uint8_t* base) {
  for (int32_t i = 0; i < count; ++i) {
    error -= minorLength;
    PixelStore<Depth>::Put(base, offset, pixel);
    offset += majorStride;
    // As minorLength is at most majorLength, one step across is enough to bring the error back up.
    // The test comes after the pixel is written, so the step applies to the next one.
    if (error < 1) {
      offset += minorStride;
      error += majorLength;
    }
  }
}

template <int Depth>
void GlyphRows(uint8_t* base, PixelOffset start, PixelOffset rowSkip, const uint8_t* bits,
               int32_t rows, int32_t bytesPerGlyphRow, int32_t firstColumn, int32_t endColumn,
               uint32_t pixel) {
  for (int32_t row = 0; row < rows; ++row) {
    const uint8_t* rowBits = bits + static_cast<ptrdiff_t>(row) * bytesPerGlyphRow;
    const PixelOffset rowStart = start + row * rowSkip;
    for (int32_t column = firstColumn; column < endColumn; ++column) {
      // The leftmost column is a byte's highest bit: column 10 is byte 1, mask 0x20. Clear bits
      // write nothing, so the background shows through.
      if ((rowBits[column >> 3] & (0x80 >> (column & 7))) != 0) {
        PixelStore<Depth>::Put(base, rowStart + column, pixel);
      }
    }
  }
}

}  // namespace

// Keeps the low 1, 2, 4, 8 or 16 bits for codes 0 to 4; any other code returns the pixel whole.
uint32_t MaskedPixel(int32_t depthCode, uint32_t pixel) {
  switch (depthCode) {
    case 0: return pixel & 1;
    case 1: return pixel & 3;
    case 2: return pixel & 15;
    case 3: return pixel & 255;
    case 4: return pixel & 65535;
    default: return pixel;
  }
}

void FillPixelRect(int32_t depthCode, uint8_t* base, PixelOffset start, PixelOffset end,
                   int32_t rows, PixelOffset rowPixels, uint32_t pixel) {
  ByDepth(depthCode, [&](auto depth) {
    FillRows<decltype(depth)::value>(base, start, end, rows, rowPixels, pixel);
  });
}

void DrawPixelRun(int32_t depthCode, uint32_t pixel, PixelOffset start, int32_t count,
                  PixelOffset stride, uint8_t* base) {
  ByDepth(depthCode,
          [&](auto depth) { Run<decltype(depth)::value>(pixel, start, count, stride, base); });
}

void DrawLineDDA(int32_t error, int32_t count, int32_t depthCode, uint32_t pixel,
                 PixelOffset start, int32_t majorLength, int32_t minorLength,
                 PixelOffset majorStride, PixelOffset minorStride, uint8_t* base) {
  ByDepth(depthCode, [&](auto depth) {
    Line<decltype(depth)::value>(error, count, pixel, start, majorLength, minorLength,
                                 majorStride, minorStride, base);
  });
}

// Takes whole bytes as columns, so a bit set in a row's padding would be drawn too.
void BlitGlyphRows(int32_t depthCode, uint8_t* base, PixelOffset start, PixelOffset rowSkip,
                   const uint8_t* bits, int32_t rows, int32_t bytesPerGlyphRow, uint32_t pixel) {
  BlitGlyphRowsClipped(depthCode, base, start, rowSkip, bits, rows, bytesPerGlyphRow, 0,
                       bytesPerGlyphRow * 8, pixel);
}

// The start offset belongs to column 0 of the glyph even when firstColumn is larger, so it may lie
// left of the clip. Columns from firstColumn up to, but not including, endColumn are looked at.
void BlitGlyphRowsClipped(int32_t depthCode, uint8_t* base, PixelOffset start,
                          PixelOffset rowSkip, const uint8_t* bits, int32_t rows,
                          int32_t bytesPerGlyphRow, int32_t firstColumn, int32_t endColumn,
                          uint32_t pixel) {
  ByDepth(depthCode, [&](auto depth) {
    GlyphRows<decltype(depth)::value>(base, start, rowSkip, bits, rows, bytesPerGlyphRow,
                                      firstColumn, endColumn, pixel);
  });
}

}  // namespace korvel
