// Printing through GTK's dialogs to its file printer: the pages a job draws reach the PDF, and
// Escape in either dialog changes nothing.

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "os/dialog.h"
#include "os/gtk/testing/child_process.h"
#include "os/gtk/testing/gtk_test_fixture.h"
#include "os/gtk/testing/screen_script.h"
#include "os/print.h"
#include "testing/scratch_folder.h"

namespace korvel::os {
namespace {

using Shown = ScreenScript::Shown;

// Runs the backend's print and page setup dialogs for real, with a script pressing the keys. The
// fixture limits GTK to its file printer and aims the backend's print settings at a PDF in a
// scratch folder. A test queues its key press first, because the dialog call blocks until the
// dialog ends. The job's callbacks record the printer offered, the pages drawn and the result of
// each band, which the test compares with the outcome and the file on disk.
bool FileExists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0;
}

// The print dialog once it has a printer chosen, so that Return prints.
bool PrintDialogReady(GtkWindow* window) {
  // GTK translates its dialog titles, so this match needs the dialogs in English. The null check
  // comes before the string is built, which a null pointer would break.
  const gchar* title = gtk_window_get_title(window);
  if (title == nullptr || std::string(title) != "Print" || !GTK_IS_DIALOG(window)) return false;
  GtkWidget* print = gtk_dialog_get_widget_for_response(GTK_DIALOG(window), GTK_RESPONSE_OK);
  return print != nullptr && gtk_widget_is_sensitive(print);
}

class GtkPrinting : public GtkBackendTest {
 protected:
  void SetUp() override {
    // Only the file printer: no print server is asked.
    setenv("GTK_PRINT_BACKENDS", "file", 1);
    // Called after the variable is set, so the printer choice is in place before the base class
    // sets anything up.
    GtkBackendTest::SetUp();
    // A skip or fatal failure in the base only returns from its own SetUp; going on would open a
    // window without a working display.
    if (IsSkipped() || HasFatalFailure()) return;
    OpenWindow(50, 50, 600, 400);
    script_ = std::make_unique<ScreenScript>(x());
    pdf_ = folder_.PathOf("job.pdf");
    // These are the backend's own settings, the ones RunPrintJob hands to the operation, so the
    // dialog opens with the printer, format and file already chosen.
    GtkPrintSettings* settings = gtk().PrintSettings();
    gtk_print_settings_set_printer(settings, "Print to File");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    // The setting takes a URI, not a path. The string is ours to free, and the settings keep their
    // own copy.
    gchar* uri = g_filename_to_uri(pdf_.c_str(), nullptr, nullptr);
    ASSERT_NE(uri, nullptr);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);
  }
  void TearDown() override {
    // Null when SetUp returned early, in which case there is no script to judge.
    if (script_) {
      EXPECT_TRUE(script_->Finished());
      EXPECT_FALSE(script_->TimedOut());
    }
    // The script was built on the fixture's X connection, so it goes before the base class tears
    // down.
    script_.reset();
    GtkBackendTest::TearDown();
  }

  // A job of the pages, each one black band, that notes what it was asked.
  PrintJob Job(int32_t pages, bool accepts) {
    PrintJob job;
    job.name = "Korvel Document";
    job.pageCount = pages;
    // The callbacks hold the fixture by pointer, so a job must not outlive its test.
    job.accept = [this, accepts](const PrinterPage& printer) {
      accepted_.push_back(printer);
      return accepts;
    };
    job.drawPage = [this](int32_t page, const PrinterPage&, const SendBand& send) {
      drawn_.push_back(page);
      PrintBand band;
      band.left = 100;
      // Each page's band sits 10 printer pixels lower than the last. Its 400 by 200 box is filled
      // from 4 by 2 source pixels, so each of them covers 100 by 100.
      band.top = 100 + 10 * page;
      band.right = 500;
      band.bottom = 300 + 10 * page;
      band.sourceWidth = 4;
      band.sourceHeight = 2;
      band.rowBytes = 4;
      band.pixels = pixels_;
      band.colours = colours_;
      sent_.push_back(send(band));
    };
    return job;
  }

  std::unique_ptr<ScreenScript> script_;
  ScratchFolderForTest folder_;
  std::string pdf_;
  std::vector<PrinterPage> accepted_;
  std::vector<int32_t> drawn_;
  std::vector<bool> sent_;
  // Eight bytes are exactly what the band needs: (2 - 1) * 4 + 4. Each is index 1, black in the
  // colours below.
  const std::vector<uint8_t> pixels_ = std::vector<uint8_t>(8, 1);
  const std::vector<uint32_t> colours_ = {0xFFFFFF, 0x000000};
};

