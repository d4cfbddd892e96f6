// Sort and Rank worked by a user's hand on the whole program: two variable icons selected by a
// click and a Control-click, Manip > Sort on Y, Carry X's from the keyboard, the sorted key
// opened by a double click, Manip > Rank, the two Manipulation Options dialogs answered from
// the keyboard and a second sort, its key opened; after each step the server shows the headless golden of
// that step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/gtk/testing/korvel_program_fixture.h"
#include "os/headless/png_reader.h"
#include "testing/drawing_scenes.h"
#include "testing/scratch_folder.h"
#include "testing/sort_rank_program_scenario.h"
#include "testing/test_support.h"

namespace korvel::os {
namespace {

class KorvelSortingAndRanking
    : public KorvelProgramOnSteps<SortRankProgramPoints, SortRankProgramStep> {
 protected:
  KorvelSortingAndRanking()
      : KorvelProgramOnSteps({"two variables.kvl", WriteSortRankDatafile,
                              [](const std::string& datafile, SortRankProgramPoints* points) {
                                RunSortRankProgramScenario(datafile, kSortRankProgramStepCount,
                                                           points);
                              },
                              SortRankProgramSteps}) {}

  void DoubleClickAt(const PixelPoint& at) {
    PointerTo(window_, top_, at.h, at.v);
    RunToEnd({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"});
  }

  // The dialog of the title answered with its mnemonic, then Enter.
  void AnswerDialog(const char* title, const char* mnemonic) {
    unsigned long dialog = 0;
    ASSERT_TRUE(WaitUntil([&] { return (dialog = x().FindWindowNamed(title)) != 0; })) << title;
    x().FocusWindow(dialog);
    KeysOneByOne({mnemonic, "Return"});
    ASSERT_TRUE(WaitUntil([&] { return x().FindWindowNamed(title) == 0; })) << title;
  }
};

TEST_F(KorvelSortingAndRanking, TheMenusTheIconsAndTheOptionsShowEachStepsHeadlessGolden) {
  ASSERT_NE(points_.height.h, 0) << "the headless run found no icon";
  ASSERT_NE(points_.sortedHeight.h, 0) << "the headless run made no sorted relation";
  ScratchFolderForTest preferences;
  pid_t korvel = StartSizedKorvel(preferences, kSortRankProgramWidth, kSortRankProgramHeight,
                                  {datafile_}, &window_, &top_);
  ChildEndedOnExit running{korvel};
  ASSERT_GT(korvel, 0);
  Surface shown;
  x().FocusWindow(window_);
  ASSERT_TRUE(ShowsStep(0, &shown)) << Difference(0, shown);

  ClickAt(points_.height);
  EXPECT_TRUE(ShowsStep(1, &shown)) << Difference(1, shown);
  ClickAt(points_.weight, "ctrl");
  EXPECT_TRUE(ShowsStep(2, &shown)) << Difference(2, shown);
  // Manip, then the item's mnemonic.
  KeysOneByOne({"alt+m", "s"});
  EXPECT_TRUE(ShowsStep(3, &shown)) << Difference(3, shown);
  DoubleClickAt(points_.sortedHeight);
  EXPECT_TRUE(ShowsStep(4, &shown)) << Difference(4, shown);
  KeysOneByOne({"alt+m", "r"});
  EXPECT_TRUE(ShowsStep(5, &shown)) << Difference(5, shown);
  // Manipulation Options is Manip's last item; its submenu opens on its first item.
  KeysOneByOne({"alt+m", "Up", "Right", "Return"});
  AnswerDialog("Sorting Options", "alt+e");
  EXPECT_TRUE(ShowsStep(6, &shown)) << Difference(6, shown);
  KeysOneByOne({"alt+m", "Up", "Right", "Down", "Return"});
  AnswerDialog("Ranking Options", "alt+r");
  EXPECT_TRUE(ShowsStep(7, &shown)) << Difference(7, shown);
  KeysOneByOne({"alt+m", "s"});
  EXPECT_TRUE(ShowsStep(8, &shown)) << Difference(8, shown);
  DoubleClickAt(points_.sortedRank);
  EXPECT_TRUE(ShowsStep(9, &shown)) << Difference(9, shown);

  ExpectEndsAnsweringDontSave(window_, &running);
}

}  // namespace
}  // namespace korvel::os
