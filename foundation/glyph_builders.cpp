/*
 * Compiles the glyph source lists into constant tables and replays them into the glyph store. Each
 * builder hands one table to AddSourceGlyphs, which starts a glyph and then adds its rows from the
 * top down, so the rows belong to the glyph started last. BuildTextFont runs all the text
 * builders, while each symbol builder is called separately. kSourceLists describes the same tables
 * for checking, but the builders do not read it, so a new or split table must be entered in both
 * places.
 */
#include "foundation/glyph_builders.h"

#include <array>
#include <cstring>

#include "foundation/glyph_store.h"

namespace korvel {

namespace {

// Each included list supplies the initializers of one array and must end with a comma, because the
// end marker follows it directly.
constexpr GlyphSource kPunctuationGlyphs[] = {
#include "foundation/text_font_punctuation.inc"
    kGlyphListEnd};
constexpr GlyphSource kDigitGlyphs[] = {
#include "foundation/text_font_digits.inc"
    kGlyphListEnd};
constexpr GlyphSource kCapitalGlyphs[] = {
#include "foundation/text_font_capitals.inc"
    kGlyphListEnd};
constexpr GlyphSource kSmallLetterGlyphs[] = {
#include "foundation/text_font_small_letters.inc"
    kGlyphListEnd};
constexpr GlyphSource kGlyphs128To191[] = {
#include "foundation/text_font_128_191.inc"
    kGlyphListEnd};
constexpr GlyphSource kGlyphs192To255[] = {
#include "foundation/text_font_192_255.inc"
    kGlyphListEnd};

// Symbols share the source form of the text glyphs, but their advance is not used.
constexpr GlyphSource kSymbols0To7[] = {
#include "foundation/symbol_glyphs_0_7.inc"
    kGlyphListEnd};
constexpr GlyphSource kSymbols8To12[] = {
#include "foundation/symbol_glyphs_8_12.inc"
    kGlyphListEnd};
constexpr GlyphSource kSymbols13To24[] = {
#include "foundation/symbol_glyphs_13_24.inc"
    kGlyphListEnd};
constexpr GlyphSource kSymbols25To61[] = {
#include "foundation/symbol_glyphs_25_61.inc"
    kGlyphListEnd};
constexpr GlyphSource kSymbols62To70[] = {
#include "foundation/symbol_glyphs_62_70.inc"
    kGlyphListEnd};
constexpr GlyphSource kSymbols71To88[] = {
#include "foundation/symbol_glyphs_71_88.inc"
    kGlyphListEnd};
constexpr GlyphSource kSymbols89To128[] = {
#include "foundation/symbol_glyphs_89_128.inc"
    kGlyphListEnd};
constexpr GlyphSource kSymbols129To162[] = {
#include "foundation/symbol_glyphs_129_162.inc"
    kGlyphListEnd};
constexpr GlyphSource kSymbols163To183[] = {
#include "foundation/symbol_glyphs_163_183.inc"
    kGlyphListEnd};
constexpr GlyphSource kSymbols184To211[] = {
#include "foundation/symbol_glyphs_184_211.inc"
    kGlyphListEnd};
constexpr GlyphSource kSymbols212To219[] = {
#include "foundation/symbol_glyphs_212_219.inc"
    kGlyphListEnd};
constexpr GlyphSource kSymbols220To262[] = {
#include "foundation/symbol_glyphs_220_262.inc"
    kGlyphListEnd};

// The two numbers are inclusive limits, not a promise that each code is present. The punctuation
// range 0 to 127 spans those of the digits and letters, so a code's range alone does not tell its
// list.
constexpr std::array kSourceLists = {
    GlyphSourceList{"punctuation", kPunctuationGlyphs, true, 0, 127},
    GlyphSourceList{"digits", kDigitGlyphs, true, '0', '9'},
    GlyphSourceList{"capitals", kCapitalGlyphs, true, 'A', 'Z'},
    GlyphSourceList{"small letters", kSmallLetterGlyphs, true, 'a', 'z'},
    GlyphSourceList{"128 to 191", kGlyphs128To191, true, 128, 191},
    GlyphSourceList{"192 to 255", kGlyphs192To255, true, 192, 255},
    GlyphSourceList{"symbols 0 to 7", kSymbols0To7, false, 0, 7},
    GlyphSourceList{"symbols 8 to 12", kSymbols8To12, false, 8, 12},
    GlyphSourceList{"symbols 13 to 24", kSymbols13To24, false, 13, 24},
    GlyphSourceList{"symbols 25 to 61", kSymbols25To61, false, 25, 61},
    GlyphSourceList{"symbols 62 to 70", kSymbols62To70, false, 62, 70},
    GlyphSourceList{"symbols 71 to 88", kSymbols71To88, false, 71, 88},
    GlyphSourceList{"symbols 89 to 128", kSymbols89To128, false, 89, 128},
    GlyphSourceList{"symbols 129 to 162", kSymbols129To162, false, 129, 162},
    GlyphSourceList{"symbols 163 to 183", kSymbols163To183, false, 163, 183},
    GlyphSourceList{"symbols 184 to 211", kSymbols184To211, false, 184, 211},
    GlyphSourceList{"symbols 212 to 219", kSymbols212To219, false, 212, 219},
    GlyphSourceList{"symbols 220 to 262", kSymbols220To262, false, 220, 262},
};

// Starts each glyph of the list and hands it its rows, one '\n'-ended line each.
void AddSourceGlyphs(std::span<const GlyphSource> glyphs, bool text) {
  for (const GlyphSource& glyph : glyphs) {
    // The span covers the whole array, marker included; stopping at the negative code keeps the
    // marker from being started as a glyph.
    if (glyph.code < 0) break;
    if (text) {
      StartTextGlyph(glyph.code, glyph.advance, glyph.left, glyph.top, glyph.right,
                     glyph.bottom);
    } else {
      StartSymbolGlyph(glyph.code, glyph.left, glyph.top, glyph.right, glyph.bottom);
    }
    const char* line = glyph.rows;
    while (*line != '\0') {
      const char* end = std::strchr(line, '\n');
      // For "##\n#" the first line has length 2, from the distance to its '\n'; the last has none,
      // so strlen gives 1. An empty line has length 0 and still adds a row.
      const size_t length = end != nullptr ? static_cast<size_t>(end - line) : std::strlen(line);
      // Zero-filled and one longer than the widest row, so the copied text ends with a NUL even at
      // full width.
      std::array<char, kMaxGlyphWidth + 1> row{};
      const size_t kept = length < kMaxGlyphWidth ? length : kMaxGlyphWidth;
      std::memcpy(row.data(), line, kept);
      AddGlyphRowText(row.data());
      // Steps by the full length, not the kept one, so the cut-off end of an overlong line is
      // skipped instead of becoming a row of its own.
      line += length;
      if (*line == '\n') ++line;
    }
  }
}

}  // namespace

std::span<const GlyphSourceList> GlyphSourceLists() { return kSourceLists; }

// The punctuation table has no builder of its own and is added here. The order matches
// kSourceLists.
void BuildTextFont() {
  AddSourceGlyphs(kPunctuationGlyphs, true);
  BuildDigitGlyphs();
  BuildCapitalGlyphs();
  BuildSmallLetterGlyphs();
  BuildGlyphs128To191();
  BuildGlyphs192To255();
}

// The flag chooses how each glyph is started and is written apart from the one in kSourceLists, so
// the two must agree for every table.
void BuildDigitGlyphs() { AddSourceGlyphs(kDigitGlyphs, true); }
void BuildCapitalGlyphs() { AddSourceGlyphs(kCapitalGlyphs, true); }
void BuildSmallLetterGlyphs() { AddSourceGlyphs(kSmallLetterGlyphs, true); }
void BuildGlyphs128To191() { AddSourceGlyphs(kGlyphs128To191, true); }
void BuildGlyphs192To255() { AddSourceGlyphs(kGlyphs192To255, true); }

// False sends the glyphs to StartSymbolGlyph, so their codes are symbol numbers and may pass 255.
void BuildSymbolGlyphs() { AddSourceGlyphs(kSymbols0To7, false); }
void BuildSymbolGlyphs8To12() { AddSourceGlyphs(kSymbols8To12, false); }
void BuildSymbolGlyphs13To24() { AddSourceGlyphs(kSymbols13To24, false); }
void BuildSymbolGlyphs25To61() { AddSourceGlyphs(kSymbols25To61, false); }
void BuildSymbolGlyphs62To70() { AddSourceGlyphs(kSymbols62To70, false); }
void BuildSymbolGlyphs71To88() { AddSourceGlyphs(kSymbols71To88, false); }
void BuildSymbolGlyphs89To128() { AddSourceGlyphs(kSymbols89To128, false); }
void BuildSymbolGlyphs129To162() { AddSourceGlyphs(kSymbols129To162, false); }
void BuildSymbolGlyphs163To183() { AddSourceGlyphs(kSymbols163To183, false); }
void BuildSymbolGlyphs184To211() { AddSourceGlyphs(kSymbols184To211, false); }
void BuildSymbolGlyphs212To219() { AddSourceGlyphs(kSymbols212To219, false); }
void BuildSymbolGlyphs220To262() { AddSourceGlyphs(kSymbols220To262, false); }

}  // namespace korvel
