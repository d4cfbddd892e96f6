/*
 * Draws small fixed patterns at many points in two passes over parallel arrays.
 * ComputePointOffsets turns coordinates into pixel offsets and notes in the state words which
 * points lie outside; DrawPointSymbols reads the same words and offsets, so it runs second and for
 * the same row width. It first works out the shapes as pixel distances and the colours as finished
 * pixel values, which leaves StampShapes only lookups and stores for each point, with the depth
 * fixed at compile time.
 */
#include "platform/point_symbols.h"

#include <algorithm>
#include <array>

#include "platform/pixel_stores.h"
#include "platform/raster_kernels.h"

namespace korvel {

namespace {

constexpr int32_t kShapeCount = 16;
constexpr int32_t kShapeSide = 5;
constexpr int32_t kColourIndices = 92;

// Each shape's rows from v - 2 to v + 2, bit 4 of a row the column h - 2 and bit 0 h + 2.
constexpr std::array<std::array<uint8_t, kShapeSide>, kShapeCount> kShapeRows = {{
    {0b00000, 0b00000, 0b00100, 0b00000, 0b00000},  // 0: the centre
    {0b00000, 0b01110, 0b01110, 0b01110, 0b00000},  // 1: 3 x 3 square
    {0b01110, 0b10001, 0b10001, 0b10001, 0b01110},  // 2: ring
    {0b01110, 0b11111, 0b11011, 0b11111, 0b01110},  // 3: disc, the centre untouched
    {0b00000, 0b00100, 0b01110, 0b00100, 0b00000},  // 4: plus
    {0b11111, 0b11111, 0b11111, 0b11111, 0b11111},  // 5: 5 x 5 square
    {0b10001, 0b01010, 0b00100, 0b01010, 0b10001},  // 6: X
    {0b11011, 0b11111, 0b01110, 0b11111, 0b11011},  // 7: bold X
    {0b00100, 0b00100, 0b00100, 0b00100, 0b00100},  // 8: vertical bar
    {0b01110, 0b01110, 0b01110, 0b01110, 0b01110},  // 9: 3 x 5 bar
    {0b10000, 0b01000, 0b00100, 0b00010, 0b00001},  // 10: falling diagonal
    {0b11000, 0b11100, 0b01110, 0b00111, 0b00011},  // 11: bold falling diagonal
    {0b00000, 0b00000, 0b11111, 0b00000, 0b00000},  // 12: horizontal bar
    {0b00000, 0b11111, 0b11111, 0b11111, 0b00000},  // 13: 5 x 3 bar
    {0b00001, 0b00010, 0b00100, 0b01000, 0b10000},  // 14: rising diagonal
    {0b00011, 0b00111, 0b01110, 0b11100, 0b11000},  // 15: bold rising diagonal
}};

// A shape as the pixel distances of its stores from the centre, for one row width.
struct ShapeStamp {
  int32_t count = 0;
  std::array<int32_t, kShapeSide * kShapeSide> deltas{};
};

using ShapeStamps = std::array<ShapeStamp, kShapeCount>;

// Walks the shapes' bits top row first and turns each set bit into dv * rowPixels + dh. With rows
// of 64 pixels the plus, shape 4, becomes -64, -1, 0, 1 and 64. The result holds for that one row
// width only.
ShapeStamps StampsForRows(int32_t rowPixels) {
  ShapeStamps stamps;
  for (int32_t shape = 0; shape < kShapeCount; ++shape) {
    ShapeStamp& stamp = stamps[static_cast<size_t>(shape)];
    for (int32_t dv = -2; dv <= 2; ++dv) {
      const uint8_t row = kShapeRows[static_cast<size_t>(shape)][static_cast<size_t>(dv + 2)];
      for (int32_t dh = -2; dh <= 2; ++dh) {
        if ((row & (0x10 >> (dh + 2))) != 0) {
          stamp.deltas[static_cast<size_t>(stamp.count++)] = dv * rowPixels + dh;
        }
      }
    }
  }
  return stamps;
}

// The pixel of each colour byte.
std::array<uint32_t, 256> PixelsOfColourBytes(int32_t depthCode, uint32_t defaultPixel,
                                              std::span<const uint8_t> pixelTable) {
  std::array<uint32_t, 256> pixels;
  if (depthCode == 0) {
    pixels.fill(defaultPixel);  // only whether it is 0 counts
    return pixels;
  }
  pixels.fill(MaskedPixel(depthCode, defaultPixel));
  if (depthCode == 1) return pixels;
  const int32_t width = depthCode <= 3 ? 1 : depthCode == 4 ? 2 : 4;
  // A short table is read only as far as its whole entries go: 10 bytes at width 4 give 2 entries,
  // and index 2 onward keeps the default filled in above.
  const int32_t entries =
      std::min<int32_t>(kColourIndices, static_cast<int32_t>(pixelTable.size()) / width);
  for (int32_t index = 0; index < entries; ++index) {
    // Entries are read low byte first whatever the machine's byte order: 0x34, 0x12 gives 0x1234.
    uint32_t value = 0;
    for (int32_t byte = 0; byte < width; ++byte) {
      value |= uint32_t{pixelTable[static_cast<size_t>(index * width + byte)]} << (8 * byte);
    }
    pixels[static_cast<size_t>(index)] = MaskedPixel(depthCode, value);
  }
  return pixels;
}

template <int Depth>
void StampShapes(const ShapeStamps& stamps, const std::array<uint32_t, 256>& pixels,
                 const int32_t* offsets, const uint16_t* words, int32_t count, uint8_t* base) {
  for (int32_t i = 0; i < count; ++i) {
    const uint16_t word = words[i];
    // Skipping here also keeps the placeholder offset 0 of an outside case from being stamped at
    // the start of the buffer.
    if ((word & kNotDrawnBits) != 0) continue;
    const uint32_t pixel = pixels[word & 0xFF];
    // Word 0x0305 takes the pixel of colour byte 5 and shape 3. The masks keep both lookups within
    // their tables for any word.
    const ShapeStamp& stamp = stamps[(word >> 8) & 0x0F];
    const PixelOffset at = offsets[i];
    for (int32_t k = 0; k < stamp.count; ++k) {
      PixelStore<Depth>::Put(base, at + stamp.deltas[static_cast<size_t>(k)], pixel);
    }
  }
}

}  // namespace

void ComputePointOffsets(std::span<const int16_t> hs, std::span<const int16_t> vs,
                         std::span<uint16_t> words, std::span<int32_t> offsets, int32_t count,
                         int32_t hLow, int32_t hHigh, int32_t vLow, int32_t vHigh,
                         int32_t rowShift) {
  // A negative count becomes 0 before the cast, which would otherwise make it huge.
  const size_t n = std::min({static_cast<size_t>(std::max(count, 0)), hs.size(), vs.size(),
                             words.size(), offsets.size()});
  for (size_t i = 0; i < n; ++i) {
    const int32_t h = hs[i];
    const int32_t v = vs[i];
    if (h < hLow || h >= hHigh || v < vLow || v >= vHigh) {
      offsets[i] = 0;
      words[i] = static_cast<uint16_t>(words[i] | kOutsideDrawingArea);
    } else {
      // Unsigned arithmetic lets a negative row wrap instead of overflowing, and the cast back
      // gives the signed offset: v = -1, h = 10 and rowShift 6 yield -54.
      offsets[i] = static_cast<int32_t>(static_cast<uint32_t>(v) * (uint32_t{1} << rowShift) +
                                        static_cast<uint32_t>(h));
      words[i] = static_cast<uint16_t>(words[i] & ~kOutsideDrawingArea);
    }
  }
}

void DrawPointSymbols(int32_t /*reserved*/, int32_t depthCode, uint32_t defaultPixel,
                      std::span<const uint8_t> pixelTable, int32_t rowBytes,
                      std::span<const int32_t> offsets, std::span<const uint16_t> words,
                      int32_t count, uint8_t* base) {
  if (depthCode < 0 || depthCode > 5 || rowBytes <= 0) return;
  const auto n = static_cast<int32_t>(std::min(
      {static_cast<size_t>(std::max(count, 0)), offsets.size(), words.size()}));
  // A pixel takes 1 << depthCode bits, so 64 bytes are 64 pixels at code 3 and 16 at code 5. The
  // product is formed in 64 bits because rowBytes * 8 could overflow 32. The width has to agree
  // with the 1 << rowShift behind the offsets, or the rows of a shape would shear.
  const int64_t rowPixels = int64_t{rowBytes} * 8 >> depthCode;
  const ShapeStamps stamps = StampsForRows(static_cast<int32_t>(rowPixels));
  const std::array<uint32_t, 256> pixels = PixelsOfColourBytes(depthCode, defaultPixel, pixelTable);
  ByDepth(depthCode, [&](auto depth) {
    StampShapes<decltype(depth)::value>(stamps, pixels, offsets.data(), words.data(), n, base);
  });
}

}  // namespace korvel
