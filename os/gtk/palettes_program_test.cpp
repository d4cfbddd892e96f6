// The floating palettes and a slider worked by a user's hand on the whole program: Ctrl+M
// twice, a click on a tool, the slider's value set through its frame popup and the GTK
// dialog, and another program's image shown by Edit > Show Clipboard. After each step the
// server shows the headless golden of that step.

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/gtk/testing/child_process.h"
#include "os/gtk/testing/korvel_program_fixture.h"
#include "os/headless/png_reader.h"
#include "os/system.h"
#include "testing/palettes_program_scenario.h"
#include "testing/scratch_folder.h"
#include "testing/slider_scenario.h"
#include "testing/test_support.h"

namespace korvel::os {
namespace {

class KorvelPalettes : public KorvelProgramOnSteps<PalettesProgramPoints, ScenarioPicture> {
 protected:
  KorvelPalettes()
      : KorvelProgramOnSteps({"slider.kvl", WriteSliderDatafile,
                              [](const std::string& datafile, PalettesProgramPoints* points) {
                                RunPalettesProgramScenario(datafile, PalettesProgramActCount(),
                                                           points);
                              },
                              PalettesProgramSteps}) {}
};

TEST_F(KorvelPalettes, ControlMAToolSetValueAndAnImageShowEachStepsHeadlessGolden) {
  ASSERT_NE(points_.toolThree.h, 0) << "the headless run found no tools palette";
  ASSERT_NE(points_.popupBox.h, 0) << "the headless run found no slider's popup box";
  ScratchFolderForTest preferences;
  const pid_t korvel = StartSizedKorvel(preferences, kPalettesProgramWidth,
                                        kPalettesProgramHeight, {datafile_}, &window_, &top_);
  ChildEndedOnExit running{korvel};
  ASSERT_GT(korvel, 0);
  // Without a window manager the keys reach the window under the pointer.
  PointerTo(window_, top_, 20, kPalettesProgramHeight - 20);
  x().FocusWindow(window_);
  Shows(0);
  Keys("ctrl+m");
  Shows(1);
  Keys("ctrl+m");
  Shows(2);

  PointerTo(window_, top_, points_.toolThree.h, points_.toolThree.v);
  RunToEnd({"xdotool", "click", "1"});
  Shows(3);

  // The button held on the box, as a user's hand holds it, until the popup shows (a window of
  // the program's own name, as GTK names its menus); its one item, Set Value, by the keys.
  PointerTo(window_, top_, points_.popupBox.h, points_.popupBox.v);
  RunToEnd({"xdotool", "mousedown", "1"});
  unsigned long popup = 0;
  const bool popped = WaitUntil([&] { return (popup = x().FindWindowNamed("korvel")) != 0; });
  if (popped) {
    KeysOneByOne({"Down", "Return"});
    EXPECT_TRUE(WaitUntil([&] { return !x().IsWindowViewable(popup); }));
  }
  RunToEnd({"xdotool", "mouseup", "1"});
  ASSERT_TRUE(popped) << "no popup showed: " << testing::PrintToString(x().ViewableWindowNames());
  unsigned long dialog = 0;
  ASSERT_TRUE(WaitUntil([&] { return (dialog = x().FindWindowNamed("Prompt for Entry")) != 0; }))
      << testing::PrintToString(x().ViewableWindowNames());
  FocusNewDialog(dialog);
  Keys("ctrl+a");
  RunToEnd({"xdotool", "type", "--delay", "30", kPalettesProgramValue});
  Keys("Return");
  ASSERT_TRUE(WaitUntil([&] { return !x().IsWindowViewable(dialog); }));
  x().FocusWindow(window_);
  Shows(4);

  // Another program serves its image until the program has shown it (a clipboard whose owner
  // has ended holds nothing); Edit, its last item, Show Clipboard.
  ChildEndedOnExit other{OtherProgramOffersItsImage()};
  ASSERT_GT(other.pid, 0);
  PointerTo(window_, top_, 20, kPalettesProgramHeight - 20);
  KeysOneByOne({"alt+e", "End", "Return"});
  Shows(5);

  ExpectEndsAnsweringDontSave(window_, &running);
}

}  // namespace
}  // namespace korvel::os
