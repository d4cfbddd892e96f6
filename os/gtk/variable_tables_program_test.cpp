// A variable table made by a user's hand on the whole program: two variable icons selected by
// a click and a Control-click, Manip > Make Variable Table from the keyboard, and a press on
// the table's horizontal bar's right arrow; after each step the server shows the headless
// golden of that step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/gtk/testing/korvel_program_fixture.h"
#include "os/headless/png_reader.h"
#include "testing/drawing_scenes.h"
#include "testing/scratch_folder.h"
#include "testing/test_support.h"
#include "testing/variable_table_program_scenario.h"

namespace korvel::os {
namespace {

class KorvelMakingAVariableTable : public KorvelProgram {
 protected:
  void SetUp() override {
    ResetAllModulesForTest();
    datafile_ = documents_.PathOf("two variables.kvl");
    ASSERT_TRUE(WriteVariableTableDatafile(datafile_));
    ResetAllModulesForTest();
    RunVariableTableProgramScenario(datafile_, kVariableTableProgramStepCount, &points_);
    ResetAllModulesForTest();
    ASSERT_EQ(ReadStepGoldens(VariableTableProgramSteps(), &goldens_), "") << "a golden is missing";
    KorvelProgram::SetUp();
  }

  bool ShowsStep(size_t step, Surface* shown) {
    const bool showed =
        WaitUntil([&] { return ShowsGolden(window_, top_, goldens_[step], shown); });
    WriteScreenshot(*shown,
                    std::string("korvel_") + VariableTableProgramSteps()[step].name + ".png");
    return showed;
  }

  std::string Difference(size_t step, const Surface& shown) {
    return std::string(VariableTableProgramSteps()[step].name) + ": " +
           FirstDifference(goldens_[step], ClientRows(shown, top_, goldens_[step].height));
  }

  void ClickAt(const PixelPoint& at, bool control = false) {
    PointerTo(window_, top_, at.h, at.v);
    if (control) RunToEnd({"xdotool", "keydown", "ctrl"});
    RunToEnd({"xdotool", "click", "1"});
    if (control) RunToEnd({"xdotool", "keyup", "ctrl"});
  }

  ScratchFolderForTest documents_;
  std::string datafile_;
  VariableTableProgramPoints points_;
  std::vector<Surface> goldens_;
  unsigned long window_ = 0;
  int top_ = -1;
};

TEST_F(KorvelMakingAVariableTable, TwoIconsTheMenuAndAnArrowShowEachStepsHeadlessGolden) {
  ASSERT_NE(points_.firstIcon.h, 0) << "the headless run found no icon";
  ASSERT_NE(points_.rightArrow.h, 0) << "the headless run opened no table";
  ScratchFolderForTest preferences;
  pid_t korvel = StartSizedKorvel(preferences, kVariableTableProgramWidth,
                                  kVariableTableProgramHeight, {datafile_}, &window_, &top_);
  ChildEndedOnExit running{korvel};
  ASSERT_GT(korvel, 0);
  Surface shown;
  x().FocusWindow(window_);
  ASSERT_TRUE(ShowsStep(0, &shown)) << Difference(0, shown);

  ClickAt(points_.firstIcon);
  EXPECT_TRUE(ShowsStep(1, &shown)) << Difference(1, shown);
  ClickAt(points_.secondIcon, true);
  EXPECT_TRUE(ShowsStep(2, &shown)) << Difference(2, shown);
  // Manip, then its item's mnemonic.
  KeysOneByOne({"alt+m", "v"});
  EXPECT_TRUE(ShowsStep(3, &shown)) << Difference(3, shown);
  ClickAt(points_.rightArrow);
  EXPECT_TRUE(ShowsStep(4, &shown)) << Difference(4, shown);

  const Finished finished = CloseAnsweringDontSave(window_, korvel);
  running.pid = 0;
  ASSERT_TRUE(finished.exited) << testing::PrintToString(x().ViewableWindowNames());
  EXPECT_EQ(finished.status, 0);
}

}  // namespace
}  // namespace korvel::os
