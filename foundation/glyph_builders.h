#pragma once
// The builders that fill the glyph pool at start-up from the glyphs' source form, and the
// source lists themselves (for the checks of the data).

#include <span>

#include "foundation/glyph_source.h"

namespace korvel {

// The text font: the 42 punctuation and control glyphs, then the sub-builders below.
void BuildTextFont();
void BuildDigitGlyphs();
void BuildCapitalGlyphs();
void BuildSmallLetterGlyphs();
void BuildGlyphs128To191();
void BuildGlyphs192To255();

// Symbols 0 to 7, and its sister builders in increasing order of numbers.
void BuildSymbolGlyphs();
void BuildSymbolGlyphs8To12();
void BuildSymbolGlyphs13To24();
void BuildSymbolGlyphs25To61();
void BuildSymbolGlyphs62To70();
void BuildSymbolGlyphs71To88();
void BuildSymbolGlyphs89To128();
void BuildSymbolGlyphs129To162();
void BuildSymbolGlyphs163To183();
void BuildSymbolGlyphs184To211();
void BuildSymbolGlyphs212To219();
void BuildSymbolGlyphs220To262();

struct GlyphSourceList {
  const char* name;
  std::span<const GlyphSource> glyphs;  // ends with kGlyphListEnd
  bool text;                            // text glyphs, or symbols
  int first;                            // the codes or numbers the list may hold
  int last;
};

// Every source list, in the order the builders add them.
std::span<const GlyphSourceList> GlyphSourceLists();

}  // namespace korvel
