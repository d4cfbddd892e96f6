#include "platform/plot_marks.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/error_state.h"
#include "platform/colours.h"
#include "platform/point_symbols.h"
#include "platform/port_geometry.h"
#include "platform/raster_drawing.h"
#include "testing/block_fixtures.h"
#include "testing/raster_canvas.h"

namespace korvel {
namespace {

using fixtures::MakeBlock;
using fixtures::ReadBlock;
using Pixel = std::pair<int32_t, int32_t>;

std::set<Pixel> Inked(const RasterCanvas& canvas, const PixelRect& area) {
  std::set<Pixel> inked;
  for (int32_t v = area.top; v < area.bottom; ++v) {
    for (int32_t h = area.left; h < area.right; ++h) {
      if (canvas.Pixel(h, v) != 0) inked.insert({h, v});
    }
  }
  return inked;
}

// The buffer carries a margin round the port: a symbol whose point lies within 2 pixels of
// the buffer's left or top edge, or 3 of its right or bottom edge, is left out; one on the
// port's edge is drawn whole, partly in the margin.
TEST(PlotMarks, SymbolsNearTheEdgeAreDrawnWholeWithinTheBuffersBounds) {
  RasterCanvas canvas(8, PixelRect{0, 0, 20, 20});
  ASSERT_TRUE(canvas.ok());
  const PixelRect bounds = GetPortGeometry().buffer.bufferBounds;
  const int16_t dh = 7;
  const int16_t dv = -3;
  // Points in the painter's frame, whose origin is port point (7, -3).
  const std::vector<int16_t> hs = {static_cast<int16_t>(bounds.left + 1 - dh),
                                   static_cast<int16_t>(bounds.left + 2 - dh),
                                   static_cast<int16_t>(bounds.right - 3 - dh),
                                   static_cast<int16_t>(bounds.right - 4 - dh),
                                   static_cast<int16_t>(0 - dh), static_cast<int16_t>(1 - dh)};
  const std::vector<int16_t> vs = {10 - dv, 10 - dv, 10 - dv, 10 - dv,
                                   static_cast<int16_t>(bounds.top + 2 - dv),
                                   static_cast<int16_t>(bounds.bottom - 3 - dv)};
  std::vector<uint16_t> words(6, 0x050C);  // the 5 x 5 square, colour 12
  PaintCaseSymbols(6, hs, vs, words, dh, dv);
  EXPECT_EQ(words, (std::vector<uint16_t>{0x150C, 0x050C, 0x150C, 0x050C, 0x050C, 0x150C}));
  EXPECT_EQ(canvas.Pixel(bounds.left, 12), 12u);       // the second case's left column
  EXPECT_EQ(canvas.Pixel(bounds.right - 2, 8), 12u);   // the fourth's right column
  EXPECT_EQ(canvas.Pixel(-2, bounds.top), 12u);        // the fifth, on the port's left edge
  EXPECT_EQ(canvas.Pixel(2, bounds.top + 4), 12u);
  EXPECT_EQ(canvas.Pixel(bounds.right - 1, 10), 0u);  // the third is not drawn
}

TEST(PlotMarks, NothingIsDrawnOrMarkedOutsideARender) {
  RasterCanvas canvas(8, PixelRect{0, 0, 10, 10});
  ASSERT_TRUE(canvas.ok());
  MutablePortGeometry().frameBufferFlag = false;
  std::vector<int16_t> hs = {5, -100}, vs = {5, 5};
  std::vector<uint16_t> words = {0x0A01, 0x0A01};
  PaintCaseSymbols(2, hs, vs, words, 0, 0);
  EXPECT_EQ(words, (std::vector<uint16_t>{0x0A01, 0x0A01}));
  const std::vector<uint8_t> bytes = canvas.BlockBytes();
  EXPECT_EQ(bytes, std::vector<uint8_t>(bytes.size(), 0));
}

// Two cases coloured 10 and 20 are joined in 15; a coloured case joined to one without a
// colour (63) takes its colour; neither coloured gives the foreground; a hidden case has no
// segments; an index outside the cases is skipped.
TEST(PlotMarks, SegmentsTakeTheColoursOfTheirCases) {
  RasterCanvas canvas(8, PixelRect{0, 0, 12, 40});
  ASSERT_TRUE(canvas.ok());
  const std::vector<int16_t> hs = {0, 9, 10, 19, 20, 29, 30, 39};
  const std::vector<int16_t> vs = {1, 1, 4, 4, 7, 7, 10, 10};
  const std::vector<uint16_t> words = {10, 20, 0x023F, 30, 0x00FF, 0x007F, 33, 0x2000 | 34};
  const std::vector<int32_t> from = {0, 3, 4, 6, 0, -1};
  const std::vector<int32_t> to = {1, 2, 5, 7, 8, 1};
  DrawCaseSegments(hs, vs, words, from, to, 6, 0, 1);
  EXPECT_EQ(canvas.Pixel(0, 2), 15u);
  EXPECT_EQ(canvas.Pixel(9, 2), 15u);
  EXPECT_EQ(canvas.Pixel(15, 5), 30u);
  EXPECT_EQ(canvas.Pixel(25, 8), kBlack + 0u);
  EXPECT_EQ(Inked(canvas, PixelRect{10, 0, 12, 40}).size(), 0u);  // the hidden case's
  // Without colour (2 bits) every segment is the foreground.
  std::vector<uint32_t> values(kColourIndexCount, 1);
  values[kBlack] = 3;
  RasterCanvas grey(2, PixelRect{0, 0, 12, 40}, values);
  ASSERT_TRUE(grey.ok());
  DrawCaseSegments(hs, vs, words, from, to, 1, 0, 1);
  EXPECT_EQ(grey.Pixel(5, 2), 3u);
}

class PlotMarkBlocks : public fixtures::BlockStoreTest {};

TEST_F(PlotMarkBlocks, BlocksMustHoldTheCount) {
  RasterCanvas canvas(8, PixelRect{0, 0, 10, 10});
  ASSERT_TRUE(canvas.ok());
  const BlockId hs = MakeBlock<int16_t>({2, 6});
  const BlockId vs = MakeBlock<int16_t>({2, 6});
  const BlockId words = MakeBlock<uint16_t>({0x0401, 0x0402});
  const BlockId shortWords = MakeBlock<uint16_t>({0x0401});
  EXPECT_FALSE(DrawPointSymbolHandles(hs, vs, shortWords, 2, 0, 0));
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
  const std::vector<uint8_t> bytes = canvas.BlockBytes();
  EXPECT_EQ(bytes, std::vector<uint8_t>(bytes.size(), 0));
  ClearError();
  EXPECT_TRUE(DrawPointSymbolHandles(hs, vs, words, 2, 1, 0));
  EXPECT_EQ(canvas.Pixel(3, 1), 1u);
  EXPECT_EQ(canvas.Pixel(7, 5), 2u);
  EXPECT_EQ(ReadBlock<uint16_t>(words), (std::vector<uint16_t>{0x0401, 0x0402}));

  canvas.FillBlock(0);
  const BlockId from = MakeBlock<int32_t>({0, 1, 5});
  const BlockId to = MakeBlock<int32_t>({1, 0});
  EXPECT_FALSE(DrawCaseSegmentHandles(hs, vs, words, from, to, 3));
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
  ClearError();
  const BlockId longTo = MakeBlock<int32_t>({1, 0, 0});
  EXPECT_TRUE(DrawCaseSegmentHandles(hs, vs, words, from, longTo, 3));  // case 5 is skipped
  EXPECT_EQ(canvas.Pixel(4, 4), 1u);  // (1 + 2) / 2
  EXPECT_FALSE(ErrorPending());
}

}  // namespace
}  // namespace korvel
