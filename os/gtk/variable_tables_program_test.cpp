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

class KorvelMakingAVariableTable
    : public KorvelProgramOnSteps<VariableTableProgramPoints, VariableTableProgramStep> {
 protected:
  KorvelMakingAVariableTable()
      : KorvelProgramOnSteps({"two variables.kvl", WriteVariableTableDatafile,
                              [](const std::string& datafile, VariableTableProgramPoints* points) {
                                RunVariableTableProgramScenario(
                                    datafile, kVariableTableProgramStepCount, points);
                              },
                              VariableTableProgramSteps}) {}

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
  ClickAt(points_.secondIcon, "ctrl");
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
