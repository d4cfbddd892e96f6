/*
 * Drives the start and row calls of the glyph store directly and checks what they leave in the
 * pool, the offset tables and the cursors. New glyphs land behind the ones already there, so
 * expected offsets are worked out from the cursor and not fixed. Refused glyphs and surplus rows
 * are checked by comparing the whole pool before and after.
 */
#include "foundation/glyph_store.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/memory_areas.h"

namespace korvel {
namespace {

// Every test here runs on the pool that start-up built, using symbol slots 263 to 279,
// which no built-in glyph takes.
class GlyphStore : public testing::Test {
 protected:
  // One test fills the pool to its last byte, so a test that runs later in the same process needs
  // this call to bring back a pool with room.
  void SetUp() override { ASSERT_TRUE(CreateAreaArena()); }
};

// A copy and not a pointer, so that it still shows the old bytes after the calls under test.
std::vector<uint8_t> PoolBytes() {
  const uint8_t* pool = AreaByteAddress(kGlyphPoolArea, 0);
  return std::vector<uint8_t>(pool, pool + kGlyphPoolBytes);
}

// Gives the raw table entry, so a test can tell kNoGlyph from an offset.
int32_t SymbolOffset(int32_t number) {
  return GetAreaLong(kSymbolGlyphOffsetArea, number);
}

TEST_F(GlyphStore, RowWidthFollowsTheGlyphWidth) {
  struct Case {
    int32_t width;
    int32_t rowBytes;
  };
  // The widths sit on both sides of each step: 8 and 9, 16 and 17, and the largest one, 32.
  const Case cases[] = {{0, 1}, {5, 1}, {8, 1}, {9, 2}, {16, 2}, {17, 4}, {32, 4}};
  for (const Case& c : cases) {
    const int32_t before = GetGlyphStoreState().poolCursor;
    // Left -1 and right width - 1 give the wanted width, and rows -2 to 1 make three. At width 0
    // right equals left.
    StartSymbolGlyph(270, -1, -2, c.width - 1, 1);
    const int32_t offset = SymbolOffset(270);
    // With one-byte rows a glyph takes 4 + 3 = 7 bytes, so the next one starts 8 bytes after it.
    EXPECT_EQ(offset, (before + 3) & ~3) << "width " << c.width;
    EXPECT_EQ(GetGlyphStoreState().rowBytes, c.rowBytes) << "width " << c.width;
    EXPECT_EQ(GetGlyphStoreState().poolCursor, offset + 4 + 3 * c.rowBytes);
    const GlyphHeader header = ReadGlyphHeader(GlyphAddress(270));
    EXPECT_EQ(header.top, -2);
    EXPECT_EQ(header.left, -1);
    EXPECT_EQ(header.bottom, 1);
    EXPECT_EQ(header.right, c.width - 1);
  }
}

TEST_F(GlyphStore, RowsPackLeftmostPixelIntoTheHighBit) {
  StartSymbolGlyph(265, 0, 0, 6, 1);
  AddGlyphRowText("--++--");
  // Byte 4 is the first after the header. Ink in columns 2 and 3 sets 0x20 and 0x10.
  EXPECT_EQ(GlyphAddress(265)[4], 0x30);

  StartSymbolGlyph(266, 0, 0, 17, 2);
  // Ink in columns 0, 8 and 16 is the high bit of three bytes; the fourth byte of the row is
  // padding.
  AddGlyphRowText("+-------+-------+");
  AddGlyphRowText("-+");  // short rows are padded with paper
  const uint8_t* glyph = GlyphAddress(266);
  EXPECT_EQ(std::vector<uint8_t>(glyph + 4, glyph + 12),
            (std::vector<uint8_t>{0x80, 0x80, 0x80, 0x00, 0x40, 0x00, 0x00, 0x00}));
}

TEST_F(GlyphStore, InkBeyondTheWidthIsNotStored) {
  StartSymbolGlyph(267, 0, 0, 3, 1);
  AddGlyphRowText("+-++++++++");
  // Only "+-+" lies inside the width: 0x80 + 0x20.
  EXPECT_EQ(GlyphAddress(267)[4], 0xA0);
}

TEST_F(GlyphStore, RowsBeyondTheGlyphsHeightDoNothing) {
  StartSymbolGlyph(268, 0, 0, 8, 1);
  AddGlyphRowText("++++++++");
  const std::vector<uint8_t> before = PoolBytes();
  const int32_t cursor = GetGlyphStoreState().poolCursor;
  AddGlyphRowText("++++++++");
  EXPECT_EQ(PoolBytes(), before);
  EXPECT_EQ(GetGlyphStoreState().poolCursor, cursor);
}

// Each refused glyph leaves the pool, the cursor and its table untouched, and the rows
// that follow it write nothing (they used to land at the previous glyph's row cursor).
TEST_F(GlyphStore, RefusedGlyphsAndTheirRowsLeaveThePoolAlone) {
  struct Case {
    const char* what;
    bool text;
    int32_t code, left, top, right, bottom;
  };
  // Each case breaks one limit and keeps the others, so it shows which check refuses it: rows -200
  // to -198, for example, are an ordinary height of 2.
  const Case cases[] = {
      {"wider than 32", false, 271, 0, 0, 33, 2},
      {"negative width", false, 271, 3, 0, 1, 2},
      {"negative height", false, 271, 0, 2, 4, 0},
      {"field beyond a signed byte", false, 271, 0, -200, 4, -198},
      {"symbol number 280", false, 280, 0, 0, 4, 2},
      {"negative symbol number", false, -1, 0, 0, 4, 2},
      {"character code 256", true, 256, 0, 0, 4, 2},
      {"negative character code", true, -1, 0, 0, 4, 2},
  };
  for (const Case& c : cases) {
    // Three of the four rows are still due, so the rows sent after the refusal would land here if
    // the glyph stayed open.
    StartSymbolGlyph(272, 0, 0, 8, 4);  // a glyph left open, with rows to come
    AddGlyphRowText("+");
    const std::vector<uint8_t> before = PoolBytes();
    const int32_t cursor = GetGlyphStoreState().poolCursor;
    if (c.text) {
      StartTextGlyph(c.code, 6, c.left, c.top, c.right, c.bottom);
    } else {
      StartSymbolGlyph(c.code, c.left, c.top, c.right, c.bottom);
    }
    AddGlyphRowText("++++++++");
    AddGlyphRowText("++++++++");
    EXPECT_EQ(PoolBytes(), before) << c.what;
    EXPECT_EQ(GetGlyphStoreState().poolCursor, cursor) << c.what;
    EXPECT_EQ(SymbolOffset(271), kNoGlyph) << c.what;
  }
  EXPECT_EQ(GlyphAddress(280), nullptr);
  EXPECT_EQ(CharGlyphAddress(256), nullptr);
}

TEST_F(GlyphStore, AGlyphThatDoesNotFitIsNotStoredAndItsRowsWriteNothing) {
  // 32 x 100 glyphs of 404 bytes until the next one would pass the pool's end.
  while (GetGlyphStoreState().poolCursor + 4 + 400 <= kGlyphPoolBytes) {
    StartSymbolGlyph(273, 0, 0, 32, 100);
  }
  const int32_t lastOffset = SymbolOffset(273);
  const std::vector<uint8_t> before = PoolBytes();
  const int32_t cursor = GetGlyphStoreState().poolCursor;
  StartSymbolGlyph(274, 0, 0, 32, 100);
  for (int row = 0; row < 100; ++row) AddGlyphRowText("++++++++++++++++++++++++++++++++");
  EXPECT_EQ(SymbolOffset(274), kNoGlyph);
  EXPECT_EQ(SymbolOffset(273), lastOffset);
  EXPECT_EQ(GetGlyphStoreState().poolCursor, cursor);
  EXPECT_EQ(PoolBytes(), before);

  // A glyph that ends exactly at the pool's end still fits.
  const int32_t room = kGlyphPoolBytes - ((cursor + 3) & ~3) - 4;
  ASSERT_EQ(room % 4, 0);
  StartSymbolGlyph(275, 0, 0, 32, room / 4);
  EXPECT_NE(SymbolOffset(275), kNoGlyph);
  EXPECT_EQ(GetGlyphStoreState().poolCursor, kGlyphPoolBytes);
}

TEST_F(GlyphStore, TextGlyphsRecordTheirOffsetAndAdvance) {
  // Character 218 has no built-in glyph.
  EXPECT_EQ(CharGlyphAddress(218), nullptr);
  EXPECT_EQ(CharAdvance(218), 0);
  // Needs no rows: the offset, the advance and the header are written by the start call itself.
  StartTextGlyph(218, 7, 1, -7, 5, 0);
  const int32_t offset = GetAreaLong(kCharacterGlyphOffsetArea, 218);
  EXPECT_EQ(offset % 4, 0);
  EXPECT_EQ(CharGlyphAddress(218), AreaByteAddress(kGlyphPoolArea, offset));
  EXPECT_EQ(CharAdvance(218), 7);
}

}  // namespace
}  // namespace korvel
