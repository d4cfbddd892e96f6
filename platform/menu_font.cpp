/*
 * Measures and draws UTF-8 menu text from a bitmap font, both functions converting it to Mac Roman
 * and counting no advance below zero, so that the measured width equals the distance the pen
 * travels.
 */
#include "platform/menu_font.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "foundation/glyph_store.h"
#include "foundation/text_encoding.h"

namespace korvel {

namespace {

int32_t MeasureMenuText(std::string_view text) {
  int32_t width = 0;
  for (const uint8_t character : Utf8ToMacRoman(text)) {
    width += std::max<int32_t>(CharAdvance(character), 0);
  }
  return width;
}

void DrawGlyphInto(os::Surface& surface, const uint8_t* glyph, int32_t h, int32_t v,
                   uint32_t rgb) {
  const GlyphHeader header = ReadGlyphHeader(glyph);
  const int32_t width = header.right - header.left;
  if (width <= 0 || width > kMaxGlyphWidth) return;
  const int32_t rowBytes = GlyphRowBytes(width);
  const uint8_t* row = glyph + 4;
  for (int32_t y = header.top; y < header.bottom; ++y, row += rowBytes) {
    for (int32_t x = 0; x < width; ++x) {
      // The leftmost pixel is the high bit: x = 10 tests 0x20 in the row's second byte.
      if ((row[x / 8] & (0x80 >> (x % 8))) != 0) {
        os::SetSurfacePixel(surface, h + header.left + x, v + y, rgb);
      }
    }
  }
}

void DrawMenuText(os::Surface& surface, std::string_view text, int32_t h, int32_t v,
                  uint32_t rgb) {
  for (const uint8_t character : Utf8ToMacRoman(text)) {
    const int32_t advance = CharAdvance(character);
    // Without a positive advance a character is not drawn, even if it has a glyph.
    if (advance <= 0) continue;
    if (const uint8_t* glyph = CharGlyphAddress(character)) {
      DrawGlyphInto(surface, glyph, h, v, rgb);
    }
    // The pen moves for a missing glyph too, as its advance is measured.
    h += advance;
  }
}

}  // namespace

os::MenuFont BuiltInMenuFont() { return os::MenuFont{MeasureMenuText, DrawMenuText}; }

}  // namespace korvel
