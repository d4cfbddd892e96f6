// The trash and the selector role worked by a user's hand on the whole program: a click and
// the Special menu's keys, the close box's popup opened by the right button, Empty Trash and
// its refusal's dialog; after each step the server shows the headless golden of that step.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "os/gtk/testing/korvel_program_fixture.h"
#include "os/headless/png_reader.h"
#include "testing/drawing_scenes.h"
#include "testing/scratch_folder.h"
#include "testing/test_support.h"
#include "testing/trash_scenario.h"

namespace korvel::os {
namespace {

class KorvelOnTheTrash : public KorvelProgramOnSteps<TrashScenarioPoints, TrashStep> {
 protected:
  KorvelOnTheTrash()
      : KorvelProgramOnSteps({"trash.kvl", WriteTrashDatafile,
                              [](const std::string& datafile, TrashScenarioPoints* points) {
                                RunTrashScenario(datafile, kTrashStepCount, points);
                              },
                              TrashSteps}) {}

};

TEST_F(KorvelOnTheTrash, SelectorThrowAwayAndEmptyTrashShowEachStepsHeadlessGolden) {
  ASSERT_NE(points_.heightIcon.h, 0) << "the headless run found no icon of height";
  ASSERT_NE(points_.boxCloseBox.h, 0) << "the headless run found no close box of Box";
  ASSERT_NE(points_.usedCloseBox.h, 0) << "the headless run found no close box of Used";
  ScratchFolderForTest preferences;
  pid_t korvel = StartSizedKorvel(preferences, kTrashScenarioWidth, kTrashScenarioHeight,
                                  {datafile_}, &window_, &top_);
  ChildEndedOnExit running{korvel};
  ASSERT_GT(korvel, 0);
  Surface shown;
  x().FocusWindow(window_);
  Keys("ctrl+m");  // the palettes put away, as the headless run does
  ASSERT_TRUE(ShowsStep(0, &shown)) << Difference(0, shown);

  // height clicked, then Special, up from its last item past Results Log and Group to
  // Selector, into it, and its first item, Assign.
  PointerTo(window_, top_, points_.heightIcon.h, points_.heightIcon.v);
  RunToEnd({"xdotool", "click", "1"});
  KeysOneByOne({"alt+s", "End", "Up", "Up", "Right", "Home", "Return"});
  EXPECT_TRUE(ShowsStep(1, &shown)) << Difference(1, shown);

  ChooseFromPopupAt(points_.boxCloseBox, "3", "Up");  // Throw away
  EXPECT_TRUE(ShowsStep(2, &shown)) << Difference(2, shown);

  KeysOneByOne({"alt+s", "e"});  // &Empty Trash
  EXPECT_TRUE(ShowsStep(3, &shown)) << Difference(3, shown);

  ChooseFromPopupAt(points_.usedCloseBox, "3", "Up");  // Throw away
  EXPECT_TRUE(ShowsStep(4, &shown)) << Difference(4, shown);

  KeysOneByOne({"alt+s", "e"});
  unsigned long used = 0;
  ASSERT_TRUE(WaitUntil([&] { return (used = x().FindWindowNamed("Trashed Icon Used")) != 0; }))
      << testing::PrintToString(x().ViewableWindowNames());
  x().FocusWindow(used);
  Keys("Escape");
  ASSERT_TRUE(WaitUntil([&] { return !x().IsWindowViewable(used); }));
  x().FocusWindow(window_);
  EXPECT_TRUE(ShowsStep(5, &shown)) << Difference(5, shown);

  const Finished finished = CloseAnsweringDontSave(window_, korvel);
  running.pid = 0;
  ASSERT_TRUE(finished.exited) << testing::PrintToString(x().ViewableWindowNames());
  EXPECT_EQ(finished.status, 0);
}

}  // namespace
}  // namespace korvel::os
