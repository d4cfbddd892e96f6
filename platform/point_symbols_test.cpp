#include "platform/point_symbols.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/colours.h"
#include "platform/plot_marks.h"
#include "platform/port_geometry.h"
#include "testing/raster_canvas.h"

namespace korvel {
namespace {

constexpr int32_t kDepthBits[] = {1, 2, 4, 8, 16, 32};

// The sixteen shapes as the symbol table draws them, rows v - 2 to v + 2: '#' written,
// '.' left untouched.
const std::vector<std::vector<std::string>> kShapePictures = {
    {".....", ".....", "..#..", ".....", "....."},  // 0 centre pixel
    {".....", ".###.", ".###.", ".###.", "....."},  // 1 3 x 3 square
    {".###.", "#...#", "#...#", "#...#", ".###."},  // 2 ring of 12
    {".###.", "#####", "##.##", "#####", ".###."},  // 3 disc of 20
    {".....", "..#..", ".###.", "..#..", "....."},  // 4 plus
    {"#####", "#####", "#####", "#####", "#####"},  // 5 5 x 5 square
    {"#...#", ".#.#.", "..#..", ".#.#.", "#...#"},  // 6 X of 9
    {"##.##", "#####", ".###.", "#####", "##.##"},  // 7 bold X of 21
    {"..#..", "..#..", "..#..", "..#..", "..#.."},  // 8 vertical bar
    {".###.", ".###.", ".###.", ".###.", ".###."},  // 9 3 x 5 bar
    {"#....", ".#...", "..#..", "...#.", "....#"},  // 10 falling diagonal
    {"##...", "###..", ".###.", "..###", "...##"},  // 11 bold falling diagonal
    {".....", ".....", "#####", ".....", "....."},  // 12 horizontal bar
    {".....", "#####", "#####", "#####", "....."},  // 13 5 x 3 bar
    {"....#", "...#.", "..#..", ".#...", "#...."},  // 14 rising diagonal
    {"...##", "..###", ".###.", "###..", "##..."},  // 15 bold rising diagonal
};

// The word of a case drawing shape s (symbol s / 2, selected bit s % 2) in a colour byte.
uint16_t WordOfShape(int32_t shape, uint8_t colour) {
  return static_cast<uint16_t>((shape << 8) | colour);
}

// Pixel values of the colour indices: i itself, but the foreground (64) is 1 so that it
// shows at every depth.
std::vector<uint32_t> Values() {
  std::vector<uint32_t> values(kColourIndexCount);
  for (int32_t i = 0; i < kColourIndexCount; ++i) values[static_cast<size_t>(i)] = static_cast<uint32_t>(i);
  values[kBlack] = 1;
  return values;
}

// Every shape at every depth in its own 7-pixel cell, in colour 5 (the foreground where
// the depth has no colours): exactly the table's pixels, and nothing else.
TEST(PointSymbols, TheSixteenShapesMatchTheTableAtEveryDepth) {
  for (int32_t bits : kDepthBits) {
    RasterCanvas canvas(bits, PixelRect{0, 0, 7, 112}, Values());
    ASSERT_TRUE(canvas.ok());
    std::vector<int16_t> hs, vs;
    std::vector<uint16_t> words;
    for (int32_t shape = 0; shape < 16; ++shape) {
      hs.push_back(static_cast<int16_t>(3 + 7 * shape));
      vs.push_back(3);
      words.push_back(WordOfShape(shape, 5));
    }
    PaintCaseSymbols(16, hs, vs, words, 0, 0);
    const char ink = bits >= 4 ? '5' : '1';
    std::vector<std::string> expected(7, std::string(112, '.'));
    for (int32_t shape = 0; shape < 16; ++shape) {
      for (int32_t row = 0; row < 5; ++row) {
        for (int32_t column = 0; column < 5; ++column) {
          if (kShapePictures[static_cast<size_t>(shape)][static_cast<size_t>(row)][static_cast<size_t>(column)] == '#') {
            expected[static_cast<size_t>(row + 1)][static_cast<size_t>(7 * shape + column + 1)] = ink;
          }
        }
      }
    }
    EXPECT_EQ(canvas.Picture(PixelRect{0, 0, 7, 112}), expected) << bits << " bits";
    for (uint16_t word : words) EXPECT_EQ(word & kOutsideDrawingArea, 0) << bits;
  }
}

// State word 0x0305: symbol 1 selected, colour 5. The centre keeps what it held.
TEST(PointSymbols, TheSelectedCircleLeavesItsCentre) {
  RasterCanvas canvas(8, PixelRect{0, 0, 5, 5}, Values());
  ASSERT_TRUE(canvas.ok());
  canvas.FillBlock(0x33);
  std::vector<int16_t> hs = {2}, vs = {2};
  std::vector<uint16_t> words = {0x0305};
  PaintCaseSymbols(1, hs, vs, words, 0, 0);
  EXPECT_EQ(canvas.Picture(PixelRect{0, 0, 5, 5}),
            (std::vector<std::string>{"*555*", "55555", "55*55", "55555", "*555*"}));
}

TEST(PointSymbols, ColourBytesBeyondTheTableAndShallowDepthsTakeTheDefaultPixel) {
  // 200 and the bytes 92-127 name no colour; 91 is the last that does.
  for (int32_t bits : {4, 8, 16, 32}) {
    RasterCanvas canvas(bits, PixelRect{0, 0, 5, 40}, Values());
    ASSERT_TRUE(canvas.ok());
    std::vector<int16_t> hs = {2, 7, 12, 17, 22}, vs = {2, 2, 2, 2, 2};
    std::vector<uint16_t> words = {200, 92, 127, 91, 3};
    PaintCaseSymbols(5, hs, vs, words, 0, 0);
    const uint32_t masked91 = bits == 4 ? 91 & 15 : 91;
    EXPECT_EQ(canvas.Pixel(2, 2), 1u) << bits;
    EXPECT_EQ(canvas.Pixel(7, 2), 1u) << bits;
    EXPECT_EQ(canvas.Pixel(12, 2), 1u) << bits;
    EXPECT_EQ(canvas.Pixel(17, 2), masked91) << bits;
    EXPECT_EQ(canvas.Pixel(22, 2), 3u) << bits;
  }
  RasterCanvas twoBits(2, PixelRect{0, 0, 5, 10}, Values());
  ASSERT_TRUE(twoBits.ok());
  std::vector<int16_t> hs = {2, 7}, vs = {2, 2};
  std::vector<uint16_t> words = {3, 2};
  PaintCaseSymbols(2, hs, vs, words, 0, 0);
  EXPECT_EQ(twoBits.Pixel(2, 2), 1u);
  EXPECT_EQ(twoBits.Pixel(7, 2), 1u);
}

// At 1 bit a default pixel of 0 clears the shape out of set pixels.
TEST(PointSymbols, OneBitWithDefaultPixelZeroCutsTheShapesOut) {
  std::vector<uint32_t> values = Values();
  values[kBlack] = 0;
  RasterCanvas canvas(1, PixelRect{0, 0, 5, 12}, values);
  ASSERT_TRUE(canvas.ok());
  canvas.FillBlock(0xFF);
  std::vector<int16_t> hs = {2, 8}, vs = {2, 2};
  std::vector<uint16_t> words = {WordOfShape(4, 9), WordOfShape(10, 9)};
  PaintCaseSymbols(2, hs, vs, words, 0, 0);
  EXPECT_EQ(canvas.Picture(PixelRect{0, 0, 5, 12}), (std::vector<std::string>{
                                                        "111111.11111",
                                                        "11.1111.1111",
                                                        "1...1111.111",
                                                        "11.111111.11",
                                                        "1111111111.1",
                                                    }));
}

// Any of word bits 12-15 set draws nothing, wherever the offset points.
TEST(PointSymbols, HiddenOutsideAndUnplottedCasesDrawNothing) {
  RasterCanvas canvas(8, PixelRect{0, 0, 5, 30}, Values());
  ASSERT_TRUE(canvas.ok());
  const BufferGeometry& buffer = GetPortGeometry().buffer;
  const int32_t at = ((2 - buffer.bufferBounds.top) << buffer.rowShift) + 8 - buffer.bufferBounds.left;
  const std::vector<uint16_t> words = {0x1A05, 0x2A05, 0x4A05, 0x8A05};
  DrawPointSymbols(0, 3, 1, std::vector<uint8_t>(92, 7), buffer.rowBytes,
                   std::vector<int32_t>(4, at), words, 4,
                   MemHandleBytes(buffer.buffer).data());
  std::vector<uint8_t> after = canvas.BlockBytes();
  EXPECT_EQ(after, std::vector<uint8_t>(after.size(), 0));
  // Through the painter bit 12 is worked out afresh, bit 13 (hidden) stays.
  std::vector<int16_t> hs = {8, 8}, vs = {2, 2};
  std::vector<uint16_t> painted = {0x2A05, 0x1A05};
  PaintCaseSymbols(1, hs, vs, painted, 0, 0);
  after = canvas.BlockBytes();
  EXPECT_EQ(after, std::vector<uint8_t>(after.size(), 0));
  PaintCaseSymbols(2, hs, vs, painted, 0, 0);
  EXPECT_EQ(painted[1], 0x0A05);
  EXPECT_EQ(canvas.Pixel(8, 2), 5u);
}

TEST(PointSymbols, OffsetsMarkCasesOnTheHighBoundsOutside) {
  const std::vector<int16_t> hs = {10, 20, 19, 9, 15, 15};
  const std::vector<int16_t> vs = {5, 6, 7, 8, 4, 30};
  std::vector<uint16_t> words = {0x1000, 0, 0x1203, 0, 0, 0x0001};
  std::vector<int32_t> offsets(6, -1);
  ComputePointOffsets(hs, vs, words, offsets, 6, 10, 20, 5, 30, 6);
  EXPECT_EQ(offsets, (std::vector<int32_t>{(5 << 6) + 10, 0, (7 << 6) + 19, 0, 0, 0}));
  EXPECT_EQ(words, (std::vector<uint16_t>{0x0000, 0x1000, 0x0203, 0x1000, 0x1000, 0x1001}));
}

}  // namespace
}  // namespace korvel
