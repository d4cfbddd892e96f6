// A layout made and worked by a user's hand on the whole program: Data > New > Layout from the
// keyboard, a word typed and a click on an empty place, a variable's icon dragged from its
// folder onto the layout, Lock Layout from the frame popup, and a click on the name label,
// which brings the variable's window. After each step the server shows the headless golden of
// that step.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "os/gtk/testing/child_process.h"
#include "os/gtk/testing/korvel_program_fixture.h"
#include "testing/layout_program_scenario.h"
#include "testing/scratch_folder.h"
#include "testing/test_support.h"
#include "testing/variable_table_program_scenario.h"

namespace korvel::os {
namespace {

class KorvelOnALayout : public KorvelProgramOnSteps<LayoutProgramPoints, LayoutProgramStep> {
 protected:
  KorvelOnALayout()
      : KorvelProgramOnSteps({"layout.kvl", WriteVariableTableDatafile,
                              [](const std::string& datafile, LayoutProgramPoints* points) {
                                RunLayoutProgramScenario(datafile, kLayoutProgramStepCount, points);
                              },
                              LayoutProgramSteps}) {}

};

TEST_F(KorvelOnALayout, TypedDroppedLockedAndClickedShowsEachStepsHeadlessGolden) {
  ASSERT_NE(points_.folderTitle.h, 0) << "the headless run found no window of data";
  ASSERT_NE(points_.emptyPlace.h, 0) << "the headless run found no layout";
  ASSERT_NE(points_.drag.h, 0) << "the headless run found no icon of height";
  ASSERT_NE(points_.updateBox.h, 0) << "the headless run found no update box of the layout";
  ASSERT_NE(points_.label.h, 0) << "the headless run found no name label";
  ScratchFolderForTest preferences;
  pid_t korvel = StartSizedKorvel(preferences, kLayoutProgramWidth, kLayoutProgramHeight,
                                  {datafile_}, &window_, &top_);
  ChildEndedOnExit running{korvel};
  ASSERT_GT(korvel, 0);
  x().FocusWindow(window_);
  const std::span<const LayoutProgramStep> steps = LayoutProgramSteps();
  for (size_t step = 0; step < steps.size(); ++step) {
    switch (step) {
      case 0:
        Keys("ctrl+m");  // the palettes put away, as the headless run does
        break;
      case 1:
        Drag(window_, top_, points_.folderTitle);
        break;
      case 2:
        // Data, its first item New, its submenu, &Layout.
        KeysOneByOne({"alt+d", "Home", "Right", "l"});
        break;
      case 3:
        RunToEnd({"xdotool", "type", "--delay", "30", kLayoutProgramWord});
        break;
      case 4:
        ClickAt(points_.emptyPlace);
        break;
      case 5:
        Drag(window_, top_, points_.drag);
        break;
      case 6:
        ChooseFromPopupAt(points_.updateBox, "1", "Up");  // Lock Layout
        break;
      case 7:
        ClickAt(points_.label);
        break;
      default:
        break;
    }
    ExpectShowsStep(window_, top_, goldens_[step], steps[step].name);
  }

  // The new layout changed the document: its closing question is answered Don't Save.
  ExpectEndsAnsweringDontSave(window_, &running);
}

}  // namespace
}  // namespace korvel::os
