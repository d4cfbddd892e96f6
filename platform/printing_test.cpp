/*
 * Runs print jobs and page set-up against the headless backend. A test scripts the dialog's
 * answer, prints a small picture, then compares the backend's log of jobs, pages and bands, its
 * page surfaces and the pending error. Answers must be scripted before the call that uses them,
 * and a dialog without one counts as cancelled.
 */
#include "platform/printing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/offscreen_budget.h"
#include "os/headless/headless.h"
#include "platform/colours.h"
#include "platform/interface_palette.h"
#include "platform/pictures.h"
#include "platform/print_setup.h"
#include "testing/block_fixtures.h"

namespace korvel {
namespace {

// A printer of 192 pixels to the inch whose printable area is 400 by 300 of them: a page of
// 200 by 150 screen pixels.
constexpr os::PrinterPage kPrinter{400, 300, 192, 192, true};

// Each test gets a new block store, made before the palette and the pictures that need it and
// released in TearDown.
class Printing : public testing::Test {
 protected:
  void SetUp() override {
    store_.emplace();
    ASSERT_TRUE(store_->ok());
    os::Headless().SetClientSize(100, 100);
    ASSERT_TRUE(CreateInterfacePalette());
  }
  void TearDown() override { store_.reset(); }
  static os::HeadlessBackend& headless() { return os::Headless(); }

  // A picture whose pixel (h, v) has the colour of its page cell: 1 + column * 3 + row.
  static BlockId PagedPicture(int32_t width, int32_t height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height));
    for (int32_t v = 0; v < height; ++v) {
      for (int32_t h = 0; h < width; ++h) {
        // The divisors are kPrinter's page in screen pixels, 200 by 150. Pixel (250, 160) lies in
        // column 1, row 1 and gets 1 + 3 + 1 = 5, so a page drawn from the wrong cell shows a
        // wrong colour.
        pixels[static_cast<size_t>(v * width + h)] = static_cast<uint8_t>(1 + (h / 200) * 3 + v / 150);
      }
    }
    const BlockId source = BlockOfForTest(pixels);
    BlockId picture = kNoBlock;
    EXPECT_TRUE(PictureFromPixels(&picture, PixelRect{0, 0, static_cast<int16_t>(height),
                                                      static_cast<int16_t>(width)}, source));
    // The source can go at once, as the picture is still printed from after this.
    FreeBlock(source);
    return picture;
  }
  static uint32_t ColourOf(int32_t index) { return ColourTableRgb(ColourTablePosition(index)); }

 private:
  std::optional<EmptyBlockStoreForTest> store_;
};

// 1.5 pages wide and 2.2 tall: 2 columns of 3 pages, printed down the first column, then
// down the second; each band's inked box scaled from the screen's 96 to the inch.
TEST_F(Printing, APictureOneAndAHalfByTwoPointTwoPagesPrintsSixPagesDownEachColumn) {
  // The default printer decides the page size and so the grid; the scripted answer is the printer
  // the dialog returns, whose resolution scales the bands.
  headless().SetDefaultPrinter(kPrinter);
  headless().ScriptPrintAnswer({kPrinter, 0});
  const BlockId picture = PagedPicture(300, 330);
  ASSERT_TRUE(PrintWindowPages(picture));
  EXPECT_EQ(PrintablePage(), (PixelRect{0, 0, 150, 200}));
  // The last row of pages holds 330 - 300 = 30 screen rows, 60 at the printer's doubled
  // resolution; the second column holds 300 - 200 = 100 columns, so 200.
  EXPECT_EQ(headless().PrintLog(), (std::vector<std::string>{
                                       "job Korvel Document, 6 pages",
                                       "page 0", "band 0 0 400 300 from 200 x 150",
                                       "page 1", "band 0 0 400 300 from 200 x 150",
                                       "page 2", "band 0 0 400 60 from 200 x 30",
                                       "page 3", "band 0 0 200 300 from 100 x 150",
                                       "page 4", "band 0 0 200 300 from 100 x 150",
                                       "page 5", "band 0 0 200 60 from 100 x 30"}));
  const std::vector<os::Surface>& pages = headless().PrintedPages();
  ASSERT_EQ(pages.size(), 6u);
  for (int32_t page = 0; page < 6; ++page) {
    SCOPED_TRACE(page);
    const int32_t column = page / 3;
    const int32_t row = page % 3;
    EXPECT_EQ(pages[page].width, 400);
    EXPECT_EQ(os::SurfacePixel(pages[page], 0, 0), ColourOf(1 + column * 3 + row));
    // The far corner is inked only where the picture fills the page, on pages 0 and 1. Page 2 ends
    // after 60 rows and the second column after 200 pixels, so their corners stay white.
    EXPECT_EQ(os::SurfacePixel(pages[page], 399, 299), column == 0 && row < 2 ? ColourOf(1 + row)
                                                                              : 0xFFFFFFu);
  }
  EXPECT_FALSE(ErrorPending());
}

TEST_F(Printing, AWhiteBandSendsNothing) {
  headless().ScriptPrintAnswer({kPrinter, 0});
  std::vector<uint8_t> clear(40 * 30, kTransparentPixel);
  clear[0] = 80;  // white itself is no ink either
  const BlockId source = BlockOfForTest(clear);
  BlockId picture = kNoBlock;
  ASSERT_TRUE(PictureFromPixels(&picture, PixelRect{0, 0, 30, 40}, source));
  ASSERT_TRUE(PrintWindowPages(picture));
  // The page itself is still started; only its band is missing from the log.
  EXPECT_EQ(headless().PrintLog(), (std::vector<std::string>{"job Korvel Document, 1 pages", "page 0"}));
}

