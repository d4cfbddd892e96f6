// A button made and worked by a user's hand on the whole program: Ctrl+K and Return in the
// GTK naming dialog, the variable's icon dragged onto the new button by xdotool, a click on
// the button. After each step the server shows the headless golden of that step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/gtk/testing/child_process.h"
#include "os/gtk/testing/korvel_program_fixture.h"
#include "os/headless/png_reader.h"
#include "testing/button_scenario.h"
#include "testing/scratch_folder.h"
#include "testing/test_support.h"
#include "testing/window_manager_scenario.h"

namespace korvel::os {
namespace {

constexpr const char* kGoldens[] = {"button_new", "button_window_opened"};

class KorvelButton : public KorvelProgram {
 protected:
  void SetUp() override {
    ResetAllModulesForTest();
    datafile_ = documents_.PathOf("buttons.kvl");
    ASSERT_TRUE(WriteButtonDatafile(datafile_));
    ResetAllModulesForTest();
    RunButtonScenario(datafile_, 3, nullptr, [this] { found_ = ButtonSceneButtonMiddle(&middle_); });
    ResetAllModulesForTest();
    for (const char* name : kGoldens) {
      Surface golden;
      ASSERT_TRUE(ReadSurfaceFromPng(GoldenFolder() + "/" + name + ".png", &golden)) << name;
      goldens_.push_back(golden);
    }
    KorvelProgram::SetUp();
  }

  ScratchFolderForTest documents_;
  std::string datafile_;
  bool found_ = false;
  PixelPoint middle_;
  std::vector<Surface> goldens_;
};

TEST_F(KorvelButton, ControlKReturnADroppedIconAndAClickOpenTheVariablesWindow) {
  ASSERT_TRUE(found_) << "the headless run made no button";
  ScratchFolderForTest preferences;
  unsigned long window = 0;
  int top = -1;
  const pid_t korvel = StartSizedKorvel(preferences, kButtonSceneWidth, kButtonSceneHeight,
                                        {datafile_}, &window, &top);
  ChildEndedOnExit running{korvel};
  ASSERT_GT(korvel, 0);
  // Without a window manager the keys reach the window under the pointer.
  PointerTo(window, top, 20, kButtonSceneHeight - 20);
  x().FocusWindow(window);
  Keys("ctrl+k");
  unsigned long dialog = 0;
  ASSERT_TRUE(WaitUntil([&] { return (dialog = x().FindWindowNamed("Prompt for Text")) != 0; }))
      << testing::PrintToString(x().ViewableWindowNames());
  FocusNewDialog(dialog);
  Keys("Return");
  ASSERT_TRUE(WaitUntil([&] { return !x().IsWindowViewable(dialog); }));
  x().FocusWindow(window);
  ExpectShowsStep(window, top, goldens_[0], kGoldens[0]);

  const PixelPoint desktop = ButtonSceneDesktopPoint();
  PointerTo(window, top, desktop.h, desktop.v);
  RunToEnd({"xdotool", "click", "1"});
  const PixelPoint icon = ButtonSceneIconPoint();
  Drag(window, top, ScenarioDrag{icon.h, icon.v, middle_.h, middle_.v, 10});
  PointerTo(window, top, middle_.h, middle_.v);
  RunToEnd({"xdotool", "click", "1"});
  ExpectShowsStep(window, top, goldens_[1], kGoldens[1]);

  ExpectEndsAnsweringDontSave(window, &running);
}

}  // namespace
}  // namespace korvel::os
