// An icon renamed in place in the program itself: a click on the trash's label, a new name
// typed, Return. After the typing and after Return the server shows the headless run's
// picture of the same steps.

#include <gtest/gtest.h>

#include <string>

#include "os/gtk/testing/child_process.h"
#include "os/gtk/testing/korvel_program_fixture.h"
#include "testing/name_editing_scenario.h"
#include "testing/scratch_folder.h"
#include "testing/test_support.h"

namespace korvel::os {
namespace {

class KorvelRenamingAnIcon : public KorvelProgram {
 protected:
  // The headless run first: it takes the backend that the GTK fixture then opens.
  void SetUp() override {
    expected_ = RunNameEditingScenario();
    ResetAllModulesForTest();
    KorvelProgram::SetUp();
  }

  NameEditingRun expected_;
};

TEST_F(KorvelRenamingAnIcon, AClickOnTheTrashsLabelTypingAndReturnRenameIt) {
  const NameEditingRun& expected = expected_;
  ASSERT_NE(expected.labelClick.h, 0) << "the headless run found no trash shown";
  ScratchFolderForTest preferences;
  unsigned long window = 0;
  int top = -1;
  const pid_t korvel =
      StartSizedKorvel(preferences, kNameEditingWidth, kNameEditingHeight, {}, &window, &top);
  ChildEndedOnExit running{korvel};
  ASSERT_GT(korvel, 0);
  x().FocusWindow(window);
  Surface shown;
  ASSERT_TRUE(WaitUntil([&] { return ShowsGolden(window, top, expected.started, &shown); }))
      << "started: "
      << FirstDifference(expected.started, ClientRows(shown, top, expected.started.height));
  PointerTo(window, top, expected.labelClick.h, expected.labelClick.v);
  RunToEnd({"xdotool", "click", "1"});
  g_usleep(300000);
  RunToEnd({"xdotool", "type", "--delay", "30", kNameEditingTyped});
  EXPECT_TRUE(WaitUntil([&] { return ShowsGolden(window, top, expected.typed, &shown); }))
      << "typed: " << FirstDifference(expected.typed, ClientRows(shown, top, expected.typed.height));
  WriteScreenshot(shown, "korvel_name_typed.png");

  Keys("Return");
  EXPECT_TRUE(WaitUntil([&] { return ShowsGolden(window, top, expected.returned, &shown); }))
      << "returned: "
      << FirstDifference(expected.returned, ClientRows(shown, top, expected.returned.height));
  WriteScreenshot(shown, "korvel_name_returned.png");

  const Finished finished = CloseAnsweringDontSave(window, korvel);
  running.pid = 0;
  ASSERT_TRUE(finished.exited) << testing::PrintToString(x().ViewableWindowNames());
  EXPECT_EQ(finished.status, 0);
}

}  // namespace
}  // namespace korvel::os
