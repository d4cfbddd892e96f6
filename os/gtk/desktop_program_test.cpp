// Korvel on a datafile with a folder on its desktop, worked by a user's keys and pointer as
// the headless scenario works it: a new folder named in its dialog, its window closed and
// opened again by a double click on its icon, an icon dragged into it, Backspace to the trash
// and Locate Icon Named. After each step the server shows that step's headless golden.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/client_surface.h"
#include "os/gtk/testing/child_process.h"
#include "os/gtk/testing/korvel_program_fixture.h"
#include "os/headless/png_reader.h"
#include "testing/desktop_program_scenario.h"
#include "testing/drawing_scenes.h"
#include "testing/scratch_folder.h"
#include "testing/test_support.h"

namespace korvel::os {
namespace {

class KorvelOnTheDesktop : public KorvelProgram {
 protected:
  // The headless runs first: they take the backend that the GTK fixture then opens.
  void SetUp() override {
    ResetAllModulesForTest();
    datafile_ = documents_.PathOf("desktop.kvl");
    ASSERT_TRUE(WriteDesktopProgramDatafile(datafile_));
    ResetAllModulesForTest();
    RunDesktopProgramScenario(datafile_, kDesktopProgramStepCount, &points_);
    ResetAllModulesForTest();
    ASSERT_NE(points_.closeBox.h, 0) << "the headless run found no window of the new folder";
    ASSERT_NE(points_.opened.h, 0) << "the headless run found no icon of the new folder";
    ASSERT_NE(points_.drag.moves, 0) << "the headless run found nothing to drag";
    ASSERT_EQ(ReadStepGoldens(DesktopProgramSteps(), &goldens_), "") << "a golden is missing";
    KorvelProgram::SetUp();
  }

  // Types the text into the dialog of the name once it shows, and Return; false when the
  // dialog never showed or never went.
  bool Answer(const char* dialog, const char* text) {
    unsigned long shown = 0;
    if (!WaitUntil([&] { return (shown = x().FindWindowNamed(dialog)) != 0; })) return false;
    x().FocusWindow(shown);
    RunToEnd({"xdotool", "type", "--delay", "30", text});
    Keys("Return");
    return WaitUntil([&] { return !x().IsWindowViewable(shown); });
  }

  ScratchFolderForTest documents_;
  std::string datafile_;
  DesktopProgramPoints points_;
  std::vector<Surface> goldens_;
};

TEST_F(KorvelOnTheDesktop, NewFolderOpenedFilledTrashedAndLocatedShowsEachStepsHeadlessGolden) {
  ScratchFolderForTest preferences;
  unsigned long window = 0;
  int top = -1;
  pid_t korvel = StartSizedKorvel(preferences, kDesktopProgramWidth, kDesktopProgramHeight,
                                  {datafile_}, &window, &top);
  ChildEndedOnExit running{korvel};
  ASSERT_GT(korvel, 0);
  x().FocusWindow(window);
  Keys("ctrl+m");  // the palettes put away, as the headless run does
  const std::span<const DesktopProgramStep> steps = DesktopProgramSteps();
  for (size_t step = 0; step < steps.size(); ++step) {
    switch (step) {
      case 1:
        Keys("ctrl+n");
        ASSERT_TRUE(Answer("Prompt for Text", kDesktopProgramFolderName))
            << testing::PrintToString(x().ViewableWindowNames());
        x().FocusWindow(window);
        break;
      case 2:
        PointerTo(window, top, points_.closeBox.h, points_.closeBox.v);
        RunToEnd({"xdotool", "click", "1"});
        break;
      case 3:
        PointerTo(window, top, points_.opened.h, points_.opened.v);
        RunToEnd({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"});
        break;
      case 4:
        Drag(window, top, points_.drag);
        break;
      case 5:
        Keys("BackSpace");
        break;
      case 6:
        Keys("ctrl+l");
        ASSERT_TRUE(Answer("Locate Icon", kDesktopProgramPattern))
            << testing::PrintToString(x().ViewableWindowNames());
        x().FocusWindow(window);
        break;
      default:
        break;
    }
    ExpectShowsStep(window, top, goldens_[step], steps[step].name);
  }

  // The new folder changed the document: its closing question is answered Don't Save.
  ExpectEndsAnsweringDontSave(window, &running);
}

}  // namespace
}  // namespace korvel::os
