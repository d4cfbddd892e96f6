/*
 * Packs rows of characters into one-bit-per-pixel glyphs in the pool and finds them again by
 * symbol number or character code. One glyph is open at a time: a start call reserves the space
 * for the header and all rows and records the offset, and the row calls then fill it from top to
 * bottom through the cursors in the shared state. The next start call closes the open glyph, even
 * when the new one is refused.
 */
#include "foundation/glyph_store.h"

#include <array>

#include "foundation/counted_strings.h"
#include "foundation/windows_text.h"

namespace korvel {

namespace {

// Used by the start and row functions without a lock, so two glyphs cannot be built at the same
// time.
GlyphStoreState state;

// A header field is one byte and is read back as int8_t: 200 would come back as -56.
bool FitsSignedByte(int32_t value) { return value >= -128 && value <= 127; }

// Reserves room for a glyph and writes its header; the offset, or kNoGlyph when it is
// refused. Any glyph still open is closed either way, so stray rows go nowhere.
int32_t StartGlyph(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  state.rowsLeft = 0;
  const int32_t width = right - left;
  const int32_t height = bottom - top;
  if (!FitsSignedByte(left) || !FitsSignedByte(top) || !FitsSignedByte(right) ||
      !FitsSignedByte(bottom) || width < 0 || width > kMaxGlyphWidth || height < 0) {
    return kNoGlyph;
  }
  const int32_t rowBytes = GlyphRowBytes(width);
  // Rounds up to a multiple of 4: 9 becomes 12, and 12 stays 12.
  const int32_t offset = (state.poolCursor + 3) & ~3;
  const int32_t end = offset + 4 + height * rowBytes;
  // Nothing has been written yet, so a refusal leaves the pool and its cursor alone. An end equal
  // to the pool size still fits.
  if (end > kGlyphPoolBytes) return kNoGlyph;
  uint8_t* header = AreaByteAddress(kGlyphPoolArea, offset);
  // The stored order is top, left, bottom, right, unlike the order of the parameters.
  header[0] = static_cast<uint8_t>(top);
  header[1] = static_cast<uint8_t>(left);
  header[2] = static_cast<uint8_t>(bottom);
  header[3] = static_cast<uint8_t>(right);
  state.rowCursor = offset + 4;
  state.rowBytes = rowBytes;
  state.width = width;
  state.rowsLeft = height;
  // Moves past all the rows at once, so the next glyph starts in the right place even if some rows
  // never come.
  state.poolCursor = end;
  return offset;
}

const uint8_t* PoolAddress(int32_t offset) {
  // Refuses kNoGlyph, which is negative, and an offset that leaves no room for a header.
  if (offset < 0 || offset > kGlyphPoolBytes - 4) return nullptr;
  return AreaByteAddress(kGlyphPoolArea, offset);
}

}  // namespace

const GlyphStoreState& GetGlyphStoreState() { return state; }

// Touches neither the pool bytes nor the offset tables.
void ResetGlyphPoolCursors() { state = GlyphStoreState{}; }

int32_t GlyphRowBytes(int32_t width) {
  if (width <= 8) return 1;
  if (width <= 16) return 2;
  return 4;
}

GlyphHeader ReadGlyphHeader(const uint8_t* glyph) {
  return GlyphHeader{static_cast<int8_t>(glyph[0]), static_cast<int8_t>(glyph[1]),
                     static_cast<int8_t>(glyph[2]), static_cast<int8_t>(glyph[3])};
}

void StartTextGlyph(int32_t code, int32_t advance, int32_t left, int32_t top, int32_t right,
                    int32_t bottom) {
  // StartGlyph is not reached with a bad code or advance, so the open glyph has to be closed here.
  if (code < 0 || code >= kCharGlyphSlots || advance < INT16_MIN || advance > INT16_MAX) {
    state.rowsLeft = 0;
    return;
  }
  const int32_t offset = StartGlyph(left, top, right, bottom);
  if (offset == kNoGlyph) return;
  // Recorded only after StartGlyph has succeeded, so a refused glyph leaves the code's earlier
  // offset and advance in place.
  SetAreaLong(kCharacterGlyphOffsetArea, code, offset);
  SetAreaWord(kCharacterAdvanceArea, code, static_cast<int16_t>(advance));
}

void StartSymbolGlyph(int32_t number, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (number < 0 || number >= kSymbolGlyphSlots) {
    state.rowsLeft = 0;
    return;
  }
  const int32_t offset = StartGlyph(left, top, right, bottom);
  if (offset == kNoGlyph) return;
  SetAreaLong(kSymbolGlyphOffsetArea, number, offset);
}

void AddGlyphRow(const uint8_t* countedRow) {
  if (state.rowsLeft <= 0) return;
  const int32_t length = countedRow[0];
  uint8_t* row = AreaByteAddress(kGlyphPoolArea, state.rowCursor);
  for (int32_t byte = 0; byte < state.rowBytes; ++byte) {
    uint8_t bits = 0;
    for (int32_t bit = 0; bit < 8; ++bit) {
      const int32_t column = byte * 8 + bit;
      // Bits beyond the width stay clear: clipped drawing relies on it.
      if (column < state.width && column < length && countedRow[1 + column] == '+') {
        bits = static_cast<uint8_t>(bits | (0x80 >> bit));
      }
    }
    row[byte] = bits;
  }
  state.rowCursor += state.rowBytes;
  --state.rowsLeft;
}

void AddGlyphRowText(const char* row) {
  CountedString counted;
  CountedFromCString(&counted, row);
  AddGlyphRow(counted.bytes.data());
}

const uint8_t* GlyphAddress(int32_t number) {
  if (number < 0 || number >= kSymbolGlyphSlots) return nullptr;
  return PoolAddress(GetAreaLong(kSymbolGlyphOffsetArea, number));
}

const uint8_t* CharGlyphAddress(int32_t code) {
  if (code < 0 || code >= kCharGlyphSlots) return nullptr;
  return PoolAddress(GetAreaLong(kCharacterGlyphOffsetArea, code));
}

int16_t CharAdvance(int32_t code) {
  if (code < 0 || code >= kCharGlyphSlots) return 0;
  return GetAreaWord(kCharacterAdvanceArea, code);
}

}  // namespace korvel
