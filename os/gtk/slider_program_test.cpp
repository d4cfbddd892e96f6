// A slider on the GTK backend, as a user's hand drags it: Korvel on a datafile whose slider
// reopens, its scale dragged by xdotool and held still before the release; the server shows
// the headless run's pictures of the same steps.

#include <gtest/gtest.h>

#include <string>

#include "os/gtk/testing/korvel_program_fixture.h"
#include "testing/slider_scenario.h"

namespace korvel::os {
namespace {

class KorvelOnASlider : public KorvelProgram {
 protected:
  void SetUp() override {
    ResetAllModulesForTest();
    datafile_ = documents_.PathOf("slider.kvl");
    ASSERT_TRUE(WriteSliderDatafile(datafile_));
    ResetAllModulesForTest();
    for (const char* name : {"slider_reopened", "slider_dragged"}) {
      Surface golden;
      ASSERT_TRUE(ReadSurfaceFromPng(GoldenFolder() + "/" + name + ".png", &golden)) << name;
      goldens_.push_back(golden);
    }
    KorvelProgram::SetUp();
  }

  ScratchFolderForTest documents_;
  std::string datafile_;
  std::vector<Surface> goldens_;
};

TEST_F(KorvelOnASlider, ItsScaleDraggedByTheHandShowsTheHeadlessPictures) {
  ScratchFolderForTest preferences;
  unsigned long window = 0;
  int top = -1;
  const pid_t korvel = StartSizedKorvel(preferences, kSliderSceneWidth, kSliderSceneHeight,
                                        {datafile_}, &window, &top);
  ChildEndedOnExit running{korvel};
  ASSERT_GT(korvel, 0);
  x().FocusWindow(window);
  Surface shown;
  EXPECT_TRUE(WaitUntil([&] { return ShowsGolden(window, top, goldens_[0], &shown); }));
  WriteScreenshot(shown, "slider_reopened.png");

  // The hand goes there, presses, moves in steps, stays still a while, lets go: the scale
  // does not move on.
  const ScenarioDrag drag = SliderSceneDrag();
  PointerTo(window, top, drag.h, drag.v);
  RunToEnd({"xdotool", "mousedown", "1"});
  g_usleep(20000);
  for (int32_t move = 1; move <= drag.moves; ++move) {
    PointerTo(window, top, drag.h + (drag.toH - drag.h) * move / drag.moves, drag.v);
  }
  g_usleep(300000);
  RunToEnd({"xdotool", "mouseup", "1"});
  EXPECT_TRUE(WaitUntil([&] { return ShowsGolden(window, top, goldens_[1], &shown); }));
  WriteScreenshot(shown, "slider_dragged.png");

  const Finished finished = CloseAnsweringDontSave(window, korvel);
  EXPECT_TRUE(finished.exited);
  running.pid = 0;
}

}  // namespace
}  // namespace korvel::os
