/*
 * Checks pixel lookup, the cached fill pixel, the colour and grey answers and the inverse display,
 * all through the shared graphics state. The lookup tests build small pixel tables by hand and
 * install them there together with a depth code; the depth test takes its depths from raster
 * canvases, with the first two in blocks of their own so that each is gone before the next is
 * made.
 */
#include "platform/colours.h"

#include <gtest/gtest.h>

#include "foundation/handles.h"
#include "platform/interface_palette.h"
#include "platform/port_geometry.h"
#include "testing/raster_canvas.h"

namespace korvel {
namespace {

// A pixel table of the depth's width whose entry for colour index 5 holds the bytes given,
// every other entry 0.
MemHandle TableWithEntry5(int32_t width, uint32_t value) {
  MemHandle table = kNoMemHandle;
  EXPECT_TRUE(AllocMemHandle(92 * width, &table));
  for (uint8_t& byte : MemHandleBytes(table)) byte = 0;
  for (int32_t byte = 0; byte < width; ++byte) {
    // Lowest byte first, the order the wider lookups read back: for width 2, 0x8001 puts 0x01 at
    // offset 10 and 0x80 at offset 11.
    SetMemHandleByte(table, 5 * width + byte, static_cast<uint8_t>(value >> (8 * byte)));
  }
  return table;
}

TEST(Colours, PixelsAreReadAtTheDepthsWidthAndSignExtended) {
  struct Case {
    int16_t depthCode;
    int32_t width;
    uint32_t stored;
    uint32_t pixel;
  };
  // 0xF0 has its top bit set and is extended, 0x7F has not; the last two depth codes lie outside 0
  // to 5 and answer 0 whatever the table holds.
  const Case cases[] = {
      {0, 1, 0x01, 0x01},       {3, 1, 0xF0, 0xFFFFFFF0},      {2, 1, 0x7F, 0x7F},
      {4, 2, 0x8001, 0xFFFF8001}, {4, 2, 0x1234, 0x1234},      {5, 4, 0x89ABCDEF, 0x89ABCDEF},
      {-1, 1, 0x05, 0},         {6, 4, 0x05, 0},
  };
  for (const Case& c : cases) {
    const MemHandle table = TableWithEntry5(c.width, c.stored);
    MutableGraphicsState().pixelTable = table;
    MutablePortGeometry().buffer.depthCode = c.depthCode;
    EXPECT_EQ(PixelOfColour(5), c.pixel) << c.depthCode;
    // 92 and -1 are the nearest indices outside the table on either side.
    EXPECT_EQ(PixelOfColour(92), 0u);
    EXPECT_EQ(PixelOfColour(-1), 0u);
    FreeMemHandle(table);
  }
}

// The cached pixel follows the fill colour, and a render's reset of the cache makes the
// next fill look it up in the new table.
TEST(Colours, TheFillPixelIsLookedUpAgainWhenTheColourChanges) {
  const MemHandle first = TableWithEntry5(1, 9);
  MutableGraphicsState().pixelTable = first;
  MutablePortGeometry().buffer.depthCode = 3;
  SetFillColour(5);
  UpdateFillPixel();
  EXPECT_EQ(GetGraphicsState().cachedFillPixel, 9u);
  const MemHandle second = TableWithEntry5(1, 4);
  MutableGraphicsState().pixelTable = second;
  UpdateFillPixel();
  EXPECT_EQ(GetGraphicsState().cachedFillPixel, 9u) << "same colour: no new lookup";
  MutableGraphicsState().cachedFillIndex = kNoCachedFill;
  UpdateFillPixel();
  EXPECT_EQ(GetGraphicsState().cachedFillPixel, 4u);
  // Entry 6 of the second table is 0, so the cached 4 must give way to a fresh lookup.
  SetFillColour(6);
  UpdateFillPixel();
  EXPECT_EQ(GetGraphicsState().cachedFillPixel, 0u);
  ColourIndex saved = 0;
  {
    const SavedFillColour keep;
    SetFillColour(40);
    GetFillColour(&saved);
    EXPECT_EQ(saved, 40);
  }
  GetFillColour(&saved);
  EXPECT_EQ(saved, 6);
  FreeMemHandle(first);
  FreeMemHandle(second);
}

TEST(Colours, ColourAndGreyLevelsFollowTheBufferDepthInsideARender) {
  // Outside a render the answer comes from the screen, and here it turns true once the interface
  // palette has been created.
  EXPECT_FALSE(IsColourAvailable());
  EXPECT_FALSE(HasGreyLevels());
  ASSERT_TRUE(CreateInterfacePalette());
  EXPECT_TRUE(IsColourAvailable());
  EXPECT_TRUE(HasGreyLevels());
  {
    // Two bits are enough for grey levels but not for colour, which needs depth code 2 or more.
    RasterCanvas canvas(2, PixelRect{0, 0, 4, 4});
    ASSERT_TRUE(canvas.ok());
    EXPECT_FALSE(IsColourAvailable());
    EXPECT_TRUE(HasGreyLevels());
  }
  {
    RasterCanvas canvas(1, PixelRect{0, 0, 4, 4});
    ASSERT_TRUE(canvas.ok());
    EXPECT_FALSE(IsColourAvailable());
    EXPECT_FALSE(HasGreyLevels());
  }
  RasterCanvas canvas(4, PixelRect{0, 0, 4, 4});
  EXPECT_TRUE(IsColourAvailable());
}

TEST(Colours, TheInverseDisplaySwapsForegroundAndBackground) {
  EXPECT_EQ(ForegroundColour(), 64);
  EXPECT_EQ(BackgroundColour(), 80);
  SetInverseDisplay(true);
  EXPECT_EQ(ForegroundColour(), 80);
  EXPECT_EQ(BackgroundColour(), 64);
  ResetInverseDisplay();
  EXPECT_EQ(ForegroundColour(), 64);
}

}  // namespace
}  // namespace korvel
