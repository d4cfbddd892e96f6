#include "platform/interface_palette.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/colour_table.h"
#include "foundation/error_state.h"
#include "foundation/task_levels.h"
#include "os/headless/headless.h"
#include "platform/colours.h"
#include "platform/port_geometry.h"
#include "platform/shell_state.h"
#include "platform/text_drawing.h"

namespace korvel {
namespace {

uint8_t ScreenMapOf(int32_t colourIndex) {
  return static_cast<uint8_t>(GetMemHandleByte(GetGraphicsState().screenMap, colourIndex));
}

// The sixteen colours of a common 4-bit screen, in its order.
const std::vector<uint32_t> kSixteenColours = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

TEST(InterfacePalette, OnATrueColourScreenEachColourTakesItsTablePosition) {
  PostTask(16);
  MarkScreenPaletteRealised();
  SetFillColour(12);
  SetBold(true);
  MutablePortGeometry().clipBox = PixelRect{0, 0, 1, 1};
  ResetGraphicsState();
  ASSERT_TRUE(CreateInterfacePalette());
  const GraphicsState& state = GetGraphicsState();
  EXPECT_TRUE(IsScreenColour());
  EXPECT_FALSE(TaskIsPending(16));
  EXPECT_EQ(state.fillColour, kBlack);
  EXPECT_FALSE(IsBold());
  EXPECT_EQ(GetPortGeometry().clipBox, (PixelRect{-32000, -32000, 32000, 32000}));
  EXPECT_EQ(state.screenBitsPerPixel, 32);
  EXPECT_EQ(state.screenBufferDepth, 3);
  EXPECT_EQ(state.dibColourCount, 92);
  EXPECT_EQ(state.interfacePalette.size(), 92u);
  for (int32_t position = 0; position < 92; ++position) {
    const int32_t index = ColourEntryAt(position).index;
    EXPECT_EQ(ScreenMapOf(index), position) << index;
    EXPECT_EQ(state.dibColours[static_cast<size_t>(position)], ColourTableRgb(position));
    EXPECT_EQ(state.interfacePalette[static_cast<size_t>(position)], ColourTableRgb(position));
  }
  // Positions 0, 1 and 6: white, black and yellow, by their high bytes.
  EXPECT_EQ(state.dibColours[0], 0xFFFFFFu);
  EXPECT_EQ(state.dibColours[1], 0x000000u);
  EXPECT_EQ(state.dibColours[6], 0xFFFF00u);
}

TEST(InterfacePalette, OnAFourBitScreenColoursTakeTheNearestSystemEntry) {
  os::Headless().SetScreenFormat(4, kSixteenColours);
  ASSERT_TRUE(CreateInterfacePalette());
  const GraphicsState& state = GetGraphicsState();
  EXPECT_EQ(state.screenBufferDepth, 2);
  EXPECT_EQ(state.dibColourCount, 16);
  EXPECT_EQ(state.dibColours[9], 0xFF0000u);
  for (int32_t index = 0; index < 92; ++index) EXPECT_LT(ScreenMapOf(index), 16) << index;
  EXPECT_EQ(ScreenMapOf(80), 15);  // white
  EXPECT_EQ(ScreenMapOf(64), 0);   // black
  EXPECT_EQ(ScreenMapOf(33), 9);   // red
  EXPECT_EQ(ScreenMapOf(22), 11);  // yellow
  // Grey 72 (0x80 in each) is the system grey; grey 76 (0xC0) the light grey.
  EXPECT_EQ(ScreenMapOf(72), 8);
  EXPECT_EQ(ScreenMapOf(76), 7);
}

// Two system entries at the same distance from a colour: the brighter wins, and of two
// equally bright the first.
TEST(InterfacePalette, TiesGoToTheBrighterEntryThenTheEarlier) {
  struct Case {
    std::vector<uint32_t> palette;
    int32_t colourIndex;
    uint8_t entry;
  };
  const Case cases[] = {
      // Grey 72 (128, 128, 128): distance 128 to both; brightness 256 and 512.
      {{0x008080, 0xC0C080}, 72, 1},
      {{0xC0C080, 0x008080}, 72, 0},
      // White: distance 255 to both, brightness 510 each.
      {{0xFFFF00, 0x00FFFF}, 80, 0},
      {{0x00FFFF, 0xFFFF00}, 80, 0},
  };
  for (const Case& c : cases) {
    os::Headless().SetScreenFormat(1, c.palette);
    BuildSystemPaletteMap();
    EXPECT_EQ(ScreenMapOf(c.colourIndex), c.entry);
    EXPECT_EQ(GetGraphicsState().dibColourCount, 2);
  }
}

// A palette that answers fewer entries than the depth has, or none, leaves the colour
// table's order; none also posts the system's error.
TEST(InterfacePalette, AnUnreadableSystemPaletteFallsBackToTheColourTable) {
  std::vector<uint32_t> palette(256, 0x102030);
  os::Headless().SetScreenFormat(8, palette);
  os::Headless().SetSystemPaletteReadLimit(100);
  ASSERT_TRUE(CreateInterfacePalette());
  EXPECT_EQ(GetGraphicsState().dibColourCount, 92);
  EXPECT_EQ(ScreenMapOf(22), 6);
  EXPECT_FALSE(ErrorPending());
  os::Headless().SetSystemPaletteReadLimit(0);
  BuildSystemPaletteMap();
  EXPECT_EQ(GetGraphicsState().dibColourCount, 92);
  EXPECT_EQ(GetErrorState().errorCode, kSystemError);
  os::Headless().SetSystemPaletteReadLimit(std::nullopt);
  BuildSystemPaletteMap();
  EXPECT_EQ(GetGraphicsState().dibColourCount, 256);
  EXPECT_EQ(GetGraphicsState().screenBufferDepth, 3);
}

// Without the main window only the level is posted.
TEST(InterfacePalette, APaletteChangePostsTheLevelAndRebuildsTheMap) {
  ASSERT_TRUE(CreateInterfacePalette());
  os::Headless().SetScreenFormat(4, kSixteenColours);
  RealizePaletteAfterChange();
  EXPECT_TRUE(TaskIsPending(16));
  EXPECT_EQ(GetGraphicsState().screenBufferDepth, 3);
  MutableShellState().mainWindowMade = true;
  RealizePaletteAfterChange();
  EXPECT_EQ(GetGraphicsState().screenBufferDepth, 2);
  EXPECT_EQ(ScreenMapOf(80), 15);
}

}  // namespace
}  // namespace korvel
