#pragma once
// Reading the built glyph pool back in tests: a symbol glyph's ink as points.

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace korvel {

using GlyphPoint = std::pair<int32_t, int32_t>;  // {h, v} from the glyph's origin

// The ink pixels of a symbol glyph of the pool; empty when the number has no glyph.
std::set<GlyphPoint> SymbolGlyphInk(int32_t number);

// True when every ink pixel of the glyph, moved by (dh, dv), lies in {top, left, bottom,
// right}; false for a number without a glyph.
bool SymbolInkInside(int32_t number, int32_t top, int32_t left, int32_t bottom, int32_t right,
                     int32_t dh = 0, int32_t dv = 0);

// One glyph of foundation/testdata/glyphs/glyph_tables.txt, the glyphs' reference table: its
// rows top to bottom, '+' ink and '-' paper.
struct GlyphTableEntry {
  bool text = false;
  int32_t number = 0;  // character code or symbol number
  int32_t advance = 0;
  int32_t top = 0, left = 0, bottom = 0, right = 0;
  std::vector<std::string> rows;
};

// Every glyph of the table, the text font's first; empty when the file cannot be read.
std::vector<GlyphTableEntry> ReadGlyphTables();

}  // namespace korvel
