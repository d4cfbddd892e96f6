/*
 * Draws each shape on a small canvas, or on the headless window, and compares the pixels with what
 * is expected. Most checks need a cleared block, because an untouched pixel is recognised by its
 * value 0. The port geometry and fill colour are shared state that the tests set directly before
 * they draw.
 */
#include "platform/shaded_shapes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/headless/headless.h"
#include "os/window.h"
#include "platform/colours.h"
#include "platform/port_geometry.h"
#include "testing/raster_canvas.h"

namespace korvel {
namespace {

// The canvas as '#' for the fill colour, '-' for the background and '.' for untouched.
std::vector<std::string> Marks(const RasterCanvas& canvas, const PixelRect& area,
                               uint32_t fill) {
  // Rows and columns follow the half-open area, so PixelRect{4, 8, 7, 23} gives three strings of
  // 15 characters. An unexpected colour becomes '?', which makes the comparison fail visibly.
  std::vector<std::string> rows;
  for (int32_t v = area.top; v < area.bottom; ++v) {
    std::string row;
    for (int32_t h = area.left; h < area.right; ++h) {
      const uint32_t pixel = canvas.Pixel(h, v);
      row += pixel == fill ? '#' : pixel == kWhite ? '-' : pixel == 0 ? '.' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

// (10, 20, 5) covers the 11 pixels h = 10..20 of row 5, in the checker of the shade glyph
// laid from port point (0, 0): ink where h + v is even.
TEST(ShadedShapes, ShadedLinesIncludeBothEndsAndFollowThePortsChecker) {
  RasterCanvas canvas(8, PixelRect{0, 0, 8, 24});
  ASSERT_TRUE(canvas.ok());
  SetFillColour(3);
  ShadeHorizontalLine(10, 20, 5);
  // Column 10 is background because 10 + 5 is odd, and column 11 is ink because 16 is even. A
  // checker that started at the line's own left end would put ink on column 10.
  EXPECT_EQ(Marks(canvas, PixelRect{4, 8, 7, 23}, 3),
            (std::vector<std::string>{"...............", "..-#-#-#-#-#-..", "..............."}));
  canvas.FillBlock(0);
  ShadeVerticalLine(1, 4, 2);
  // The line covers rows 1 to 4 of column 2, so ink falls on rows 2 and 4, where the sum of row
  // and column is even.
  EXPECT_EQ(Marks(canvas, PixelRect{0, 1, 6, 4}, 3),
            (std::vector<std::string>{"...", ".-.", ".#.", ".-.", ".#.", "..."}));
  canvas.FillBlock(0);
  // The canvas is still alive here, so it is the printing flag alone that must stop the line. The
  // flag is cleared again straight after the call because the port geometry is shared.
  MutablePortGeometry().printingFlag = true;
  ShadeHorizontalLine(10, 20, 5);
  MutablePortGeometry().printingFlag = false;
  EXPECT_EQ(canvas.Pixel(10, 5), 0u);
}

TEST(ShadedShapes, PatternsTileFromThePortOriginAndOnlyNumbersZeroTo31Exist) {
  RasterCanvas canvas(4, PixelRect{0, 0, 12, 12});
  ASSERT_TRUE(canvas.ok());
  SetFillColour(9);
  FillRectWithPattern(PixelRect{1, 2, 11, 5}, 1);  // pattern 1: rows 0 and 4 of 8
  for (int32_t v = 0; v < 12; ++v) {
    // The rect spans rows 1 to 10, so ink is expected on rows 4 and 8 only. Tiling from the rect's
    // own top would put it on rows 1, 5 and 9 instead. Row 0 is an ink row of the pattern but lies
    // outside the rect.
    EXPECT_EQ(canvas.Pixel(3, v), v >= 1 && v < 11 && v % 4 == 0 ? 9u : 0u) << v;
  }
  canvas.FillBlock(0);
  // The numbers just below and just above the valid range are tried, and the whole block must stay
  // zero.
  FillRectWithPattern(PixelRect{0, 0, 12, 12}, -1);
  FillRectWithPattern(PixelRect{0, 0, 12, 12}, 32);
  const std::vector<uint8_t> bytes = canvas.BlockBytes();
  EXPECT_EQ(bytes, std::vector<uint8_t>(bytes.size(), 0));
}

TEST(ShadedShapes, RoundedRectsAreCornerGlyphsAndFills) {
  RasterCanvas canvas(8, PixelRect{0, 0, 12, 16});
  ASSERT_TRUE(canvas.ok());
  SetFillColour(2);
  FillRoundedRect(PixelRect{0, 0, 12, 16});
  // The top band fills columns 5 to 10 only; the ink at columns 4 and 11 of the first row comes
  // from the corner glyphs. The ends of rows 4 and 7 are theirs too, and rows 5 and 6 are the
  // full-width band.
  EXPECT_EQ(Marks(canvas, PixelRect{0, 0, 12, 16}, 2), (std::vector<std::string>{
                                                          "....########....",
                                                          "..############..",
                                                          ".##############.",
                                                          ".##############.",
                                                          "################",
                                                          "################",
                                                          "################",
                                                          "################",
                                                          ".##############.",
                                                          ".##############.",
                                                          "..############..",
                                                          "....########....",
                                                      }));
  canvas.FillBlock(0);
  FrameRoundCornerRect(PixelRect{0, 0, 12, 16});
  // The dots inside show that the frame leaves its interior untouched. The side strips cover just
  // rows 5 and 6, and the glyphs supply the rest of the curve.
  EXPECT_EQ(Marks(canvas, PixelRect{0, 0, 12, 16}, 2), (std::vector<std::string>{
                                                          "....########....",
                                                          "..##........##..",
                                                          ".#............#.",
                                                          ".#............#.",
                                                          "#..............#",
                                                          "#..............#",
                                                          "#..............#",
                                                          "#..............#",
                                                          ".#............#.",
                                                          ".#............#.",
                                                          "..##........##..",
                                                          "....########....",
                                                      }));
}

TEST(ShadedShapes, ThePortFillIsGreyInARenderAndStockGreyOnTheWindow) {
  {
    // The inner block ends the canvas before the window half begins, since that half needs the
    // port out of frame buffer mode.
    RasterCanvas canvas(8, PixelRect{0, 0, 4, 4});
    ASSERT_TRUE(canvas.ok());
    SetFillColour(5);
    FillRectInPort(PixelRect{1, 1, 3, 3});
    EXPECT_EQ(canvas.Pixel(1, 1), uint32_t{kMiddleGrey});
    EXPECT_EQ(GetGraphicsState().fillColour, 5);
  }
  os::Headless().SetClientSize(10, 10);
  MutablePortGeometry().originH = 2;
  FillRectInPort(PixelRect{0, 0, 3, 3});
  // With originH at 2, columns 0 to 2 of the rect land on window columns 2 to 4. Column 2 is
  // therefore grey while column 1 keeps the white of the window.
  EXPECT_EQ(os::SurfacePixel(os::ClientSurface(), 2, 0), os::kStockGrey);
  EXPECT_EQ(os::SurfacePixel(os::ClientSurface(), 1, 0), 0xFFFFFFu);
  MutablePortGeometry().printingFlag = true;
  FillRectInPort(PixelRect{5, 5, 8, 8});
  // The origin would move this rect to columns 7 to 9, so the pixel checked lies inside the area
  // that a fill would have covered.
  EXPECT_EQ(os::SurfacePixel(os::ClientSurface(), 8, 6), 0xFFFFFFu);
}

}  // namespace
}  // namespace korvel
