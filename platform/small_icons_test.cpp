/*
 * Draws with the small icon helpers on raster canvases and compares the resulting pixels. Canvases
 * of depth 8 give the case with colour, where a pixel holds the colour index itself; those of
 * depth 2, built with GreyValues, give the black-and-white fallbacks. Each test makes a canvas
 * before it draws, then sets the fill colour and flags it needs, because the helpers read these
 * from shared state. Several tests also check that the caller's fill colour or port rect comes
 * through unchanged.
 */
#include "platform/small_icons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/colours.h"
#include "platform/port_geometry.h"
#include "testing/raster_canvas.h"

namespace korvel {
namespace {

constexpr int32_t kSolidPattern = 231;  // pattern 0: 8 x 8 of ink

// Pixel values at 2 bits: black 1, white 2, anything else 3.
std::vector<uint32_t> GreyValues() {
  // Starting from 3 keeps a coloured pixel from passing for black or white, and 0 stays free to
  // mean a pixel that was not drawn.
  std::vector<uint32_t> values(kColourIndexCount, 3);
  values[kBlack] = 1;
  values[kWhite] = 2;
  return values;
}

TEST(SmallIcons, ColourChoicesFallBackToBlackAndWhite) {
  {
    RasterCanvas colour(8, PixelRect{0, 0, 4, 4});
    ASSERT_TRUE(colour.ok());
    EXPECT_EQ(IconColour(33), 33);
    EXPECT_EQ(ButtonColourLight(33), 33);
    EXPECT_EQ(ButtonColourDark(33), 33);
    ColourOfSymbolCode(0x0305);
    EXPECT_EQ(GetGraphicsState().fillColour, 5);
    ColourOfSymbolCode(0x02FF);  // 63: no colour of its own
    EXPECT_EQ(GetGraphicsState().fillColour, kBlack);
  }
  RasterCanvas grey(2, PixelRect{0, 0, 4, 4}, GreyValues());
  ASSERT_TRUE(grey.ok());
  EXPECT_EQ(IconColour(33), kBlack);
  EXPECT_EQ(ButtonColourLight(33), kWhite);
  EXPECT_EQ(ButtonColourDark(33), kBlack);
  SetIconsInverted(true);
  // The pressed flag swaps the two answers, though the colour asked for is the same.
  EXPECT_EQ(ButtonColourLight(33), kBlack);
  EXPECT_EQ(ButtonColourDark(33), kWhite);
  SetIconsInverted(false);
  // In inverse display a glyph in the icon colour of black is white.
  SetFillColour(9);
  SetInverseDisplay(true);
  EXPECT_EQ(GetGraphicsState().fillColour, kWhite);  // the change makes the foreground current
  SetFillColour(9);
  // Setting the mode that is already in force leaves the fill colour alone, so the 9 stays.
  SetInverseDisplay(true);
  EXPECT_EQ(GetGraphicsState().fillColour, 9);
  DrawSmallIconInColour(kSolidPattern, 0, 0, IconColour(kBlack));
  EXPECT_EQ(grey.Pixel(0, 0), 2u);
  FillRectColourOrBackground(PixelRect{0, 0, 1, 1}, 33);
  EXPECT_EQ(grey.Pixel(0, 0), 1u);  // the background is black now
  EXPECT_EQ(GetGraphicsState().fillColour, 9);
}

// Without colour a pressed tool button shows its glyph white on the sunken face, an
// unpressed one black.
TEST(SmallIcons, BlackIconsOnButtonsInvertWhenPressedWithoutColour) {
  RasterCanvas grey(2, PixelRect{0, 0, 10, 10}, GreyValues());
  ASSERT_TRUE(grey.ok());
  DrawBlackIconOnButton(kSolidPattern);
  EXPECT_EQ(grey.Pixel(3, 3), 1u);
  SetIconsInverted(true);
  DrawBlackIconOnButton(kSolidPattern);
  EXPECT_EQ(grey.Pixel(3, 3), 2u);
  // The light choice runs the other way: pressed and without colour, it comes out black.
  DrawWhiteIconOnButton(kSolidPattern);
  EXPECT_EQ(grey.Pixel(3, 3), 1u);
  // From (2, 2) the 8 x 8 square ends at (9, 9), a pixel the draws at the origin could not reach,
  // so the offset is checked along with the colour.
  DrawBlackIconAt(kSolidPattern, 2, 2);
  EXPECT_EQ(grey.Pixel(9, 9), 2u);
}

// The glyph is the solid 8 x 8 square; the sparse dither marks columns 0 mod 4 on even
// rows and 2 mod 4 on odd rows, the dense one every other column.
std::vector<std::string> DimmablePicture(const RasterCanvas& canvas, uint32_t face, uint32_t ink) {
  std::vector<std::string> rows;
  // One row and one column more than the glyph has, so ink spilling past its square would show.
  for (int32_t v = 0; v < 9; ++v) {
    std::string row;
    for (int32_t h = 0; h < 9; ++h) {
      const uint32_t pixel = canvas.Pixel(h, v);
      // No expected picture contains '?', so a pixel that is neither face, ink nor untouched fails
      // the comparison.
      row += pixel == face ? 'o' : pixel == ink ? '#' : pixel == 0 ? '.' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

// Here '#' is the caller's fill colour laid over the glyph, and 'o' is the glyph's own colour
// showing between.
const std::vector<std::string> kSparse = {"#ooo#ooo.", "oo#ooo#o.", "#ooo#ooo.", "oo#ooo#o.",
                                          "#ooo#ooo.", "oo#ooo#o.", "#ooo#ooo.", "oo#ooo#o.",
                                          "........."};
// An undimmed glyph gets no overlay, so the caller's fill colour does not appear.
const std::vector<std::string> kPlain = {"oooooooo.", "oooooooo.", "oooooooo.", "oooooooo.",
                                         "oooooooo.", "oooooooo.", "oooooooo.", "oooooooo.",
                                         "........."};

TEST(SmallIcons, DimmableGlyphsInEachState) {
  RasterCanvas canvas(8, PixelRect{0, 0, 9, 9});
  ASSERT_TRUE(canvas.ok());
  SetFillColour(5);
  DrawIconDimmable(kSolidPattern);
  EXPECT_EQ(DimmablePicture(canvas, 79, 5), kPlain);
  SetIconsInverted(true);
  DrawIconDimmable(kSolidPattern);
  EXPECT_EQ(DimmablePicture(canvas, 72, 5), kPlain);
  SetIconsDimmed(true);
  DrawIconDimmable(kSolidPattern);
  // With colour, dimming a pressed glyph keeps its colour 72 and only adds the dither; the
  // unpressed one below changes to 82 as well.
  EXPECT_EQ(DimmablePicture(canvas, 72, 5), kSparse);
  SetIconsInverted(false);
  DrawIconDimmable(kSolidPattern);
  EXPECT_EQ(DimmablePicture(canvas, 82, 5), kSparse);
  // All four draws set a colour of their own on the way, yet the caller's 5 is back.
  EXPECT_EQ(GetGraphicsState().fillColour, 5);
  // Without colour, dimmed and pressed: white with the dense dither.
  RasterCanvas grey(2, PixelRect{0, 0, 9, 9}, GreyValues());
  ASSERT_TRUE(grey.ok());
  // The dimmed flag is still set from the draws above, so only the pressed flag has to change.
  SetIconsInverted(true);
  SetFillColour(kBlack);
  DrawIconDimmable(kSolidPattern);
  // Of each four columns, even rows leave column 0 white and odd rows column 2, the very pixels
  // the sparse dither would mark.
  EXPECT_EQ(DimmablePicture(grey, 2, 1), (std::vector<std::string>{
                                             "o###o###.", "##o###o#.", "o###o###.", "##o###o#.",
                                             "o###o###.", "##o###o#.", "o###o###.", "##o###o#.",
                                             "........."}));
}

TEST(SmallIcons, TilesLieOnTheGridOfTheirOrigin) {
  RasterCanvas canvas(8, PixelRect{0, 0, 16, 16});
  ASSERT_TRUE(canvas.ok());
  SetFillColour(4);
  // Pattern 1 (rows 0 and 4 of 8) from (3, 2), over columns 5-9 only.
  TileGlyph(PixelRect{0, 5, 16, 10}, 232, 3, 2, 3, 3);
  for (int32_t v = 0; v < 16; ++v) {
    for (int32_t h = 0; h < 16; ++h) {
      // The first row of tiles starts at -6, above the canvas, and its ink rows -6 and -2 fall
      // outside. Ink therefore begins at row 2 and returns at 6, 10 and 14.
      const bool ink = h >= 5 && h < 10 && (v - 2) % 4 == 0;
      EXPECT_EQ(canvas.Pixel(h, v), ink ? 4u : 0u) << h << ", " << v;
    }
  }
  canvas.FillBlock(0);
  // Exponents 6 and -1 lie outside 0 to 5, so both calls must leave the cleared canvas untouched.
  TileGlyph(PixelRect{0, 0, 16, 16}, kSolidPattern, 0, 0, 6, 3);
  TileGlyph(PixelRect{0, 0, 16, 16}, kSolidPattern, 0, 0, 3, -1);
  EXPECT_EQ(canvas.Pixel(0, 0), 0u);
  // Each pixel of the rect starts a tile, and each 8 x 8 glyph would reach beyond it; the clip
  // holds the ink to columns 2 and 3, so (4, 3) stays empty.
  TileGlyph(PixelRect{2, 2, 4, 4}, kSolidPattern, 0, 0, 0, 0);  // one-pixel tiles
  EXPECT_EQ(canvas.Pixel(3, 3), 4u);
  EXPECT_EQ(canvas.Pixel(4, 3), 0u);
  // Tiles up to the end of the coordinate range: the steps do not wrap.
  MutablePortGeometry().portRect = PixelRect{0, 32700, 16, 32767};
  // Tiles start at columns 32672, 32704 and 32736. The next would be 32768, which no longer fits
  // in 16 bits, yet the loop must still see it as past the edge and stop.
  TileGlyph(PixelRect{0, 32700, 16, 32767}, kSolidPattern, 0, 0, 5, 5);
  // The port rect is narrowed while tiling, so this shows that it was put back.
  EXPECT_EQ(GetPortGeometry().portRect, (PixelRect{0, 32700, 16, 32767}));
}

// Answered as the drawn pixels say: every glyph of the table, drawn once at the origin of a
// cleared cell, inks all of it exactly when it is said to fill it.
TEST(SmallIcons, AGlyphFillsItsCellExactlyWhenItsDrawingInksEveryPixel) {
  RasterCanvas canvas(8, PixelRect{0, 0, 32, 32});
  ASSERT_TRUE(canvas.ok());
  SetFillColour(4);
  int32_t filling = 0;
  for (int32_t glyph = 0; glyph < 256; ++glyph) {
    for (const int32_t log2 : {3, 4, 5}) {
      const int32_t side = 1 << log2;
      // Needed on each round, or ink left by the previous glyph would count for this one.
      canvas.FillBlock(0);
      // Tiles of 32 pixels anchored at the origin put just one copy in a cell of at most 32, so a
      // small glyph cannot fill the cell by repeating.
      TileGlyph(PixelRect{0, 0, static_cast<int16_t>(side), static_cast<int16_t>(side)}, glyph,
                0, 0, 5, 5);
      bool inked = true;
      for (int32_t v = 0; v < side && inked; ++v) {
        for (int32_t h = 0; h < side && inked; ++h) inked = canvas.Pixel(h, v) == 4u;
      }
      EXPECT_EQ(GlyphFillsCell(glyph, log2, log2), inked) << glyph << " at " << side;
      filling += inked ? 1 : 0;
    }
  }
  // Without this, the comparison would also pass if no glyph were ever drawn and none were said to
  // fill its cell.
  EXPECT_GT(filling, 0);
  EXPECT_TRUE(GlyphFillsCell(kSolidPattern, 3, 3));
  // The ink is 8 columns wide and this cell 16; the size in the next check is refused before a
  // pixel is looked at.
  EXPECT_FALSE(GlyphFillsCell(kSolidPattern, 4, 3));
  EXPECT_FALSE(GlyphFillsCell(kSolidPattern, 6, 3));
}

TEST(SmallIcons, GridLinesFollowEveryCell) {
  RasterCanvas canvas(8, PixelRect{0, 0, 10, 12});
  ASSERT_TRUE(canvas.ok());
  SetFillColour(3);
  // Cells 3 wide and 2 high put lines at columns 3, 7 and 11 and rows 2, 5 and 8. The right edge
  // ends on a line because 12 is a multiple of 4; the last row of cells is cut off after row 9.
  DrawGridLines(PixelRect{0, 0, 10, 12}, 3, 2);
  EXPECT_EQ(canvas.Picture(PixelRect{0, 0, 10, 12}), (std::vector<std::string>{
                                                         "...*...*...*",
                                                         "...*...*...*",
                                                         "************",
                                                         "...*...*...*",
                                                         "...*...*...*",
                                                         "************",
                                                         "...*...*...*",
                                                         "...*...*...*",
                                                         "************",
                                                         "...*...*...*",
                                                     }));
  EXPECT_EQ(GetGraphicsState().fillColour, 3);
  canvas.FillBlock(0);
  // One negative side is enough to suppress both directions, so the block must still be all zero
  // after the two calls.
  DrawGridLines(PixelRect{0, 0, 10, 12}, -2, 3);
  DrawGridLines(PixelRect{0, 0, 10, 12}, 3, -1);
  const std::vector<uint8_t> bytes = canvas.BlockBytes();
  EXPECT_EQ(bytes, std::vector<uint8_t>(bytes.size(), 0));
}

TEST(SmallIcons, OneLinesIncludeBothEndsAndAreTheSameWhilePrinting) {
  // One expected picture serves both paths, the filled rectangles and the line segments used while
  // printing.
  for (bool printing : {false, true}) {
    RasterCanvas canvas(8, PixelRect{0, 0, 6, 8});
    ASSERT_TRUE(canvas.ok());
    MutablePortGeometry().printingFlag = printing;
    SetFillColour(1);
    DrawHorizontalLine(1, 5, 0);
    DrawVerticalLine(2, 4, 7);
    DrawHorizontalLine(5, 1, 5);  // the ends the wrong way round: nothing
    DrawVerticalLine(4, 2, 0);
    EXPECT_EQ(canvas.Picture(PixelRect{0, 0, 6, 8}), (std::vector<std::string>{
                                                         ".11111..",
                                                         "........",
                                                         ".......1",
                                                         ".......1",
                                                         ".......1",
                                                         "........",
                                                     }))
        << printing;
  }
}

TEST(SmallIcons, TheSunkenBevelShadesItsEdgesAndErasesItsFace) {
  RasterCanvas canvas(8, PixelRect{0, 0, 6, 8});
  ASSERT_TRUE(canvas.ok());
  SetFillColour(5);
  DrawSunkenBevel();
  std::vector<std::string> rows;
  for (int32_t v = 0; v < 6; ++v) {
    std::string row;
    for (int32_t h = 0; h < 8; ++h) {
      const uint32_t pixel = canvas.Pixel(h, v);
      row += pixel == 72 ? 'd' : pixel == 79 ? 'l' : pixel == kWhite ? '-' : '?';
    }
    rows.push_back(row);
  }
  // The shadow has the whole top row and left column, so the light edge begins one pixel in. The
  // face is erased to the white background although the fill colour was 5.
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "dddddddd",
                      "dlllllll",
                      "dl-----l",
                      "dl-----l",
                      "dl-----l",
                      "dlllllll",
                  }));
  EXPECT_EQ(GetGraphicsState().fillColour, 5);
  RasterCanvas grey(2, PixelRect{0, 0, 6, 8}, GreyValues());
  ASSERT_TRUE(grey.ok());
  SetFillColour(kBlack);
  DrawSunkenBevel();
  // Without colour there is no shading: an inner pixel and the corner are both the caller's black.
  EXPECT_EQ(grey.Pixel(4, 3), 1u);
  EXPECT_EQ(grey.Pixel(0, 0), 1u);
}

}  // namespace
}  // namespace korvel
