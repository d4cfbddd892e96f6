// Print and Page Setup given by a user's keys to the whole program, whose kept print settings
// choose GTK's file printer: Ctrl+P and Return write the window's six pages to the file, the
// first with ink where the headless run's first page has it; Escape in either dialog changes
// nothing.

#include <gtk/gtk.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "os/gtk/testing/korvel_program_fixture.h"
#include "os/headless/png_reader.h"
#include "platform/print_setup.h"
#include "testing/print_program_scenario.h"
#include "testing/scratch_folder.h"
#include "testing/test_support.h"

namespace korvel::os {
namespace {

// GTK's file printer draws in points.
constexpr int32_t kFilePrinterDpi = 72;
// Pixels of ink on either page lie this near ink on the other.
constexpr int32_t kInkDistance = 2;

bool FileExists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0;
}

// GTK's default page in points: the printable area the file printer's job reports, and its
// margins.
struct FilePrinterPage {
  PrinterPage printable;
  int32_t left = 0;
  int32_t top = 0;
};
FilePrinterPage DefaultFilePrinterPage() {
  GtkPageSetup* setup = gtk_page_setup_new();
  FilePrinterPage page;
  auto points = [](double value) { return static_cast<int32_t>(std::lround(value)); };
  page.printable = PrinterPage{points(gtk_page_setup_get_page_width(setup, GTK_UNIT_POINTS)),
                               points(gtk_page_setup_get_page_height(setup, GTK_UNIT_POINTS)),
                               kFilePrinterDpi, kFilePrinterDpi, true};
  page.left = points(gtk_page_setup_get_left_margin(setup, GTK_UNIT_POINTS));
  page.top = points(gtk_page_setup_get_top_margin(setup, GTK_UNIT_POINTS));
  g_object_unref(setup);
  return page;
}

// Ink is a pixel whose darkest channel lies below the bound: the headless page's any colour
// but white; the file's, which the renderer smooths, a light grey where the headless page's
// ink is sought, and a dark one for the box of its own.
constexpr uint32_t kAnyInk = 255;
constexpr uint32_t kFaintInk = 240;
constexpr uint32_t kDarkInk = 128;
bool Inked(uint32_t pixel, uint32_t below) {
  const uint32_t r = (pixel >> 16) & 0xFF;
  const uint32_t g = (pixel >> 8) & 0xFF;
  const uint32_t b = pixel & 0xFF;
  return std::min({r, g, b}) < below;
}

// Inked pixels of `from` (at its offset in `to`) that have no ink of `to` within the distance;
// the first of them, as text, in `where`.
int32_t InkWithoutInkNear(const Surface& from, uint32_t fromInk, int32_t fromLeft,
                          int32_t fromTop, const Surface& to, uint32_t toInk,
                          std::string* where) {
  int32_t lonely = 0;
  for (int32_t v = 0; v < from.height; ++v) {
    for (int32_t h = 0; h < from.width; ++h) {
      if (!Inked(SurfacePixel(from, h, v), fromInk)) continue;
      bool near = false;
      for (int32_t dv = -kInkDistance; dv <= kInkDistance && !near; ++dv) {
        for (int32_t dh = -kInkDistance; dh <= kInkDistance && !near; ++dh) {
          const int32_t th = h + fromLeft + dh;
          const int32_t tv = v + fromTop + dv;
          near = th >= 0 && tv >= 0 && th < to.width && tv < to.height &&
                 Inked(SurfacePixel(to, th, tv), toInk);
        }
      }
      if (!near && lonely++ == 0) {
        *where = "(" + std::to_string(h) + ", " + std::to_string(v) + ")";
      }
    }
  }
  return lonely;
}

// The smallest box holding every inked pixel, right and bottom exclusive.
struct PixelBox {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};
PixelBox InkedBox(const Surface& page, uint32_t ink) {
  PixelBox box{page.width, page.height, 0, 0};
  for (int32_t v = 0; v < page.height; ++v) {
    for (int32_t h = 0; h < page.width; ++h) {
      if (!Inked(SurfacePixel(page, h, v), ink)) continue;
      box = PixelBox{std::min(box.left, h), std::min(box.top, v), std::max(box.right, h + 1),
                     std::max(box.bottom, v + 1)};
    }
  }
  return box;
}

class KorvelPrinting : public KorvelProgram {
 protected:
  void SetUp() override {
    defaultPrinter_ = GtkDefaultPrinterPage();
    filePage_ = DefaultFilePrinterPage();
    layout_ = PrintProgramLayoutFor(defaultPrinter_);
    ResetAllModulesForTest();
    datafile_ = documents_.PathOf("print.kvl");
    ASSERT_TRUE(WritePrintDatafile(datafile_, defaultPrinter_));
    ResetAllModulesForTest();
    pages_ = RunPrintProgramScenario(datafile_, defaultPrinter_, filePage_.printable, &opened_);
    ResetAllModulesForTest();
    ASSERT_EQ(pages_.size(), static_cast<size_t>(kPrintProgramPages));
    ASSERT_EQ(opened_.width, layout_.width);
    KeepFilePrinterSettings();
    KorvelProgram::SetUp();
  }

