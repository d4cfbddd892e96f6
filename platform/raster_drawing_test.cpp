/*
 * Checks the pixel kernels on small byte arrays and the drawing routines on canvases of several
 * depths. Lines are compared with a plain step-by-step walk, filtered to the port rect afterwards,
 * and glyphs with rows of text from the glyph tables. Port rect, frame-buffer flag, fill colour
 * and boldness are shared state, so a drawing test creates its canvas first, then changes the port
 * or the colour, and then draws. Picture comparisons show one character per pixel, with a dot for
 * value 0.
 */
#include "platform/raster_drawing.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/glyph_store.h"
#include "platform/colours.h"
#include "platform/port_geometry.h"
#include "platform/raster_kernels.h"
#include "platform/raster_target.h"
#include "platform/text_drawing.h"
#include "testing/glyph_ink.h"
#include "testing/raster_canvas.h"

namespace korvel {
namespace {

// In the order of the kernels' depth codes: code 0 is 1 bit, code 3 is 8 bits, code 5 is 32.
constexpr int32_t kDepthBits[] = {1, 2, 4, 8, 16, 32};

using Pixel = std::pair<int32_t, int32_t>;  // {h, v}

// The line rule written out as it is stated: M + 1 pixels from the first point, the error
// starting at M / 2, lowered by m before each pixel; a minor step after a pixel whenever
// the error has dropped below 1, which then gains M.
std::vector<Pixel> ReferenceLine(int32_t fromH, int32_t fromV, int32_t toH, int32_t toV) {
  // Works unclipped and in 32 bits, so that it can serve as the measure for the clipped routine
  // even with ends at the limits of the 16-bit range.
  const int32_t dh = toH - fromH;
  const int32_t dv = toV - fromV;
  const bool hMajor = std::abs(dh) >= std::abs(dv);
  const int32_t M = std::max(std::abs(dh), std::abs(dv));
  const int32_t m = std::min(std::abs(dh), std::abs(dv));
  const int32_t stepH = dh < 0 ? -1 : 1;
  const int32_t stepV = dv < 0 ? -1 : 1;
  std::vector<Pixel> pixels;
  int32_t h = fromH;
  int32_t v = fromV;
  int32_t error = M / 2;
  for (int32_t i = 0; i <= M; ++i) {
    error -= m;
    pixels.push_back({h, v});
    if (hMajor) {
      h += stepH;
    } else {
      v += stepV;
    }
    // Without the test of m, the line from (0, 0) to (1, 0) would go wrong: its error starts at 1
    // / 2 = 0, and the second pixel would land on row 1.
    if (m > 0 && error < 1) {
      if (hMajor) {
        v += stepV;
      } else {
        h += stepH;
      }
      error += M;
    }
  }
  return pixels;
}

// Any value other than 0 counts as ink, so the area has to be cleared to 0 before the drawing
// under test. The index i follows the loops, row by row from the top left.
std::set<Pixel> InkedPixels(const RasterCanvas& canvas, const PixelRect& area) {
  std::set<Pixel> inked;
  const std::vector<uint32_t> values = canvas.Values(area);
  size_t i = 0;
  for (int32_t v = area.top; v < area.bottom; ++v) {
    for (int32_t h = area.left; h < area.right; ++h) {
      if (values[i++] != 0) inked.insert({h, v});
    }
  }
  return inked;
}

// Right and bottom edges are excluded, as in the port rect. Returning a set drops the order of
// drawing, so these comparisons say which pixels are inked, not when.
std::set<Pixel> PixelsInside(const std::vector<Pixel>& pixels, const PixelRect& rect) {
  std::set<Pixel> inside;
  for (const Pixel& p : pixels) {
    if (p.first >= rect.left && p.first < rect.right && p.second >= rect.top &&
        p.second < rect.bottom) {
      inside.insert(p);
    }
  }
  return inside;
}

// The kernels themselves, on rows of 32 pixels that start at byte boundaries.
TEST(RasterKernels, SubByteFillsSetExactlyTheirPixels) {
  // Pixels 3 to 8, the end 9 being excluded: the low five bits of byte 0 (0x1F) and the top bit of
  // byte 1 (0x80). The second row starts 32 pixels, so 4 bytes, later.
  std::array<uint8_t, 8> bits{};
  FillPixelRect(0, bits.data(), 3, 9, 2, 32, 1);
  EXPECT_EQ(bits, (std::array<uint8_t, 8>{0x1F, 0x80, 0, 0, 0x1F, 0x80, 0, 0}));
  // At 4 bits pixel 3 is the low half of byte 1, pixels 4 to 7 fill bytes 2 and 3, and pixel 8 is
  // the high half of byte 4. A row is 16 bytes, hence the second check from byte 16.
  std::array<uint8_t, 32> nibbles{};
  FillPixelRect(2, nibbles.data(), 3, 9, 2, 32, 5);
  EXPECT_EQ((std::vector<uint8_t>(nibbles.begin(), nibbles.begin() + 6)),
            (std::vector<uint8_t>{0x00, 0x05, 0x55, 0x55, 0x50, 0x00}));
  EXPECT_EQ((std::vector<uint8_t>(nibbles.begin() + 16, nibbles.begin() + 22)),
            (std::vector<uint8_t>{0x00, 0x05, 0x55, 0x55, 0x50, 0x00}));
  // Byte 0 holds pixels 0 to 3 as 00 10 10 10, which is 0x2A; byte 1 holds pixels 4 and 5 as 10 10
  // 00 00, which is 0xA0.
  std::array<uint8_t, 8> twoBit{};
  FillPixelRect(1, twoBit.data(), 1, 6, 1, 32, 2);  // pixels 1-5 of 10
  EXPECT_EQ((std::vector<uint8_t>(twoBit.begin(), twoBit.begin() + 3)),
            (std::vector<uint8_t>{0x2A, 0xA0, 0x00}));
  // Code 0 keeps the lowest bit, which is clear in 2; code 2 keeps four bits, so 0x1F becomes 15;
  // code 5 keeps the whole value.
  EXPECT_EQ(MaskedPixel(0, 2), 0u);
  EXPECT_EQ(MaskedPixel(2, 0x1F), 15u);
  EXPECT_EQ(MaskedPixel(5, 0xDEADBEEF), 0xDEADBEEFu);
}

TEST(RasterDrawing, FillsWriteTheSamePixelsAtEveryDepth) {
  for (int32_t bits : kDepthBits) {
    RasterCanvas canvas(bits, PixelRect{0, 0, 3, 12});
    ASSERT_TRUE(canvas.ok()) << bits;
    SetFillColour(1);
    // Columns 3 to 8 start inside a byte at the depths below 8 bits, and at 1 bit they also cross
    // into the next byte, so the partial-byte writes are covered.
    FillRectWithFillColour(PixelRect{0, 3, 2, 9});
    EXPECT_EQ(canvas.Picture(PixelRect{0, 0, 3, 12}), (std::vector<std::string>{
                                                          "...111111...",
                                                          "...111111...",
                                                          "............",
                                                      }))
        << bits << " bits";
  }
}

// Values beyond 8 bits survive at 16 and 32 bits, and only those bits at the others.
TEST(RasterDrawing, FillPixelsAreMaskedToTheDepth) {
  const struct {
    int32_t bits;
    uint32_t value;
    uint32_t stored;
  } cases[] = {{1, 0x12, 0}, {2, 0x17, 3}, {4, 0x1A, 0xA}, {8, 0x1FF, 0xFF},
               {16, 0x12345, 0x2345}, {32, 0xFEDCBA98, 0xFEDCBA98}};
  for (const auto& c : cases) {
    std::vector<uint32_t> values(kColourIndexCount, 0);
    // Colour 7 alone has a value other than 0, so a fill that used another entry of the table
    // would store 0.
    values[7] = c.value;
    RasterCanvas canvas(c.bits, PixelRect{0, 0, 2, 40}, values);
    ASSERT_TRUE(canvas.ok());
    SetFillColour(7);
    FillRectWithFillColour(PixelRect{1, 0, 2, 40});
    // Checks both ends of the filled row, columns 0 and 39, and then that the row above stayed
    // empty.
    EXPECT_EQ(canvas.Pixel(0, 1), c.stored) << c.bits;
    EXPECT_EQ(canvas.Pixel(39, 1), c.stored) << c.bits;
    EXPECT_EQ(canvas.Pixel(39, 0), 0u) << c.bits;
  }
}

TEST(RasterDrawing, NothingIsWrittenOutsideThePortRectOrOutsideFrameBufferMode) {
  RasterCanvas canvas(8, PixelRect{0, 0, 10, 10});
  ASSERT_TRUE(canvas.ok());
  // A background other than 0 shows stray writes of 0 as well as of the fill pixel.
  canvas.FillBlock(0x33);
  MutablePortGeometry().portRect = PixelRect{2, 2, 8, 8};
  SetFillColour(1);
  // The two fills touch the port without entering it: one starts at row 8, where the port ends,
  // the other ends at column 2, where it begins. The line after them stays on rows 0 and 1.
  FillRectWithFillColour(PixelRect{8, 0, 20, 20});
  FillRectWithFillColour(PixelRect{-30000, -30000, 2, 30000});
  DrawLineSegment(0, 0, 9, 1);
  DrawGlyph(CharGlyphAddress('W'), -4, 20);
  // With the flag off, even shapes that lie inside the port must leave the block unchanged.
  MutablePortGeometry().frameBufferFlag = false;
  FillRectWithFillColour(PixelRect{0, 0, 10, 10});
  DrawLineSegment(3, 3, 6, 6);
  PaintGlyphRun(std::vector<uint8_t>{'H', 'i'}, 3, 7);
  const std::vector<uint8_t> bytes = canvas.BlockBytes();
  EXPECT_EQ(bytes, std::vector<uint8_t>(bytes.size(), 0x33));
}

TEST(RasterDrawing, FramesAreFourOnePixelEdges) {
  RasterCanvas canvas(4, PixelRect{0, 0, 6, 8});
  ASSERT_TRUE(canvas.ok());
  SetFillColour(2);
  // The rect is {top, left, bottom, right} with the last two excluded, so the frame covers rows 1
  // to 4 and columns 1 to 6.
  FrameRectWithFillColour(PixelRect{1, 1, 5, 7});
  EXPECT_EQ(canvas.Picture(PixelRect{0, 0, 6, 8}), (std::vector<std::string>{
                                                       "........",
                                                       ".222222.",
                                                       ".2....2.",
                                                       ".2....2.",
                                                       ".222222.",
                                                       "........",
                                                   }));
}

TEST(RasterDrawing, LinesFollowTheErrorRule) {
  RasterCanvas canvas(8, PixelRect{0, 0, 30, 30});
  ASSERT_TRUE(canvas.ok());
  SetFillColour(1);
  // M = 4 and m = 2: the error starts at 2 and falls to 0 at pixel 0, so the line steps down and
  // the error becomes 4; it falls to 0 again at pixel 2. That gives rows 0, 1, 1, 2, 2.
  DrawLineSegment(0, 0, 4, 2);
  EXPECT_EQ(InkedPixels(canvas, PixelRect{0, 0, 30, 30}),
            (std::set<Pixel>{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}));
  canvas.FillBlock(0);
  DrawLineSegment(10, 10, 20, 14);
  EXPECT_EQ(InkedPixels(canvas, PixelRect{0, 0, 30, 30}).size(), 11u);
  // The rule is not symmetric: column 9 of the line one way and the other.
  canvas.FillBlock(0);
  // M = 23 and m = 7. Column 9 is index 5 here, with minor coordinate floor((35 - 11) / 23) + 1 =
  // 2, so row 20.
  DrawLineSegment(4, 18, 27, 25);
  EXPECT_EQ(canvas.Pixel(9, 20), 1u);
  EXPECT_EQ(canvas.Pixel(9, 19), 0u);
  canvas.FillBlock(0);
  // Column 9 is now index 18, with minor coordinate floor((126 - 11) / 23) + 1 = 6, counted upward
  // from row 25, so row 19.
  DrawLineSegment(27, 25, 4, 18);
  EXPECT_EQ(canvas.Pixel(9, 19), 1u);
  EXPECT_EQ(canvas.Pixel(9, 20), 0u);
}

// Global because RectRoutine is a plain function pointer and cannot carry a capture. It has to be
// cleared before each line that is collected.
std::vector<PixelRect> runs;
void CollectRun(const PixelRect& rect) { runs.push_back(rect); }

TEST(RasterDrawing, LinesAsRunsGiveOneRectPerRun) {
  runs.clear();
  // M = 10 and m = 4, so the eleven pixels fall into runs of 2, 2, 3, 2 and 2, one on each row
  // from 10 to 14.
  DrawLineAsRuns(10, 10, 20, 14, CollectRun);
  EXPECT_EQ(runs, (std::vector<PixelRect>{{10, 10, 11, 12},
                                          {11, 12, 12, 14},
                                          {12, 14, 13, 17},
                                          {13, 17, 14, 19},
                                          {14, 19, 15, 21}}));
  runs.clear();
  // The run goes from row 9 up to row 2, yet its rect still has the smaller row as top, and bottom
  // 10 is excluded.
  DrawLineAsRuns(5, 9, 5, 2, CollectRun);  // straight, upward
  EXPECT_EQ(runs, (std::vector<PixelRect>{{2, 5, 10, 6}}));
  runs.clear();
  DrawLineAsRuns(3, 4, 3, 4, CollectRun);
  EXPECT_EQ(runs, (std::vector<PixelRect>{{4, 3, 5, 4}}));
  // The runs cover the segment's pixels, from the first point toward the second.
  runs.clear();
  DrawLineAsRuns(20, 3, 2, 9, CollectRun);
  std::set<Pixel> covered;
  for (const PixelRect& run : runs) {
    for (int32_t v = run.top; v < run.bottom; ++v) {
      for (int32_t h = run.left; h < run.right; ++h) covered.insert({h, v});
    }
  }
  const std::vector<Pixel> line = ReferenceLine(20, 3, 2, 9);
  EXPECT_EQ(covered, (std::set<Pixel>(line.begin(), line.end())));
  // The set above ignores order; the first and last rects show that the runs start at the first
  // point.
  EXPECT_EQ(runs.front().top, 3);
  EXPECT_EQ(runs.back().top, 9);
}

// Every line between points of a small grid, under every port rect of a smaller one:
// exactly the whole line's pixels inside the port rect.
TEST(RasterDrawing, ClippedLinesShowTheUnclippedLinesPixels) {
  // Two pixels wider on each side than the range of the line ends, so that ink outside a port is
  // seen, not lost at the canvas edge.
  const PixelRect area{-4, -4, 10, 10};
  RasterCanvas canvas(8, area);
  ASSERT_TRUE(canvas.ok());
  SetFillColour(1);
  // Among them are single pixels, single rows and columns, and one port that cuts nothing.
  const std::vector<PixelRect> ports = {
      {0, 0, 6, 6}, {1, 2, 4, 5}, {2, 2, 3, 3}, {0, 3, 6, 4}, {3, 0, 4, 6},
      {-4, -4, 10, 10}, {1, 1, 2, 5}, {4, 1, 6, 2}, {2, 4, 6, 6}, {0, 0, 1, 1},
  };
  int32_t cases = 0;
  for (int16_t fromH = -2; fromH <= 7; ++fromH) {
    for (int16_t fromV = -2; fromV <= 7; ++fromV) {
      for (int16_t toH = -2; toH <= 7; ++toH) {
        for (int16_t toV = -2; toV <= 7; ++toV) {
          const std::vector<Pixel> line = ReferenceLine(fromH, fromV, toH, toV);
          for (const PixelRect& port : ports) {
            // The canvas is reused for all cases, so ink left by the previous one would count as
            // drawn.
            canvas.FillBlock(0);
            MutablePortGeometry().portRect = port;
            DrawLineSegment(fromH, fromV, toH, toV);
            ASSERT_EQ(InkedPixels(canvas, area), PixelsInside(line, port))
                << "from " << fromH << "," << fromV << " to " << toH << "," << toV
                << " in {" << port.top << "," << port.left << "," << port.bottom << ","
                << port.right << "}";
            ++cases;
          }
        }
      }
    }
  }
  // Ten values for each of four coordinates under ten ports: 10000 x 10. The count shows that no
  // loop was cut short.
  EXPECT_EQ(cases, 100000);
}

// Ends at the far corners of the coordinate range, where the index products pass 2^31.
TEST(RasterDrawing, LinesWithEndsAtTheRangeClipExactly) {
  const PixelRect port{-20, -20, 20, 20};
  RasterCanvas canvas(8, port);
  ASSERT_TRUE(canvas.ok());
  SetFillColour(1);
  // Steep, shallow, straight and diagonal lines in both directions. In the last one M = 65534 and
  // m = 1, so the single minor step comes after index 32766: columns -20 to -1 show on row 19, and
  // from column 0 on the line is on row 20, outside the port.
  const std::array<std::array<int16_t, 4>, 12> lines = {{
      {-32767, -32767, 32767, 32767},
      {32767, 32767, -32767, -32767},
      {32767, -32767, -32767, 32767},
      {-32767, -1, 32767, 3},
      {-32767, 5, 32767, -7},
      {32767, 2, -32767, -3},
      {3, -32767, -2, 32767},
      {-9, 32767, 11, -32767},
      {0, -32767, 0, 32767},
      {-32767, 0, 32767, 0},
      {-32767, -32767, 32767, 32766},
      {-32767, 19, 32767, 20},
  }};
  for (const auto& l : lines) {
    canvas.FillBlock(0);
    DrawLineSegment(l[0], l[1], l[2], l[3]);
    // The reference walks the line from its first point, over 65000 pixels, while DrawLineSegment
    // computes its start inside the port directly.
    const std::set<Pixel> expected = PixelsInside(ReferenceLine(l[0], l[1], l[2], l[3]), port);
    EXPECT_EQ(InkedPixels(canvas, port), expected)
        << l[0] << "," << l[1] << " to " << l[2] << "," << l[3];
  }
}

// Glyph 'A': box {-7, 1, 0, 7} from the pen, six columns wide.
const std::vector<std::string> kGlyphA = {
    "..11..", ".1..1.", "1....1", "1....1", "111111", "1....1", "1....1",
};

TEST(RasterDrawing, GlyphsAreClippedToThePortRectByColumnAndRow) {
  RasterCanvas canvas(8, PixelRect{0, 0, 12, 12});
  ASSERT_TRUE(canvas.ok());
  SetFillColour(1);
  DrawGlyph(CharGlyphAddress('A'), 2, 9);  // box rows 2-8, columns 3-8
  std::vector<std::string> picture = canvas.Picture(PixelRect{2, 3, 9, 9});
  EXPECT_EQ(picture, kGlyphA);
  canvas.FillBlock(0);
  // The port cuts box row 2 and the box's outer columns 3 and 8, so rows such as 1....1 show
  // nothing and the crossbar keeps four of its six pixels.
  MutablePortGeometry().portRect = PixelRect{3, 4, 12, 8};
  DrawGlyph(CharGlyphAddress('A'), 2, 9);
  picture = canvas.Picture(PixelRect{2, 3, 9, 9});
  EXPECT_EQ(picture, (std::vector<std::string>{
                         "......", ".1..1.", "......", "......", ".1111.", "......", "......",
                     }));
}

TEST(RasterDrawing, AGlyphLeftOfThePortByItsWidthDrawsNothing) {
  RasterCanvas canvas(8, PixelRect{0, 0, 12, 24});
  ASSERT_TRUE(canvas.ok());
  canvas.FillBlock(0x44);
  MutablePortGeometry().portRect = PixelRect{0, 10, 12, 24};
  SetFillColour(1);
  // The box ends at column 10, where the port begins; the padded row's two zero columns
  // reach into the port.
  DrawGlyph(CharGlyphAddress('A'), 3, 9);
  const std::vector<uint8_t> bytes = canvas.BlockBytes();
  EXPECT_EQ(bytes, std::vector<uint8_t>(bytes.size(), 0x44));
  // The box now covers columns 5 to 10, so its last column falls on the port's first. Row 4 is the
  // glyph's third row, 1....1, whose last pixel is set.
  DrawGlyph(CharGlyphAddress('A'), 4, 9);  // one column in
  EXPECT_EQ(canvas.Pixel(10, 4), 1u);
}

TEST(RasterDrawing, AOneBitGlyphInPixelZeroClearsItsBits) {
  RasterCanvas canvas(1, PixelRect{0, 0, 12, 12});
  ASSERT_TRUE(canvas.ok());
  canvas.FillBlock(0xFF);
  // Pixel 0 over a block of ones: the store has to clear bits as well as set them, or the glyph
  // would not appear.
  SetFillColour(0);
  DrawGlyph(CharGlyphAddress('A'), 2, 9);
  std::vector<std::string> expected;
  for (const std::string& row : kGlyphA) {
    std::string inverted;
    for (char c : row) inverted += c == '1' ? '.' : '1';
    expected.push_back(inverted);
  }
  EXPECT_EQ(canvas.Picture(PixelRect{2, 3, 9, 9}), expected);
}

// Every glyph of the reference table drawn with its origin at (40, 40), as the table's rows
// say pixel by pixel and nothing around them: whole, at 1 and 8 bits, and cut by a port
// rect through its middle, which takes the clipped path.
TEST(RasterDrawing, EveryGlyphDrawsItsTableRowByRow) {
  const std::vector<GlyphTableEntry> table = ReadGlyphTables();
  // Fixes the number of entries, so that a table read short cannot let the loop below pass on
  // fewer glyphs.
  ASSERT_EQ(table.size(), 196u + 263u);
  constexpr int32_t kOrigin = 40;
  const PixelRect area{0, 0, 80, 80};
  for (int32_t bits : {1, 8}) {
    RasterCanvas canvas(bits, area);
    ASSERT_TRUE(canvas.ok());
    for (const GlyphTableEntry& entry : table) {
      const std::string what =
          (entry.text ? "character " : "symbol ") + std::to_string(entry.number);
      const int32_t width = entry.right - entry.left;
      const int32_t height = entry.bottom - entry.top;
      // Starts at the middle of the glyph's box, so the upper rows and the left columns are cut
      // away and the lower right part stays.
      const PixelRect cut{static_cast<int16_t>(kOrigin + entry.top + height / 2),
                          static_cast<int16_t>(kOrigin + entry.left + width / 2), 80, 80};
      for (const PixelRect& port : {area, cut}) {
        if (bits == 1 && port == cut) continue;
        canvas.FillBlock(0);
        MutablePortGeometry().portRect = port;
        SetFillColour(1);
        if (entry.text) {
          DrawCharAt(static_cast<uint8_t>(entry.number), kOrigin, kOrigin);
        } else {
          DrawGlyph(GlyphAddress(entry.number), kOrigin, kOrigin);
        }
        // Starts blank over the whole area, so ink beside the glyph fails the comparison as surely
        // as a missing pixel.
        std::vector<std::string> expected(80, std::string(80, '.'));
        for (int32_t row = 0; row < height; ++row) {
          for (int32_t column = 0; column < width; ++column) {
            const int32_t h = kOrigin + entry.left + column;
            const int32_t v = kOrigin + entry.top + row;
            const bool inside = h >= port.left && h < port.right && v >= port.top && v < port.bottom;
            // A plus sign in the table marks ink; a pixel the port cuts off stays a dot.
            if (inside && entry.rows[static_cast<size_t>(row)][static_cast<size_t>(column)] == '+') {
              expected[static_cast<size_t>(v)][static_cast<size_t>(h)] = '1';
            }
          }
        }
        EXPECT_EQ(canvas.Picture(area), expected)
            << what << " at " << bits << " bits" << (port == cut ? ", cut" : "");
      }
    }
  }
}

// One scene of fills, frames, lines in every direction and text, plain and bold, under a
// port rect that cuts into all of them.
void DrawMixedScene() {
  MutablePortGeometry().portRect = PixelRect{1, 3, 37, 61};
  SetFillColour(3);
  FillRectWithFillColour(PixelRect{0, 0, 9, 17});
  SetFillColour(1);
  FrameRectWithFillColour(PixelRect{2, 1, 20, 40});
  FillRectWithFillColour(PixelRect{5, 29, 6, 70});
  SetFillColour(2);
  // From (30, 20), inside the port, to seven ends that all lie outside it, so each of these lines
  // is clipped.
  const int16_t ends[][2] = {{0, 0}, {63, 5}, {60, 38}, {31, 39}, {-5, 30}, {2, 19}, {40, -3}};
  for (const auto& end : ends) DrawLineSegment(30, 20, end[0], end[1]);
  SetFillColour(1);
  const std::vector<uint8_t> text = {'W', 'a', 'v', 'e', 's', ' ', '&', 'g'};
  PaintGlyphRun(text, 1, 31);
  SetBold(true);
  PaintGlyphRun(text, 35, 35);
  // Boldness is shared state and the scene is drawn several times in one test, so it is switched
  // off again for the next run.
  SetBold(false);
}

TEST(RasterDrawing, ASceneGivesTheSameValuesAtEveryDepthAsAtEightBits) {
  const PixelRect area{0, 0, 40, 64};
  for (int32_t bits : kDepthBits) {
    // Values that fit the depth, the same in the eight-bit run.
    std::vector<uint32_t> values(kColourIndexCount);
    // At 1 bit the limit is 2, so colours 1 and 3 both store 1 and colour 2 stores 0; at 2 bits
    // colours 0 to 3 stay distinct. Above 8 bits the limit stays 256, so the eight-bit run can
    // hold the same values.
    const uint32_t limit = bits >= 8 ? 256 : 1u << bits;
    for (uint32_t i = 0; i < values.size(); ++i) values[i] = i % limit;
    std::vector<uint32_t> atDepth;
    std::vector<uint32_t> atEight;
    {
      // Each canvas lives in its own block, so the first is gone before the second is set up.
      RasterCanvas canvas(bits, area, values);
      ASSERT_TRUE(canvas.ok());
      DrawMixedScene();
      atDepth = canvas.Values(area);
    }
    {
      RasterCanvas canvas(8, area, values);
      ASSERT_TRUE(canvas.ok());
      DrawMixedScene();
      atEight = canvas.Values(area);
    }
    EXPECT_EQ(atDepth, atEight) << bits << " bits";
    // Two blank canvases would compare equal, so the scene also has to show more than one value.
    if (bits >= 2) {
      EXPECT_NE(std::set<uint32_t>(atDepth.begin(), atDepth.end()).size(), 1u);
    }
  }
}

}  // namespace
}  // namespace korvel
