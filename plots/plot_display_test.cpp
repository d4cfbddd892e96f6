/*
 * Checks that the display toggles change the current plot's state block and ask for a redraw, that
 * a picture of a plot follows the print setting, and that a cannot-plot status finds its text. The
 * window tests share a fixture that opens an XY plot window over a zeroed state block and draws it
 * up to date. They then call the command and look at the block, the window record or the picture's
 * bytes. The message test needs no window and goes straight to the string list.
 */
#include "plots/plot_display.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/string_lists.h"
#include "platform/colours.h"
#include "platform/display_globals.h"
#include "platform/interface_palette.h"
#include "platform/pictures.h"
#include "platform/port_geometry.h"
#include "platform/raster_drawing.h"
#include "platform/window_operations.h"
#include "plots/plot_requests.h"
#include "platform/screen_regions.h"
#include "platform/window_records.h"
#include "store/block_content.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/window_update.h"
#include "testing/block_store_for_test.h"
#include "testing/counted_text.h"
#include "testing/update_passes_for_test.h"
#include "testing/window_manager_for_test.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

class PlotDisplayToggles : public WindowManagerTest {
 protected:
  void SetUp() override {
    WindowManagerTest::SetUp();
    ASSERT_TRUE(CreateInterfacePalette());
  }

  // An XY plot's window with a state block, current and drawn up to date.
  WindowRecordId OpenPlot() {
    // All other bytes stay zero, so white on black and lines shown both start off and one toggle
    // must turn them on.
    std::vector<uint8_t> state(376);
    state[0] = 22;
    CellId plot = kNoCell;
    BlockId block = kNoBlock;
    EXPECT_TRUE(NewBlockOfBytes(static_cast<int32_t>(state.size()), &block));
    EXPECT_TRUE(WriteBlockBytes(state, block, 0, static_cast<int32_t>(state.size())));
    EXPECT_TRUE(NewIconObjectCell(22, &plot));
    // The block has to hang on the plot before the window opens, since the tests reach it through
    // the current window's state.
    EXPECT_TRUE(AddProperty(plot, kWindowStateKey, block));
    const WindowRecordId record = OpenFrontWindowForTest(plot);
    // Running the passes here leaves nothing waiting to be drawn, so that a later dirty bit can
    // come from the toggle alone.
    EXPECT_TRUE(RunUpdatePassesForTest());
    return record;
  }
};

// Each toggle changes its byte and leaves the whole content for the content pass to redraw.
TEST_F(PlotDisplayToggles, EachToggleInvalidatesTheCurrentContent) {
  struct Case {
    void (*toggle)();
    int32_t offset;
    uint8_t changed;
  };
  const Case cases[] = {
      {ToggleWhiteOnBlack, kPlotFlagsOffset, kWhiteOnBlackBit},
      {ToggleLinesShown, kLinesShownOffset, 1},
  };
  // A new plot is opened for each case, so the byte under test starts at zero again.
  for (const Case& c : cases) {
    const WindowRecordId record = OpenPlot();
    // Without this check the empty region expected after the toggle would prove nothing.
    ASSERT_FALSE(RegionIsEmpty(WindowRecordOf(record)->visibleRegion));
    c.toggle();
    EXPECT_EQ(GetCurrentWindowState()[static_cast<size_t>(c.offset)] & c.changed, c.changed);
    EXPECT_NE(WindowRecordOf(record)->dirty & kDirtyVisible, 0);
    // Invalidating takes the content out of the visible region until the content pass draws it
    // again.
    EXPECT_TRUE(RegionIsEmpty(WindowRecordOf(record)->visibleRegion));
  }
}


// A plot's content for the picture test: black when it shows white on black, else red.
uint8_t flagsWhileDrawn = 0;
// Records the flags byte at the moment of drawing, because RenderPlotWindowToPicture puts the old
// value back before the test can look. The fill colour carries the same fact into the picture's
// bytes.
void DrawByWhiteOnBlack() {
  flagsWhileDrawn = GetCurrentWindowState()[kPlotFlagsOffset];
  SetFillColour((flagsWhileDrawn & kWhiteOnBlackBit) != 0 ? kBlack : 33);
  FillRectWithFillColour(GetPortGeometry().portRect);
}

// The plot's picture shows white on black as printing would, whatever the window shows, and
// the window's own bit is as it was afterwards.
TEST_F(PlotDisplayToggles, APlotsPictureFollowsThePrintChoiceAndKeepsItsOwnFlag) {
  WindowKindRoutines().operations.drawContent.Fill(22, DrawByWhiteOnBlack);
  const WindowRecordId record = OpenPlot();
  const CellId plot = WindowRecordOf(record)->owner;
  // All four pairs are tried, so both a bit that must change for the drawing and one that already
  // agrees are covered.
  for (bool shownWhiteOnBlack : {false, true}) {
    for (bool printWhiteOnBlack : {false, true}) {
      SCOPED_TRACE(testing::Message() << shownWhiteOnBlack << printWhiteOnBlack);
      GetCurrentWindowState()[kPlotFlagsOffset] = shownWhiteOnBlack ? kWhiteOnBlackBit : 0;
      SetPrintBlackOnWhite(printWhiteOnBlack);
      MemHandle picture = kNoMemHandle;
      ASSERT_TRUE(RenderPlotWindowToPicture(&picture));
      // The drawing sees the print choice alone: a window showing white on black with the print
      // choice off is drawn with the bit clear.
      EXPECT_EQ(flagsWhileDrawn, printWhiteOnBlack ? kWhiteOnBlackBit : 0);
      EXPECT_EQ(GetCurrentWindowState()[kPlotFlagsOffset],
                shownWhiteOnBlack ? kWhiteOnBlackBit : 0);
      BlockId block = kNoBlock;
      // The handle becomes a block so that its bytes can be read and then freed with FreeBlock.
      ASSERT_TRUE(AdoptHandleAsBlock(picture, &block));
      const std::vector<uint8_t> bytes = BlockBytesForTest(block);
      // The size is asserted first because byte 16 is read next.
      ASSERT_GT(bytes.size(), 16u);
      EXPECT_EQ(bytes[16], printWhiteOnBlack ? kBlack : 33);
      FreeBlock(block);
    }
  }
  EXPECT_EQ(GetCurrentWindow(), plot);
}

// Each cannot-plot status tells its own text; any other negative one the file's corruption.
TEST(CannotPlotMessage, EachStatusTellsItsText) {
  // The last two rows, -8 and -32768, have no case of their own in CannotPlotTextItem and reach
  // its default, item 11.
  const std::pair<int16_t, const char*> cases[] = {
      {-1, "Unable to Plot"},
      {-2, "Need at least 2 variables to plot."},
      {-3, "Need at least 2 non-missing cases to plot."},
      {-4, "Need fewer than 32000 cases to plot."},
      {-5, "Need at least 3 non-missing cases to cluster."},
      {-6, "Need at least 1 variable to plot"},
      {-7, "All of your points are missing or non numeric."},
      {-8, "File corrupted."},
      {-32768, "File corrupted."},
  };
  for (const auto& [status, text] : cases) {
    CountedString shown;
    CopyListString(&shown, 3, CannotPlotTextItem(status));
    EXPECT_EQ(fixtures::TextOf(shown), text) << status;
  }
}

}  // namespace
}  // namespace korvel