  // The settings a user's earlier print to a file left: the file printer, PDF, the file.
  void KeepFilePrinterSettings() {
    pdf_ = documents_.PathOf("job.pdf");
    kept_ = preferences_.PathOf(kPrintSettingsFileName);
    GtkPrintSettings* settings = gtk_print_settings_new();
    gtk_print_settings_set_printer(settings, "Print to File");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gchar* uri = g_filename_to_uri(pdf_.c_str(), nullptr, nullptr);
    ASSERT_NE(uri, nullptr);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);
    ASSERT_TRUE(gtk_print_settings_to_file(settings, kept_.c_str(), nullptr));
    g_object_unref(settings);
  }

  // The dialog with the title, once shown, focused.
  unsigned long DialogNamed(const std::string& title) {
    unsigned long dialog = 0;
    EXPECT_TRUE(WaitUntil([&] { return (dialog = x().FindWindowNamed(title)) != 0; }))
        << title << " did not open; the screen shows "
        << testing::PrintToString(x().ViewableWindowNames());
    if (dialog != 0) x().FocusWindow(dialog);
    return dialog;
  }

  bool Closed(unsigned long dialog) {
    return dialog != 0 && WaitUntil([&] { return !x().IsWindowViewable(dialog); });
  }

  ScratchFolderForTest documents_;
  ScratchFolderForTest preferences_;
  EnvironmentVariableForTest fileBackendOnly_{"GTK_PRINT_BACKENDS", "file"};
  PrinterPage defaultPrinter_;
  FilePrinterPage filePage_;
  PrintProgramLayout layout_;
  std::string datafile_;
  std::string pdf_;
  std::string kept_;
  std::vector<Surface> pages_;
  Surface opened_;
};

