// Korvel started on a comma-separated file under GTK: "Import or Paste Variables:" asks how,
// Return takes the header's names, and the server shows the headless run's picture. Then text
// another program put on the clipboard, pasted with the desktop in front, comes to the same
// dialog and Return makes its variables.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "os/clipboard.h"
#include "os/gtk/testing/child_process.h"
#include "os/gtk/testing/korvel_program_fixture.h"
#include "os/headless/png_reader.h"
#include "testing/drawing_scenes.h"
#include "testing/scratch_folder.h"

namespace korvel::os {
namespace {

constexpr const char* kImportDialogTitle = "Import or Paste Variables:";

class KorvelOnACsvFile : public KorvelProgram {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ReadSurfaceFromPng(GoldenFolder() + "/text_import_korvel_on_csv.png", &golden_));
    KorvelProgram::SetUp();
  }
  Surface golden_;
};

TEST_F(KorvelOnACsvFile, ReturnTakesTheHeadersNamesAndAPastedTextMakesVariables) {
  ScratchFolderForTest preferences;
  ScratchFolderForTest documents;
  const std::string path = documents.Make("data.csv", kTextImportSceneCsv);
  unsigned long window = 0;
  int top = -1;
  const pid_t korvel = StartSizedKorvel(preferences, golden_.width, golden_.height, {path},
                                        &window, &top);
  ChildEndedOnExit running{korvel};
  ASSERT_GT(korvel, 0);
  unsigned long dialog = 0;
  ASSERT_TRUE(WaitUntil([&] { return (dialog = x().FindWindowNamed(kImportDialogTitle)) != 0; }))
      << testing::PrintToString(x().ViewableWindowNames());
  FocusNewDialog(dialog);
  Keys("Return");  // "Use these variable names", the default
  ASSERT_TRUE(WaitUntil([&] { return !x().IsWindowViewable(dialog); }));
  ExpectShowsStep(window, top, golden_, "text_import_korvel_on_csv");

  ASSERT_TRUE(PutClipboardText("x\ty\n1\t2\n3\t4\n"));
  x().FocusWindow(window);
  // The desktop brought in front by a click on its pattern, below the relation's folder.
  PointerTo(window, top, 300, 400);
  RunToEnd({"xdotool", "click", "1"});
  Keys("ctrl+v");
  ASSERT_TRUE(WaitUntil([&] { return (dialog = x().FindWindowNamed(kImportDialogTitle)) != 0; }))
      << "the pasted text asked nothing; the screen shows "
      << testing::PrintToString(x().ViewableWindowNames());
  FocusNewDialog(dialog);
  Keys("Return");
  ASSERT_TRUE(WaitUntil([&] { return !x().IsWindowViewable(dialog); }));
  ExpectEndsAnsweringDontSave(window, &running);
}

}  // namespace
}  // namespace korvel::os
