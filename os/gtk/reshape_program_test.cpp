// The reshaping commands worked by a user's hand on the whole program: each step selects its
// variables by clicks with Control or Shift held and chooses its command from the Manip menu
// by the keyboard (its mnemonic, or Up presses for Append's item, which shows none), Repeat
// Variables' dialog answered by typing into the GTK dialog; after each step the server shows
// the headless golden of that step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/gtk/testing/korvel_program_fixture.h"
#include "os/headless/png_reader.h"
#include "testing/drawing_scenes.h"
#include "testing/reshape_program_scenario.h"
#include "testing/scratch_folder.h"
#include "testing/test_support.h"

namespace korvel::os {
namespace {

class KorvelReshaping : public KorvelProgramOnSteps<ReshapeGestures, ReshapeProgramStep> {
 protected:
  KorvelReshaping()
      : KorvelProgramOnSteps({"three variables.kvl", WriteReshapeDatafile,
                              [](const std::string& datafile, ReshapeGestures* points) {
                                RunReshapeProgramScenario(datafile, kReshapeProgramStepCount,
                                                          points);
                              },
                              ReshapeProgramSteps}) {}

  // The dialog, untitled, answered by typing into its focused field, then Enter.
  void AnswerDialog(const char* typed) {
    unsigned long dialog = 0;
    ASSERT_TRUE(WaitUntil([&] { return (dialog = x().FindWindowNamed("")) != 0; }));
    FocusNewDialog(dialog);
    RunToEnd({"xdotool", "type", "--delay", "60", typed});
    KeysOneByOne({"Return"});
    ASSERT_TRUE(WaitUntil([&] { return x().FindWindowNamed("") == 0; }));
  }

  void Act(const ReshapeGesture& gesture) {
    switch (gesture.kind) {
      case ReshapeGesture::Kind::Click: ClickAt(gesture.at); break;
      case ReshapeGesture::Kind::ControlClick: ClickAt(gesture.at, "ctrl"); break;
      case ReshapeGesture::Kind::ShiftClick: ClickAt(gesture.at, "shift"); break;
      case ReshapeGesture::Kind::Manip:
        ChooseFromMenu("alt+m", gesture.mnemonic, gesture.ups);
        if (gesture.typed != nullptr && !HasFatalFailure()) AnswerDialog(gesture.typed);
        break;
    }
  }
};

TEST_F(KorvelReshaping, EachCommandByItsMenuItemShowsEachStepsHeadlessGolden) {
  ASSERT_EQ(points_.size(), kReshapeProgramStepCount);
  for (const std::vector<ReshapeGesture>& step : points_) {
    for (const ReshapeGesture& gesture : step) {
      if (gesture.kind != ReshapeGesture::Kind::Manip) {
        ASSERT_NE(gesture.at.h, 0) << "the headless run found no icon";
      }
    }
  }
  ScratchFolderForTest preferences;
  pid_t korvel = StartSizedKorvel(preferences, kReshapeProgramWidth, kReshapeProgramHeight,
                                  {datafile_}, &window_, &top_);
  ChildEndedOnExit running{korvel};
  ASSERT_GT(korvel, 0);
  Surface shown;
  x().FocusWindow(window_);
  ASSERT_TRUE(ShowsStep(0, &shown)) << Difference(0, shown);
  for (size_t step = 1; step < points_.size(); ++step) {
    for (const ReshapeGesture& gesture : points_[step]) {
      Act(gesture);
      if (HasFatalFailure()) return;
    }
    EXPECT_TRUE(ShowsStep(step, &shown)) << Difference(step, shown);
  }
  ExpectEndsAnsweringDontSave(window_, &running);
}

}  // namespace
}  // namespace korvel::os
