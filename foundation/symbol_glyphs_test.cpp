// The symbol glyphs as start-up builds them: every number present, and each glyph of the
// size and place that its callers draw it at.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "foundation/glyph_store.h"
#include "testing/glyph_ink.h"

namespace korvel {
namespace {

bool HeaderIs(int32_t number, int8_t top, int8_t left, int8_t bottom, int8_t right) {
  const uint8_t* glyph = GlyphAddress(number);
  if (glyph == nullptr) return false;
  const GlyphHeader h = ReadGlyphHeader(glyph);
  return h.top == top && h.left == left && h.bottom == bottom && h.right == right;
}

bool Covers(int32_t outer, int32_t inner) {
  const std::set<GlyphPoint> o = SymbolGlyphInk(outer);
  const std::set<GlyphPoint> i = SymbolGlyphInk(inner);
  return !i.empty() && std::includes(o.begin(), o.end(), i.begin(), i.end());
}

TEST(SymbolGlyphs, EveryNumberUpTo262HasAGlyphThatDrawsSomething) {
  for (int32_t number = 0; number <= 262; ++number) {
    EXPECT_NE(GlyphAddress(number), nullptr) << number;
    EXPECT_FALSE(SymbolGlyphInk(number).empty()) << number;
  }
  EXPECT_LE(GetGlyphStoreState().poolCursor, kGlyphPoolBytes);
}

TEST(SymbolGlyphs, TilesTexturesAndPatternsFillTheirWholeCell) {
  for (int32_t n = 220; n <= 222; ++n) EXPECT_TRUE(HeaderIs(n, 0, 0, 16, 16)) << n;
  for (int32_t n = 223; n <= 229; ++n) EXPECT_TRUE(HeaderIs(n, 0, 0, 32, 32)) << n;
  for (int32_t n = 231; n <= 262; ++n) EXPECT_TRUE(HeaderIs(n, 0, 0, 8, 8)) << n;
  EXPECT_TRUE(HeaderIs(230, -2, -2, 3, 3));
  // The checkered shade is exactly half ink, every pixel's neighbours the other way.
  const std::set<GlyphPoint> shade = SymbolGlyphInk(221);
  EXPECT_EQ(shade.size(), 128u);
  for (const GlyphPoint& p : shade) EXPECT_EQ((p.first + p.second) % 2, 0);
}

// The corkboard draws the seven textures from 229 up to 223 in ever lighter greys: each
// layer lies on the one before, and the first covers the whole tile, so no background shows.
TEST(SymbolGlyphs, CorkLayersNestFromTheDarkestUp) {
  EXPECT_EQ(SymbolGlyphInk(229).size(), 32u * 32u);
  for (int32_t n = 228; n >= 223; --n) {
    EXPECT_TRUE(Covers(n + 1, n)) << n;
    EXPECT_LT(SymbolGlyphInk(n).size(), SymbolGlyphInk(n + 1).size()) << n;
  }
}

// Each pattern is seen through a category's wedge or bar: none may be blank, and the
// patterns of neighbouring categories, (3 i) mod 32 apart, all differ.
TEST(SymbolGlyphs, ThePatternsAreDistinct) {
  std::set<std::set<GlyphPoint>> seen;
  for (int32_t n = 0; n < 32; ++n) {
    const std::set<GlyphPoint> ink = SymbolGlyphInk(231 + n);
    EXPECT_FALSE(ink.empty()) << n;
    EXPECT_TRUE(seen.insert(ink).second) << "pattern " << n << " repeats another";
  }
}

TEST(SymbolGlyphs, RoundedCornersSitAtTheirCorner) {
  const struct {
    int32_t number;
    int8_t top, left, bottom, right;
  } corners[] = {{212, 0, 0, 5, 5},  {213, -5, 0, 0, 5},  {214, 0, -5, 5, 0},
                 {215, -5, -5, 0, 0}, {216, 0, 0, 5, 5},  {217, -5, 0, 0, 5},
                 {218, 0, -5, 5, 0},  {219, -5, -5, 0, 0}};
  for (const auto& c : corners) {
    EXPECT_TRUE(HeaderIs(c.number, c.top, c.left, c.bottom, c.right)) << c.number;
  }
  // The outline corners meet the one-pixel edges that the frame draws beside them: at the
  // corner's far end along each side.
  const std::vector<std::pair<int32_t, std::vector<GlyphPoint>>> ends = {
      {212, {{4, 0}, {0, 4}}}, {213, {{0, -5}, {4, -1}}},
      {214, {{-5, 0}, {-1, 4}}}, {215, {{-1, -5}, {-5, -1}}}};
  for (const auto& [number, points] : ends) {
    const std::set<GlyphPoint> ink = SymbolGlyphInk(number);
    for (const GlyphPoint& p : points) EXPECT_EQ(ink.count(p), 1u) << number;
  }
  // The filled corners are the outline corners filled towards the inside.
  for (int32_t n = 212; n <= 215; ++n) EXPECT_TRUE(Covers(n + 4, n)) << n;
}

// Icon bodies take the whole 32 x 32 frame; every other piece lies inside it.
TEST(SymbolGlyphs, IconPiecesLieInTheIconFrame) {
  const std::set<int32_t> bodies = {72, 73, 74, 82, 83, 85, 86, 88, 92, 93, 99, 122,
                                    123, 124, 142, 145, 146, 147, 163, 166, 168, 169, 170};
  for (int32_t n = 72; n <= 183; ++n) {
    if (n >= 153 && n <= 160) continue;  // the slide-show buttons, below
    if (bodies.count(n)) {
      EXPECT_TRUE(HeaderIs(n, 0, 0, 32, 32)) << n;
    } else {
      EXPECT_TRUE(SymbolInkInside(n, 0, 0, 32, 32)) << n;
    }
  }
  EXPECT_TRUE(SymbolInkInside(71, 0, 0, 24, 24)) << "the smoother's mark has a 24-pixel square";
}

// Palette pictures are drawn at the cell's top left and must stay on the button face.
TEST(SymbolGlyphs, PalettePicturesStayOnTheirButtonFaces) {
  for (int32_t n = 8; n <= 12; ++n) {
    EXPECT_TRUE(SymbolInkInside(n, 2, 2, 15, 15)) << n;  // 17 x 17 selection-mode cells
  }
  for (int32_t n = 13; n <= 24; ++n) {
    EXPECT_TRUE(SymbolInkInside(n, 2, 2, 19, 23)) << n;  // 25 x 21 tool cells
  }
  for (int32_t n = 62; n <= 70; ++n) EXPECT_TRUE(SymbolInkInside(n, 2, 2, 19, 23)) << n;
  for (int32_t n = 153; n <= 160; ++n) {
    EXPECT_TRUE(SymbolInkInside(n, 2, 2, 19, 23)) << n;  // 25 x 21 slide-show buttons
  }
  // The point symbols stand at (8, 8) of an 18 x 18 cell.
  for (int32_t n = 0; n <= 7; ++n) EXPECT_TRUE(SymbolInkInside(n, 2, 2, 15, 15, 8, 8)) << n;
}

// A coloured part drawn over its picture must not hide the picture's outline.
TEST(SymbolGlyphs, OverlaysLeaveTheirPictureVisible) {
  const std::vector<std::pair<int32_t, int32_t>> pairs = {
      {13, 62}, {14, 63}, {15, 64}, {16, 65}, {17, 66}, {18, 67}, {21, 68}, {22, 69},
      {24, 70}, {153, 157}, {154, 158}, {155, 159}, {156, 160}, {8, 9}, {8, 10}, {8, 11}};
  for (const auto& [picture, overlay] : pairs) {
    const std::set<GlyphPoint> under = SymbolGlyphInk(picture);
    for (const GlyphPoint& p : SymbolGlyphInk(overlay)) {
      EXPECT_EQ(under.count(p), 0u) << overlay << " over " << picture;
    }
  }
}

TEST(SymbolGlyphs, WindowPartsFitTheirBoxes) {
  for (int32_t n = 184; n <= 205; ++n) {
    EXPECT_TRUE(SymbolInkInside(n, 1, 1, 12, 12)) << n;  // 13 x 13 boxes inside their bevel
  }
  for (int32_t n = 206; n <= 211; ++n) EXPECT_TRUE(SymbolInkInside(n, 0, 0, 16, 16)) << n;
  // A pressed arrow or box is its plain glyph moved a pixel down and right.
  const std::vector<std::pair<int32_t, int32_t>> pressed = {
      {185, 189}, {186, 190}, {187, 191}, {188, 192}, {195, 196}, {197, 198}};
  for (const auto& [plain, down] : pressed) {
    std::set<GlyphPoint> moved;
    for (const GlyphPoint& p : SymbolGlyphInk(plain)) moved.insert({p.first + 1, p.second + 1});
    EXPECT_EQ(moved, SymbolGlyphInk(down)) << down;
  }
}

}  // namespace
}  // namespace korvel
