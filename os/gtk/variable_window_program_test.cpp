// A variable window worked by a user's hand on the whole program: clicks on its rows, a press
// on its scroll bar's arrow, and Edit > Go To > Case # answered by typing; after each step the
// server shows the headless golden of that step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/gtk/testing/korvel_program_fixture.h"
#include "os/headless/png_reader.h"
#include "testing/drawing_scenes.h"
#include "testing/scratch_folder.h"
#include "testing/test_support.h"
#include "testing/variable_window_program_scenario.h"

namespace korvel::os {
namespace {

class KorvelOnAVariableWindow
    : public KorvelProgramOnSteps<VariableWindowProgramPoints, VariableWindowProgramStep> {
 protected:
  KorvelOnAVariableWindow()
      : KorvelProgramOnSteps({"forty cases.kvl", WriteVariableWindowDatafile,
                              [](const std::string& datafile, VariableWindowProgramPoints* points) {
                                RunVariableWindowProgramScenario(
                                    datafile, kVariableWindowProgramStepCount, points);
                              },
                              VariableWindowProgramSteps}) {}

};

TEST_F(KorvelOnAVariableWindow, ClicksAnArrowAndGoToCaseShowEachStepsHeadlessGolden) {
  ASSERT_NE(points_.caseTwo.h, 0) << "the headless run found no variable window";
  ScratchFolderForTest preferences;
  pid_t korvel = StartSizedKorvel(preferences, kVariableWindowProgramWidth,
                                  kVariableWindowProgramHeight, {datafile_}, &window_, &top_);
  ChildEndedOnExit running{korvel};
  ASSERT_GT(korvel, 0);
  Surface shown;
  x().FocusWindow(window_);
  ASSERT_TRUE(ShowsStep(0, &shown)) << Difference(0, shown);

  ClickAt(points_.caseTwo);
  EXPECT_TRUE(ShowsStep(1, &shown)) << Difference(1, shown);
  ClickAt(points_.caseSix, "shift");
  EXPECT_TRUE(ShowsStep(2, &shown)) << Difference(2, shown);
  ClickAt(points_.lowerArrow);
  EXPECT_TRUE(ShowsStep(3, &shown)) << Difference(3, shown);

  // Edit, up from its last item past Preferences (Replace is greyed) to Go To, into it, and
  // its last item, Case #.
  KeysOneByOne({"alt+e", "End", "Up", "Up", "Right", "End", "Return"});
  unsigned long dialog = 0;
  ASSERT_TRUE(WaitUntil([&] { return (dialog = x().FindWindowNamed("Goto Case")) != 0; }))
      << testing::PrintToString(x().ViewableWindowNames());
  FocusNewDialog(dialog);
  RunToEnd({"xdotool", "type", "--delay", "30", kGoToCaseTyped});
  Keys("Return");
  ASSERT_TRUE(WaitUntil([&] { return !x().IsWindowViewable(dialog); }));
  // The focus leaves the program for a moment before it comes back, so that the program
  // sees its deactivation and then its activation however loaded the machine is.
  x().FocusWindow(x().Root());
  PumpUntil([] { return false; }, 1500);
  x().FocusWindow(window_);
  EXPECT_TRUE(ShowsStep(4, &shown)) << Difference(4, shown);

  const Finished finished = CloseAnsweringDontSave(window_, korvel);
  running.pid = 0;
  ASSERT_TRUE(finished.exited) << testing::PrintToString(x().ViewableWindowNames());
  EXPECT_EQ(finished.status, 0);
}

}  // namespace
}  // namespace korvel::os
