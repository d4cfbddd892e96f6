#include "platform/menu_font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/text_encoding.h"
#include "testing/glyph_ink.h"

namespace korvel {
namespace {

constexpr uint32_t kInk = 0x123456;

std::set<GlyphPoint> InkOf(const os::Surface& surface) {
  std::set<GlyphPoint> ink;
  for (int32_t v = 0; v < surface.height; ++v) {
    for (int32_t h = 0; h < surface.width; ++h) {
      if (os::SurfacePixel(surface, h, v) == kInk) ink.insert({h, v});
    }
  }
  return ink;
}

// The table's ink of a character with its origin at (h, v), on a surface of that size.
void AddTableInk(const GlyphTableEntry& entry, int32_t h, int32_t v, int32_t width,
                 int32_t height, std::set<GlyphPoint>* ink) {
  for (size_t row = 0; row < entry.rows.size(); ++row) {
    for (size_t column = 0; column < entry.rows[row].size(); ++column) {
      const int32_t x = h + entry.left + static_cast<int32_t>(column);
      const int32_t y = v + entry.top + static_cast<int32_t>(row);
      if (entry.rows[row][column] == '+' && x >= 0 && y >= 0 && x < width && y < height) {
        ink->insert({x, y});
      }
    }
  }
}

std::string Utf8Of(int32_t code) {
  const uint8_t byte = static_cast<uint8_t>(code);
  return MacRomanToUtf8(std::span(&byte, 1));
}

// Every printing character of the glyphs' reference table, sent as UTF-8, is drawn as the
// table's rows say and measures its advance; a run of them advances the pen by each, and a
// text leaving the surface is cut at its edges.
TEST(MenuFont, DrawsAndMeasuresEveryCharacterAsTheGlyphTableShowsIt) {
  const std::vector<GlyphTableEntry> table = ReadGlyphTables();
  ASSERT_FALSE(table.empty());
  const os::MenuFont font = BuiltInMenuFont();
  std::vector<const GlyphTableEntry*> printing;
  for (const GlyphTableEntry& entry : table) {
    if (!entry.text || entry.number < 32) continue;
    printing.push_back(&entry);
    os::Surface surface = os::MakeSurface(40, 30, 0xFFFFFF);
    const std::string text = Utf8Of(entry.number);
    font.draw(surface, text, 10, 20, kInk);
    std::set<GlyphPoint> expected;
    AddTableInk(entry, 10, 20, 40, 30, &expected);
    EXPECT_EQ(InkOf(surface), expected) << "character " << entry.number;
    EXPECT_EQ(font.measure(text), entry.advance) << "character " << entry.number;
  }
  ASSERT_GT(printing.size(), 100u);

  // Every tenth of them in one run, from 3 pixels left of the surface.
  std::string run;
  std::vector<const GlyphTableEntry*> runEntries;
  for (size_t i = 0; i < printing.size(); i += 10) {
    run += Utf8Of(printing[i]->number);
    runEntries.push_back(printing[i]);
  }
  os::Surface surface = os::MakeSurface(200, 16, 0xFFFFFF);
  font.draw(surface, run, -3, 12, kInk);
  std::set<GlyphPoint> expected;
  int32_t pen = -3;
  for (const GlyphTableEntry* entry : runEntries) {
    AddTableInk(*entry, pen, 12, 200, 16, &expected);
    pen += entry->advance;
  }
  EXPECT_EQ(InkOf(surface), expected);
  EXPECT_EQ(font.measure(run), pen + 3);
}

}  // namespace
}  // namespace korvel
