#pragma once
// The glyph pool: the text font's and the symbols' glyphs as packed bitmaps in memory
// area 6, found through area 8 (offset per character code), area 9 (advance per character
// code) and area 7 (offset per symbol number). A glyph is a header {top, left, bottom,
// right} of signed bytes at a multiple of 4, then bottom - top rows of 1, 2 or 4 bytes,
// leftmost pixel in the high bit.

#include <cstdint>

#include "foundation/memory_areas.h"

namespace korvel {

inline constexpr int32_t kGlyphPoolBytes = 16384;
inline constexpr int32_t kSymbolGlyphSlots = 280;
inline constexpr int32_t kCharGlyphSlots = 256;
inline constexpr int32_t kMaxGlyphWidth = 32;
inline constexpr int32_t kNoGlyph = -1;

struct GlyphHeader {
  int8_t top;
  int8_t left;
  int8_t bottom;
  int8_t right;
};

struct GlyphStoreState {
  int32_t poolCursor = 0;  // where the next glyph may start
  int32_t rowCursor = 0;   // where the next row of the open glyph goes
  int32_t rowBytes = 0;    // bytes per row of the open glyph
  int32_t width = 0;       // pixels per row of the open glyph
  int32_t rowsLeft = 0;    // rows the open glyph still takes; 0 when none is open
};

const GlyphStoreState& GetGlyphStoreState();
// The glyph pool's cursors to 0, before the builders run.
void ResetGlyphPoolCursors();

// Start a glyph: the header goes to the next multiple of 4 in the pool and its offset to
// area 8 (with the advance to area 9) or to area 7. A glyph that does not fit in the pool,
// is wider than 32 pixels, has a negative size or a field outside a signed byte, or a code
// outside its table, is not stored, and its rows then do nothing.
void StartTextGlyph(int32_t code, int32_t advance, int32_t left, int32_t top, int32_t right,
                    int32_t bottom);
void StartSymbolGlyph(int32_t number, int32_t left, int32_t top, int32_t right, int32_t bottom);

// Appends one row ('+' ink, anything else paper) to the open glyph; a row past the glyph's
// bottom does nothing, and characters past its width are paper.
void AddGlyphRow(const uint8_t* countedRow);
void AddGlyphRowText(const char* row);

// The header of a symbol glyph, or nullptr for a number without one.
const uint8_t* GlyphAddress(int32_t number);
// The header of a character's glyph, or nullptr; its advance (0 without a glyph).
const uint8_t* CharGlyphAddress(int32_t code);
int16_t CharAdvance(int32_t code);

// The bytes of one row of a glyph whose width is width.
int32_t GlyphRowBytes(int32_t width);
GlyphHeader ReadGlyphHeader(const uint8_t* glyph);

}  // namespace korvel