// Bands of a few rows: their boxes, each edge scaled apart, abut in printer pixels.
TEST_F(Printing, AbuttingBandsLeaveNoLineBetweenThem) {
  SetOffscreenBudget(4 * 256 * 26);  // a quarter holds 26 rows: bands of 16
  // A ratio of 250 to 96 is no whole number, so band edges fall between printer pixels: row 16
  // lands on 41.67. At a ratio of 2 a rounding mistake would not show.
  constexpr os::PrinterPage kOdd{500, 500, 250, 250, true};
  headless().ScriptPrintAnswer({kOdd, 0});
  headless().SetDefaultPrinter(kOdd);
  const BlockId picture = PagedPicture(100, 100);
  ASSERT_TRUE(PrintWindowPages(picture));
  std::vector<int32_t> tops;
  std::vector<int32_t> bottoms;
  for (const std::string& line : headless().PrintLog()) {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    if (std::sscanf(line.c_str(), "band %d %d %d %d", &left, &top, &right, &bottom) == 4) {
      tops.push_back(top);
      bottoms.push_back(bottom);
    }
  }
  // Several bands are needed, or the loop below would have no joins to compare.
  ASSERT_GT(tops.size(), 2u);
  for (size_t i = 1; i < tops.size(); ++i) EXPECT_EQ(tops[i], bottoms[i - 1]) << i;
  EXPECT_EQ(bottoms.back(), 260);  // 100 rows at 250 / 96
  const os::Surface& page = headless().PrintedPages().front();
  // The whole picture lies in the first page cell and so has colour 1. Each printer row is looked
  // at, since a gap between bands would show as a row of another colour.
  for (int32_t v = 0; v < 260; ++v) {
    EXPECT_EQ(os::SurfacePixel(page, 10, v), ColourOf(1)) << v;
  }
}

TEST_F(Printing, CancelPrintsNothingAndPostsNothingAndAFailureIsPosted) {
  const BlockId picture = PagedPicture(10, 10);
  EXPECT_FALSE(PrintWindowPages(picture));  // no answer scripted: the user cancels
  EXPECT_FALSE(ErrorPending());
  // No printer together with an error number stands for a failure, as opposed to a cancel; the
  // number must arrive unchanged in the error state.
  headless().ScriptPrintAnswer({std::nullopt, 4099});
  EXPECT_FALSE(PrintWindowPages(picture));
  EXPECT_EQ(GetErrorState().errorCode, kSystemError);
  EXPECT_EQ(GetErrorState().systemErrorNumber, 4099);
  ClearError();
  // Neither the cancel nor the failure got as far as starting a job.
  EXPECT_TRUE(headless().PrintLog().empty());
}

TEST_F(Printing, APrinterWithoutBitmapsSaysSoAndStartsNothing) {
  os::PrinterPage plain = kPrinter;
  // The accept callback refuses this printer after the dialog has been answered. The user is told
  // by a message box, so no error is left pending as well.
  plain.bitmaps = false;
  headless().ScriptPrintAnswer({plain, 0});
  EXPECT_FALSE(PrintWindowPages(PagedPicture(10, 10)));
  ASSERT_EQ(headless().MessageBoxLog().size(), 1u);
  EXPECT_EQ(headless().MessageBoxLog()[0].text, "Printer cannot display bitmaps.");
  EXPECT_EQ(headless().MessageBoxLog()[0].title, "Device Error");
  EXPECT_TRUE(headless().PrintLog().empty());
  EXPECT_FALSE(ErrorPending());
}

TEST_F(Printing, ABlockThatIsNoDrawablePictureShowsNoDialog) {
  headless().ScriptPrintAnswer({kPrinter, 0});
  // The block is turned down before the dialog, so the scripted answer is not used up.
  EXPECT_FALSE(PrintWindowPages(BlockOfForTest(std::string("not a picture at all!"))));
  EXPECT_TRUE(headless().PrintLog().empty());
  // The answer is still there for the next job.
  EXPECT_TRUE(PrintWindowPages(PagedPicture(10, 10)));
}

TEST_F(Printing, PageSetupMeasuresTheChosenPrintersPageAndCancelKeepsIt) {
  EXPECT_TRUE(EnsurePrintSetup());
  EXPECT_EQ(PrintablePage(), (PixelRect{0, 0, 1024, 1024})) << "no printer: the fallback";
  EXPECT_FALSE(ErrorPending());
  headless().ScriptPageSetupAnswer({os::PrinterPage{900, 600, 300, 300, true}, 0});
  PageSetup();
  // 900 pixels at 300 dpi are 900 * 96 / 300 = 288 across, and 600 are 192 down; the rect lists
  // the height first.
  EXPECT_EQ(PrintablePage(), (PixelRect{0, 0, 192, 288}));
  // The single scripted answer was used by the first call.
  PageSetup();  // cancelled
  EXPECT_EQ(PrintablePage(), (PixelRect{0, 0, 192, 288}));
  EXPECT_FALSE(ErrorPending());
}

}  // namespace
}  // namespace korvel
