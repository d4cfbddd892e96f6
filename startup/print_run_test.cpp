// Print and Page Setup as the user gives them, by their shortcut and menu commands, in whole
// runs of the program on the headless backend: a plot window whose picture is the test's own
// drawing goes to a printer of 192 pixels to the inch whose page is 200 by 150 screen pixels.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop/folder_windows.h"
#include "foundation/error_state.h"
#include "os/headless/headless.h"
#include "os/headless/png_reader.h"
#include "os/clipboard.h"
#include "platform/colours.h"
#include "platform/frame_buffer.h"
#include "platform/kind_switchboard.h"
#include "platform/pictures.h"
#include "platform/print_setup.h"
#include "platform/scrap.h"
#include "platform/window_opening.h"
#include "store/object_kinds.h"
#include "store/role_slots.h"
#include "store/slot_lists.h"
#include "testing/object_store.h"
#include "testing/program_scenario.h"
#include "testing/scratch_folder.h"
#include "testing/test_support.h"

namespace korvel {
namespace {

constexpr uint16_t kPlotKind = 22;
constexpr uint16_t kPrintCommand = 75;
constexpr uint16_t kPageSetupCommand = 74;
constexpr uint16_t kCopyCommand = 100;
// 400 by 300 printer pixels at 192 to the inch.
constexpr os::PrinterPage kPrinter{400, 300, 192, 192, true};

uint32_t ColourOf(int32_t index) { return ColourTableRgb(ColourTablePosition(index)); }

constexpr int32_t kDrawingWidth = 300;
constexpr int32_t kDrawingHeight = 330;

// 300 by 330: one and a half pages across, 2.2 down. Each page's cell has a colour of its
// own, and a black diagonal runs through the whole drawing so that the pages' seams show.
std::vector<uint32_t> DrawingPixels() {
  std::vector<uint32_t> rgb(static_cast<size_t>(kDrawingWidth * kDrawingHeight));
  for (int32_t v = 0; v < kDrawingHeight; ++v) {
    for (int32_t h = 0; h < kDrawingWidth; ++h) {
      const bool diagonal = h == v || h == v - 30;
      rgb[static_cast<size_t>(v * kDrawingWidth + h)] =
          diagonal ? 0x000000 : ColourOf(2 + (h / 200) * 3 + v / 150);
    }
  }
  return rgb;
}

bool PagedDrawing(MemHandle* picture) {
  const std::vector<uint32_t> rgb = DrawingPixels();
  return BitmapToPictureHandle(ImageView{kDrawingWidth, kDrawingHeight, rgb, {}}, picture);
}

uint16_t plotWindowKind = 0;
PictureRoutine plotPicture = nullptr;

void OpenPlot() {
  const CellId plot = NamedObjectForTest("Printed", kPlotKind);
  CellId desktop = kNoCell;
  if (GetRoleObject(kRootFolderRole, &desktop)) MoveObjectToFolder(plot, desktop);
  OpenOrSelectObjectWindow(plot, true);
  plotWindowKind = WindowKindOfObject(plot);
  plotPicture = Switchboard().renderToPicture.Lookup(plotWindowKind);
  Switchboard().renderToPicture.Fill(plotWindowKind, PagedDrawing);
}
void Print() { QueueMenuCommand(kPrintCommand); }
void Copy() { QueueMenuCommand(kCopyCommand); }
void PageSetupStep() { QueueMenuCommand(kPageSetupCommand); }

struct Seen {
  std::vector<std::string> log;
  std::vector<os::Surface> pages;
  std::vector<os::MessageBoxRecord> boxes;
  PixelRect page{};
  bool errorPending = false;
  ScrapForm owner = ScrapForm::System;
  bool pictureAvailable = false;
  IndexedBitmap scrapBitmap;
  std::optional<os::ClipboardImageData> image;
};

// The program run: the plot opened, then the further steps; the backend's dialogs are
// scripted first.
Seen RunWithPlot(std::vector<ScenarioStep> steps, const std::function<void()>& script = nullptr) {
  ResetAllModulesForTest();
  os::Headless().SetDefaultPrinter(kPrinter);
  if (script) script();
  steps.insert(steps.begin(), OpenPlot);
  Seen seen;
  RunProgramScenario(640, 480, steps, steps.size(), {}, [&] {
    seen.log = os::Headless().PrintLog();
    seen.pages = os::Headless().PrintedPages();
    seen.boxes = os::Headless().MessageBoxLog();
    seen.page = PrintablePage();
    seen.errorPending = ErrorPending();
    seen.owner = GetClipboardState().owner;
    seen.pictureAvailable = GetClipboardState().available[4] != 0;
    BlockId picture = kNoBlock;
    if (GetScrapBlock(ScrapForm::Picture, &picture)) PictureToBitmap(picture, &seen.scrapBitmap);
    seen.image = os::ClipboardImage();
    Switchboard().renderToPicture.Fill(plotWindowKind, plotPicture);
  });
  return seen;
}

TEST(PrintRun, PrintOfAPlotWindowPrintsItsPicturesSixPagesDownEachColumn) {
  ScratchFolderForTest folder;
  const Seen seen = RunWithPlot({Print}, [&] {
    os::Headless().SetPrintFolder(folder.Path());
    os::Headless().ScriptPrintAnswer({kPrinter, 0});
  });
  EXPECT_EQ(seen.page, (PixelRect{0, 0, 150, 200}));
  // Each band's inked box, from the screen's 96 pixels to the inch to the printer's 192.
  EXPECT_EQ(seen.log, (std::vector<std::string>{
                          "job Korvel Document, 6 pages",
                          "page 0", "band 0 0 400 300 from 200 x 150",
                          "page 1", "band 0 0 400 300 from 200 x 150",
                          "page 2", "band 0 0 400 60 from 200 x 30",
                          "page 3", "band 0 0 200 300 from 100 x 150",
                          "page 4", "band 0 0 200 300 from 100 x 150",
                          "page 5", "band 0 0 200 60 from 100 x 30"}));
  ASSERT_EQ(seen.pages.size(), 6u);
  for (int32_t page = 1; page <= 6; ++page) {
    SCOPED_TRACE(page);
    os::Surface written;
    ASSERT_TRUE(os::ReadSurfaceFromPng(folder.PathOf("page-" + std::to_string(page) + ".png"),
                                       &written));
    os::Surface golden;
    ASSERT_TRUE(os::ReadSurfaceFromPng(
        SourceTreePath("startup/testdata/printed_pages/page-" + std::to_string(page) + ".png"),
        &golden));
    EXPECT_EQ(written.width, golden.width);
    EXPECT_EQ(written.height, golden.height);
    EXPECT_TRUE(written.pixels == golden.pixels);
  }
  EXPECT_TRUE(seen.boxes.empty());
  EXPECT_FALSE(seen.errorPending);
}

TEST(PrintRun, CancelPrintsNothingAndPostsNothing) {
  const Seen seen = RunWithPlot({Print});  // no answer scripted: the user cancels
  EXPECT_TRUE(seen.log.empty());
  EXPECT_TRUE(seen.pages.empty());
  EXPECT_TRUE(seen.boxes.empty());
  EXPECT_FALSE(seen.errorPending);
}

TEST(PrintRun, APrinterWithoutBitmapsSaysSoAndStartsNothing) {
  os::PrinterPage plain = kPrinter;
  plain.bitmaps = false;
  const Seen seen = RunWithPlot({Print}, [&] { os::Headless().ScriptPrintAnswer({plain, 0}); });
  ASSERT_EQ(seen.boxes.size(), 1u);
  EXPECT_EQ(seen.boxes[0].text, "Printer cannot display bitmaps.");
  EXPECT_EQ(seen.boxes[0].title, "Device Error");
  EXPECT_TRUE(seen.log.empty());
  EXPECT_FALSE(seen.errorPending);
}

TEST(PrintRun, PageSetupChangesThePrintablePage) {
  // 900 by 600 at 300 to the inch: 288 by 192 screen pixels.
  const Seen seen = RunWithPlot({PageSetupStep}, [] {
    os::Headless().ScriptPageSetupAnswer({os::PrinterPage{900, 600, 300, 300, true}, 0});
  });
  EXPECT_EQ(seen.page, (PixelRect{0, 0, 192, 288}));
  EXPECT_FALSE(seen.errorPending);
}

// Copy of a window without edit commands of its own: the window's picture becomes the
// clipboard's picture, and the system clipboard's image is that picture drawn.
TEST(PrintRun, CopyWindowPutsTheWindowsPictureOnTheClipboard) {
  const Seen seen = RunWithPlot({Copy});
  EXPECT_EQ(seen.owner, ScrapForm::Picture);
  EXPECT_TRUE(seen.pictureAvailable);
  ASSERT_EQ(seen.scrapBitmap.width, kDrawingWidth);
  ASSERT_EQ(seen.scrapBitmap.height, kDrawingHeight);
  ASSERT_TRUE(seen.image.has_value());
  ASSERT_EQ(seen.image->width, kDrawingWidth);
  ASSERT_EQ(seen.image->height, kDrawingHeight);
  const std::vector<uint32_t> drawn = DrawingPixels();
  int32_t differing = 0;
  for (int32_t v = 0; v < kDrawingHeight; ++v) {
    for (int32_t h = 0; h < kDrawingWidth; ++h) {
      const size_t at = static_cast<size_t>(v * kDrawingWidth + h);
      const uint8_t index =
          seen.scrapBitmap.pixels[static_cast<size_t>(v * seen.scrapBitmap.rowBytes + h)];
      const uint32_t rendered = seen.scrapBitmap.colours.at(index) & 0xFFFFFF;
      const uint8_t* rgba = &seen.image->rgba[at * 4];
      const uint32_t put = (uint32_t{rgba[0]} << 16) | (uint32_t{rgba[1]} << 8) | rgba[2];
      if (put != rendered || rendered != drawn[at] || rgba[3] != 255) ++differing;
    }
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace korvel
