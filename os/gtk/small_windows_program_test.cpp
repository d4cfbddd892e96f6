// Corkboards, pictures and the slide show worked by a user's hand on the whole program: Data >
// New > CorkBoard and Picture from the keyboard, another program's image pasted from the
// picture's popup, Slide Show, New Slide from the strip's popup, height's window opened and put
// on the slide by Ctrl+U, a second slide, and Ctrl+3 back to the first. After each step the
// server shows the headless golden of that step.

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/gtk/testing/child_process.h"
#include "os/gtk/testing/korvel_program_fixture.h"
#include "os/system.h"
#include "testing/button_scenario.h"
#include "testing/scratch_folder.h"
#include "testing/small_windows_program_scenario.h"
#include "testing/test_support.h"

namespace korvel::os {
namespace {

class KorvelSmallWindows : public KorvelProgramOnSteps<SmallWindowsProgramPoints, ScenarioPicture> {
 protected:
  KorvelSmallWindows()
      : KorvelProgramOnSteps({"small_windows.kvl", WriteButtonDatafile,
                              [](const std::string& datafile, SmallWindowsProgramPoints* points) {
                                RunSmallWindowsProgramScenario(
                                    datafile, kSmallWindowsProgramStepCount, points);
                              },
                              SmallWindowsProgramSteps}) {}

};

TEST_F(KorvelSmallWindows, CorkboardPictureAPastedImageAndTheSlideShowShowEachStepsGolden) {
  ASSERT_NE(points_.picture.h, 0) << "the headless run found no picture";
  ASSERT_NE(points_.stripText.h, 0) << "the headless run found no slide-show strip";
  ASSERT_NE(points_.heightIcon.h, 0) << "the headless run found no icon of height";
  ScratchFolderForTest preferences;
  const pid_t korvel = StartSizedKorvel(preferences, kSmallWindowsProgramWidth,
                                        kSmallWindowsProgramHeight, {datafile_}, &window_, &top_);
  ChildEndedOnExit running{korvel};
  ASSERT_GT(korvel, 0);
  // Without a window manager the keys reach the window under the pointer.
  PointerTo(window_, top_, 400, kSmallWindowsProgramHeight - 20);
  x().FocusWindow(window_);
  Shows(0);
  // Data, its first item New, its submenu, &CorkBoard; then &Picture.
  KeysOneByOne({"alt+d", "Home", "Right", "c"});
  Shows(1);
  KeysOneByOne({"alt+d", "Home", "Right", "p"});
  Shows(2);

  // Another program serves its image until the picture has taken it (a clipboard whose owner
  // has ended holds nothing); Paste, the picture popup's first item.
  {
    ChildEndedOnExit other{OtherProgramOffersItsImage()};
    ASSERT_GT(other.pid, 0);
    ChooseFromPopupAt(points_.picture, "3", "Down");
    Shows(3);
  }

  // Special, its first item Windows (whose mnemonic Slide Show shares), then past Empty
  // Trash, dimmed while the trash is empty, which the keys skip: Slide Show.
  PointerTo(window_, top_, 400, kSmallWindowsProgramHeight - 20);
  KeysOneByOne({"alt+s", "Home", "Down", "Return"});
  Shows(4);
  ChooseFromPopupAt(points_.stripText, "1", "Down");  // New Slide
  Shows(5);

  PointerTo(window_, top_, points_.heightIcon.h, points_.heightIcon.v);
  RunToEnd({"xdotool", "click", "1"});
  Keys("ctrl+o");
  Shows(6);
  Keys("ctrl+u");
  Shows(7);
  ChooseFromPopupAt(points_.stripText, "1", "Down");
  Shows(8);
  PointerTo(window_, top_, 400, kSmallWindowsProgramHeight - 20);
  Keys("ctrl+3");
  Shows(9);

  ExpectEndsAnsweringDontSave(window_, &running);
}

}  // namespace
}  // namespace korvel::os