TEST_F(GtkPrinting, ReturnPrintsEveryPageOfTheJobToTheFile) {
  script_->WhenWindow(PrintDialogReady,
                      [&](const Shown& shown) { script_->Tap(shown, GDK_KEY_Return); });
  EXPECT_EQ(RunPrintJob(Job(3, true)), PrintOutcome::Printed);
  EXPECT_EQ(CommonDialogError(), 0u);
  ASSERT_EQ(accepted_.size(), 1u);
  EXPECT_GT(accepted_[0].dpiH, 0);
  EXPECT_GT(accepted_[0].width, 0);
  EXPECT_GT(accepted_[0].height, 0);
  EXPECT_EQ(drawn_, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(sent_, (std::vector<bool>{true, true, true}));
  Finished info;
  // The file can exist before it is complete, so the wait ends only when pdfinfo reads it without
  // error.
  ASSERT_TRUE(PumpUntil([&] {
    if (!FileExists(pdf_)) return false;
    info = RunToEnd({"pdfinfo", pdf_});
    return info.exited && info.status == 0;
  })) << info.output;
  // The newline after the 3 keeps a count such as 30 from matching.
  EXPECT_NE(info.output.find("\nPages:           3\n"), std::string::npos) << info.output;
}

TEST_F(GtkPrinting, EscapeInThePrintDialogPrintsNothing) {
  script_->WhenWindow(PrintDialogReady,
                      [&](const Shown& shown) { script_->Tap(shown, GDK_KEY_Escape); });
  EXPECT_EQ(RunPrintJob(Job(2, true)), PrintOutcome::Cancelled);
  EXPECT_EQ(CommonDialogError(), 0u);
  EXPECT_TRUE(accepted_.empty());
  EXPECT_TRUE(drawn_.empty());
  // Lets pending work run first, so that a file written late would be seen.
  gtk().Pump();
  EXPECT_FALSE(FileExists(pdf_));
}

TEST_F(GtkPrinting, AJobThatRefusesThePrinterDrawsNoPage) {
  script_->WhenWindow(PrintDialogReady,
                      [&](const Shown& shown) { script_->Tap(shown, GDK_KEY_Return); });
  // Return was pressed, but the refusal in begin-print cancels the operation, and that is reported
  // as a cancel with no error.
  EXPECT_EQ(RunPrintJob(Job(2, false)), PrintOutcome::Cancelled);
  EXPECT_EQ(CommonDialogError(), 0u);
  EXPECT_EQ(accepted_.size(), 1u);
  EXPECT_TRUE(drawn_.empty());
  gtk().Pump();
  // A cancelled operation may or may not leave a file behind; if one is there, it must not report
  // any pages.
  if (FileExists(pdf_)) {
    const Finished info = RunToEnd({"pdfinfo", pdf_});
    EXPECT_EQ(info.output.find("\nPages:"), std::string::npos) << info.output;
  }
}

TEST_F(GtkPrinting, TheDefaultPageIsGtksAndEscapeInPageSetupKeepsIt) {
  const std::optional<PrinterPage> before = DefaultPrinterPage();
  ASSERT_TRUE(before.has_value());
  EXPECT_EQ(CommonDialogError(), 0u);
  // The two agree only while no page setup has been chosen or read from a kept file.
  const PrinterPage expected = GtkDefaultPrinterPage();
  EXPECT_EQ(before->width, expected.width);
  EXPECT_EQ(before->height, expected.height);
  EXPECT_EQ(before->dpiH, 300);
  EXPECT_EQ(before->dpiV, 300);
  // Every paper GTK defaults to is at least 7 by 9 inches inside its margins.
  EXPECT_GT(before->width, 7 * 300);
  EXPECT_GT(before->height, 9 * 300);

  script_->When("Page Setup", [&](const Shown& shown) { script_->Tap(shown, GDK_KEY_Escape); });
  // RunPageSetup answers nullopt for a failure as well as for an unchanged page; the zero error
  // below tells them apart.
  EXPECT_FALSE(RunPageSetup().has_value());
  EXPECT_EQ(CommonDialogError(), 0u);
  const std::optional<PrinterPage> after = DefaultPrinterPage();
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(after->width, before->width);
  EXPECT_EQ(after->height, before->height);
}

}  // namespace
}  // namespace korvel::os
