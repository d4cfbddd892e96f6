/*
 * Turns the glyph pool's packed bitmaps into sets of points, and reads the reference table they
 * can be compared with. SymbolInkInside builds on SymbolGlyphInk but looks up the address itself,
 * because an empty set alone cannot tell a blank glyph from a missing one.
 */
#include "testing/glyph_ink.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "foundation/glyph_store.h"
#include "testing/scratch_folder.h"

namespace korvel {

std::set<GlyphPoint> SymbolGlyphInk(int32_t number) {
  std::set<GlyphPoint> ink;
  const uint8_t* glyph = GlyphAddress(number);
  if (glyph == nullptr) return ink;
  const GlyphHeader header = ReadGlyphHeader(glyph);
  const int32_t width = header.right - header.left;
  const int32_t rowBytes = GlyphRowBytes(width);
  for (int32_t row = 0; row < header.bottom - header.top; ++row) {
    for (int32_t column = 0; column < width; ++column) {
      // Rows start after four header bytes, with the leftmost pixel in the high bit. With two
      // bytes to a row, row 2, column 9 is byte 4 + 4 + 1 = 9, mask 0x40.
      const uint8_t byte = glyph[4 + row * rowBytes + column / 8];
      if ((byte & (0x80 >> (column % 8))) != 0) {
        ink.insert({header.left + column, header.top + row});
      }
    }
  }
  return ink;
}

bool SymbolInkInside(int32_t number, int32_t top, int32_t left, int32_t bottom, int32_t right,
                     int32_t dh, int32_t dv) {
  if (GlyphAddress(number) == nullptr) return false;
  const std::set<GlyphPoint> ink = SymbolGlyphInk(number);
  return std::all_of(ink.begin(), ink.end(), [&](const GlyphPoint& p) {
    const int32_t h = p.first + dh;
    const int32_t v = p.second + dv;
    // Right and bottom are exclusive: with right 8, h = 7 is inside and 8 is not.
    return h >= left && h < right && v >= top && v < bottom;
  });
}

std::vector<GlyphTableEntry> ReadGlyphTables() {
  std::ifstream in(SourceTreePath("foundation/testdata/glyphs/glyph_tables.txt"));
  std::vector<GlyphTableEntry> entries;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string what;
    words >> what;
    GlyphTableEntry entry;
    entry.text = what == "text";
    // One malformed entry discards the whole table, so a test never compares against part of it.
    if (!entry.text && what != "symbol") return {};
    words >> entry.number;
    if (entry.text) words >> entry.advance;
    words >> entry.top >> entry.left >> entry.bottom >> entry.right;
    if (!words) return {};
    while (std::getline(in, line) && line != "end") entry.rows.push_back(line);
    entries.push_back(entry);
  }
  return entries;
}

}  // namespace korvel
