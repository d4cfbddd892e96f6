/*
 * Expands palette bitmaps into one 32-bit colour per pixel, top row first, and hands them to the
 * general picture conversion. Loading by name reads the bitmap, converts it and frees it whether
 * or not the conversion worked.
 */
#include "platform/library_pictures.h"

#include <cstdlib>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "platform/pictures.h"

namespace korvel {

namespace {

// Pixel h of a row of 1, 4 or 8 bits per pixel, the leftmost in the high bits.
uint32_t PaletteIndex(const uint8_t* row, int32_t h, int16_t bits) {
  // With 1 bit, pixel 10 is bit 5 of byte 1; with 4 bits, pixel 3 is the low half of byte 1. Other
  // depths are read as one byte per pixel.
  switch (bits) {
    case 1: return (row[h / 8] >> (7 - h % 8)) & 1u;
    case 4: return (row[h / 2] >> (h % 2 == 0 ? 4 : 0)) & 0xFu;
    default: return row[h];
  }
}

bool Convert(const LibraryBitmap& bitmap, BlockId* out) {
  const int32_t width = bitmap.width;
  const int32_t height = std::abs(bitmap.height);
  if (width <= 0 || height <= 0 || width > kLargestPictureSide || height > kLargestPictureSide) {
    return false;
  }
  const std::span<const uint8_t> table = MemHandleBytes(bitmap.headerAndTable);
  const std::span<const uint8_t> bits = MemHandleBytes(bitmap.bits);
  // The table must hold an entry for each value a pixel can take: at 4 bits, 16 entries or 64
  // bytes after the header.
  const int64_t colours = int64_t{1} << bitmap.bitCount;
  if (static_cast<int64_t>(table.size()) < kBitmapInfoHeaderBytes + 4 * colours ||
      static_cast<int64_t>(bits.size()) < int64_t{height} * bitmap.rowBytes) {
    return false;
  }
  std::vector<uint32_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int32_t v = 0; v < height; ++v) {
    // Rows are stored from the bottom unless the height is negative.
    const int32_t stored = bitmap.height > 0 ? height - 1 - v : v;
    const uint8_t* row = bits.data() + static_cast<size_t>(stored) * bitmap.rowBytes;
    for (int32_t h = 0; h < width; ++h) {
      const uint8_t* entry = table.data() + kBitmapInfoHeaderBytes + 4 * PaletteIndex(row, h, bitmap.bitCount);
      // An entry's bytes run blue, green, red, and the fourth is ignored: 0x10, 0x20, 0x30 give
      // 0x302010.
      rgb[static_cast<size_t>(v) * width + static_cast<size_t>(h)] =
          uint32_t{entry[2]} << 16 | uint32_t{entry[1]} << 8 | entry[0];
    }
  }
  return BitmapToPicture(ImageView{width, height, rgb, {}}, out);
}

}  // namespace

bool LibraryBitmapToPicture(const LibraryBitmap& bitmap, BlockId* out) {
  *out = kNoBlock;
  if (Convert(bitmap, out)) return true;
  // An error posted during the conversion is kept; the general one covers refusals that post
  // nothing, such as a bad size.
  if (!ErrorPending()) PostUnknownSystemError();
  return false;
}

bool LoadLibraryPicture(const CountedString& name, BlockId* out) {
  *out = kNoBlock;
  LibraryBitmap bitmap;
  if (!ReadLibraryBitmap(name, &bitmap)) return false;
  const bool made = LibraryBitmapToPicture(bitmap, out);
  FreeLibraryBitmap(&bitmap);
  return made;
}

}  // namespace korvel
