// Korvel on the desktop scenario's datafile, a scratch pad worked by a user's keys and pointer
// as the headless scenario works it: Data > New > ScratchPad from the keyboard, two lines
// typed (Return indenting the second as the first) and a Backspace, Ctrl+Z, Ctrl+A, Ctrl+C
// read by this test as another program reads the clipboard, the window closed and opened
// again from its icon. After each step the server shows that step's headless golden.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "os/clipboard.h"
#include "os/gtk/testing/child_process.h"
#include "os/gtk/testing/korvel_program_fixture.h"
#include "testing/desktop_program_scenario.h"
#include "testing/drawing_scenes.h"
#include "testing/scratch_folder.h"
#include "testing/test_support.h"
#include "testing/text_pad_program_scenario.h"

namespace korvel::os {
namespace {

class KorvelScratchPad : public KorvelProgram {
 protected:
  // The headless runs first: they take the backend that the GTK fixture then opens.
  void SetUp() override {
    ResetAllModulesForTest();
    datafile_ = documents_.PathOf("pads.kvl");
    ASSERT_TRUE(WriteDesktopProgramDatafile(datafile_));
    ResetAllModulesForTest();
    RunTextPadProgramScenario(datafile_, kTextPadProgramStepCount, &points_);
    ResetAllModulesForTest();
    ASSERT_NE(points_.closeBox.h, 0) << "the headless run found no window of the pad";
    ASSERT_NE(points_.results.h, 0) << "the headless run found no icon of Results";
    ASSERT_NE(points_.icon.h, 0) << "the headless run found no icon of the pad";
    ASSERT_EQ(ReadStepGoldens(TextPadProgramSteps(), &goldens_), "") << "a golden is missing";
    KorvelProgram::SetUp();
  }

  ScratchFolderForTest documents_;
  std::string datafile_;
  TextPadProgramPoints points_;
  std::vector<Surface> goldens_;
};

TEST_F(KorvelScratchPad, TypedUndoneCopiedClosedAndReopenedShowsEachStepsHeadlessGolden) {
  ScratchFolderForTest preferences;
  unsigned long window = 0;
  int top = -1;
  pid_t korvel = StartSizedKorvel(preferences, kDesktopProgramWidth, kDesktopProgramHeight,
                                  {datafile_}, &window, &top);
  ChildEndedOnExit running{korvel};
  ASSERT_GT(korvel, 0);
  x().FocusWindow(window);
  Keys("ctrl+m");  // the palettes put away, as the headless run does
  const std::span<const TextPadProgramStep> steps = TextPadProgramSteps();
  for (size_t step = 0; step < steps.size(); ++step) {
    switch (step) {
      case 1:
        // Data, its first item New, its submenu, &ScratchPad.
        KeysOneByOne({"alt+d", "Home", "Right", "s"});
        break;
      case 2:
        RunToEnd({"xdotool", "type", "--delay", "30", kTextPadFirstLine});
        Keys("Return");
        RunToEnd({"xdotool", "type", "--delay", "30", kTextPadSecondLine});
        Keys("BackSpace");
        break;
      case 3:
        Keys("ctrl+z");
        break;
      case 4:
        Keys("ctrl+a");
        break;
      case 5: {
        Keys("ctrl+c");
        std::optional<std::string> copied;
        EXPECT_TRUE(WaitUntil([&] {
          copied = ClipboardText();
          return copied.has_value() && *copied == kTextPadCopied;
        })) << (copied ? *copied : std::string("<no text>"));
        break;
      }
      case 6:
        PointerTo(window, top, points_.closeBox.h, points_.closeBox.v);
        RunToEnd({"xdotool", "click", "1"});
        break;
      case 7:
        PointerTo(window, top, points_.results.h, points_.results.v);
        RunToEnd({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"});
        break;
      case 8:
        PointerTo(window, top, points_.icon.h, points_.icon.v);
        RunToEnd({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"});
        break;
      default:
        break;
    }
    ExpectShowsStep(window, top, goldens_[step], steps[step].name);
  }

  // The new pad changed the document: its closing question is answered Don't Save.
  ExpectEndsAnsweringDontSave(window, &running);
}

}  // namespace
}  // namespace korvel::os