TEST_F(KorvelPrinting, ControlPAndReturnPrintSixPagesToTheKeptFileAndEscapePrintsNothing) {
  unsigned long window = 0;
  int top = -1;
  pid_t korvel = StartSizedKorvel(preferences_, layout_.width, layout_.height, {datafile_},
                                  &window, &top);
  ChildEndedOnExit running{korvel};
  ASSERT_GT(korvel, 0);
  Surface shown;
  x().FocusWindow(window);
  Keys("ctrl+m");  // the palettes put away, as the headless run does
  ASSERT_TRUE(WaitUntil([&] { return ShowsGolden(window, top, opened_, &shown); }))
      << FirstDifference(opened_, ClientRows(shown, top, opened_.height));
  const std::vector<uint8_t> keptBefore = ReadWholeFileForTest(kept_);

  // Page Setup, from File by its mnemonic, left with Escape: the kept settings stay as they
  // were, and the pages below are those of the default page.
  KeysOneByOne({"alt+f", "u"});
  unsigned long setup = DialogNamed("Page Setup");
  ASSERT_NE(setup, 0u);
  Keys("Escape");
  ASSERT_TRUE(Closed(setup));
  EXPECT_EQ(ReadWholeFileForTest(kept_), keptBefore);

  // Escape in the print dialog prints nothing.
  x().FocusWindow(window);
  Keys("ctrl+p");
  unsigned long print = DialogNamed("Print");
  ASSERT_NE(print, 0u);
  Keys("Escape");
  ASSERT_TRUE(Closed(print));
  PumpUntil([] { return false; }, 1000);
  EXPECT_FALSE(FileExists(pdf_));

  // Return prints, once the dialog has found the kept printer and so offers Print.
  x().FocusWindow(window);
  Keys("ctrl+p");
  print = DialogNamed("Print");
  ASSERT_NE(print, 0u);
  ASSERT_TRUE(WaitUntil([&] {
    if (x().IsWindowViewable(print)) {
      x().FocusWindow(print);
      Keys("Return");
      PumpUntil([&] { return !x().IsWindowViewable(print); }, 1000);
    }
    return FileExists(pdf_) && !x().IsWindowViewable(print);
  }));
  Finished info;
  ASSERT_TRUE(WaitUntil([&] {
    info = RunToEnd({"pdfinfo", pdf_});
    return info.exited && info.status == 0 &&
           info.output.find("\nPages:") != std::string::npos;
  })) << info.output;
  EXPECT_NE(info.output.find("\nPages:           6\n"), std::string::npos) << info.output;

  // Page 1 at the job's resolution: its printable area, within the margins, inked where the
  // headless first page is.
  const std::string picture = documents_.PathOf("page1");
  ASSERT_TRUE(RunToEnd({"pdftoppm", "-r", std::to_string(kFilePrinterDpi), "-f", "1", "-l", "1",
                        "-png", "-singlefile", pdf_, picture})
                  .exited);
  Surface printed;
  ASSERT_TRUE(ReadSurfaceFromPng(picture + ".png", &printed));
  const Surface& headless = pages_[0];
  ASSERT_GE(printed.width, filePage_.left + headless.width);
  ASSERT_GE(printed.height, filePage_.top + headless.height);
  int32_t inked = 0;
  for (uint32_t pixel : headless.pixels) inked += Inked(pixel, kAnyInk) ? 1 : 0;
  EXPECT_GT(inked, 1000) << "the headless page shows too little to compare";
  std::string where;
  EXPECT_EQ(InkWithoutInkNear(headless, kAnyInk, filePage_.left, filePage_.top, printed,
                              kFaintInk, &where),
            0)
      << "headless ink first missing from the file at " << where;
  // Each downscale drops other rows of the screen's, so the file may show a stroke the
  // headless page lost: its ink need only lie within the headless page's inked box.
  const PixelBox box = InkedBox(headless, kAnyInk);
  const PixelBox file = InkedBox(printed, kDarkInk);
  EXPECT_GE(file.left, filePage_.left + box.left - kInkDistance);
  EXPECT_GE(file.top, filePage_.top + box.top - kInkDistance);
  EXPECT_LE(file.right, filePage_.left + box.right + kInkDistance);
  EXPECT_LE(file.bottom, filePage_.top + box.bottom + kInkDistance);
  // The printer printed to is kept for the next run.
  GtkPrintSettings* kept = gtk_print_settings_new_from_file(kept_.c_str(), nullptr);
  ASSERT_NE(kept, nullptr);
  EXPECT_STREQ(gtk_print_settings_get_printer(kept), "Print to File");
  g_object_unref(kept);
  WriteScreenshot(printed, "korvel_printed_page_1.png");
  WriteScreenshot(headless, "korvel_headless_page_1.png");

  const Finished finished = CloseAnsweringDontSave(window, korvel);
  running.pid = 0;
  ASSERT_TRUE(finished.exited) << testing::PrintToString(x().ViewableWindowNames());
  EXPECT_EQ(finished.status, 0);
}

}  // namespace
}  // namespace korvel::os
