#pragma once
// The form in which the built-in glyphs are written in the source: a header and rows of
// '+' (ink) and '-' (paper), top to bottom, each row ended by '\n'. The glyph builders turn
// them into packed bitmaps in the glyph pool at start-up.

#include <cstdint>

namespace korvel {

struct GlyphSource {
  int16_t code;     // symbol number or character code; -1 ends a list
  int8_t top;       // first row, relative to the origin
  int8_t left;      // first column
  int8_t bottom;    // one past the last row
  int8_t right;     // one past the last column
  int8_t advance;   // text glyphs only; 0 for symbols
  const char* rows;
};

inline constexpr GlyphSource kGlyphListEnd{-1, 0, 0, 0, 0, 0, ""};

}  // namespace korvel
