// Sample worked by a user's hand on the whole program: a click on x, Manip > Sample ... by its
// mnemonic, the GTK dialog answered from the keyboard (the Start at Case: field reached by
// Tab and typed into, which switches the dialog to the systematic sample, then the number of
// samples), and the third sample opened by a double click; after each step the server shows
// the headless golden of that step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/gtk/testing/korvel_program_fixture.h"
#include "os/headless/png_reader.h"
#include "testing/drawing_scenes.h"
#include "testing/sample_program_scenario.h"
#include "testing/scratch_folder.h"
#include "testing/test_support.h"

namespace korvel::os {
namespace {

class KorvelSampling : public KorvelProgramOnSteps<SampleProgramPoints, SampleProgramStep> {
 protected:
  KorvelSampling()
      : KorvelProgramOnSteps({"one variable.kvl", WriteSampleDatafile,
                              [](const std::string& datafile, SampleProgramPoints* points) {
                                RunSampleProgramScenario(datafile, kSampleProgramStepCount, points);
                              },
                              SampleProgramSteps}) {}

  // The dialog opens with the percent focused: two Tabs, past "Sample with replacement",
  // reach "Start at Case:"; the typing switches to the systematic sample, which puts its
  // start and period in their fields and selects the start; two Tabs more reach the number
  // of samples.
  void AnswerSampling() {
    unsigned long dialog = 0;
    ASSERT_TRUE(WaitUntil([&] { return (dialog = x().FindWindowNamed("Sampling")) != 0; }));
    FocusNewDialog(dialog);
    KeysOneByOne({"Tab", "Tab"});
    RunToEnd({"xdotool", "type", "--delay", "60", kSampleStartTyped});
    KeysOneByOne({"Tab", "Tab", "ctrl+a"});
    RunToEnd({"xdotool", "type", "--delay", "60", kSampleCountTyped});
    KeysOneByOne({"Return"});
    ASSERT_TRUE(WaitUntil([&] { return x().FindWindowNamed("Sampling") == 0; }));
  }
};

TEST_F(KorvelSampling, TypingAStartCaseDrawsThreeSystematicSamplesAsTheHeadlessRunShows) {
  ASSERT_NE(points_.x.h, 0) << "the headless run found no icon";
  ASSERT_NE(points_.thirdSample.h, 0) << "the headless run made no third sample";
  ScratchFolderForTest preferences;
  pid_t korvel = StartSizedKorvel(preferences, kSampleProgramWidth, kSampleProgramHeight,
                                  {datafile_}, &window_, &top_);
  ChildEndedOnExit running{korvel};
  ASSERT_GT(korvel, 0);
  x().FocusWindow(window_);
  Shows(0);
  if (HasFailure()) return;

  PointerTo(window_, top_, points_.x.h, points_.x.v);
  RunToEnd({"xdotool", "click", "1"});
  ChooseFromMenu("alt+m", "m", 0);
  if (HasFatalFailure()) return;
  AnswerSampling();
  if (HasFatalFailure()) return;
  Shows(1);

  PointerTo(window_, top_, points_.thirdSample.h, points_.thirdSample.v);
  RunToEnd({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"});
  Shows(2);

  ExpectEndsAnsweringDontSave(window_, &running);
}

}  // namespace
}  // namespace korvel::os
