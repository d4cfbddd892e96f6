/*
 * Drives the form dialog through scripted clicks on the headless backend and checks what the
 * caller gets back. A script is registered for the template first, then the dialog function runs
 * it to its end, and the recorded run can be examined afterwards. Each test starts from reset
 * modules and a new main window.
 */
#include "desktop/copy_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/error_state.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "platform/main_window.h"
#include "testing/test_support.h"

namespace korvel {
namespace {

using os::DialogAction;

class CopyTableTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetAllModulesForTest();
    CreateMainWindow();
  }
  void TearDown() override {
    ClearError();
    ResetAllModulesForTest();
  }
  static os::HeadlessBackend& headless() { return os::Headless(); }
};

// The cancelled rows still expect the picture choice, because the function reports the last radio
// chosen along with the flag.
TEST_F(CopyTableTest, ChoiceFollowsTheRadioAndCancelCopiesNothing) {
  struct Case {
    const char* name;
    std::vector<DialogAction> actions;
    int16_t choice;
    uint8_t cancelled;
  };
  const std::vector<Case> cases = {
      {"OK at once", {DialogAction::Click(1)}, kCopyTableAsText, 0},
      {"picture then OK", {DialogAction::Click(4), DialogAction::Click(1)}, kCopyTableAsPicture, 0},
      {"picture, text, Enter",
       {DialogAction::Click(4), DialogAction::Click(3), DialogAction::Enter()}, kCopyTableAsText,
       0},
      {"picture then Cancel", {DialogAction::Click(4), DialogAction::Click(2)},
       kCopyTableAsPicture, 1},
      {"picture then Escape", {DialogAction::Click(4), DialogAction::Escape()},
       kCopyTableAsPicture, 1},
      {"close box", {DialogAction::CloseBox()}, kCopyTableAsText, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    headless().Dialogs().Script(kCopyTableTemplate, c.actions);
    // Neither -1 nor the 7 below is a value the function can return, so a passing row proves that
    // both outputs were written.
    int16_t choice = -1;
    uint8_t cancelled = 7;
    ChooseCopyTableForm(&choice, &cancelled);
    EXPECT_EQ(choice, c.choice);
    EXPECT_EQ(cancelled, c.cancelled);
  }
}

TEST_F(CopyTableTest, OpensOnTextAndMovesTheMark) {
  headless().Dialogs().Script(kCopyTableTemplate, {DialogAction::Click(4), DialogAction::Click(1)});
  int16_t choice = 0;
  uint8_t cancelled = 0;
  ChooseCopyTableForm(&choice, &cancelled);
  const os::DialogRunRecord* run = headless().Dialogs().LastRun(kCopyTableTemplate);
  ASSERT_NE(run, nullptr);
  // The first snapshot shows the dialog as it opened and the second shows it after the click on
  // item 4, so at least two are needed before indexing.
  ASSERT_GE(run->snapshots.size(), 2u);
  EXPECT_TRUE(run->snapshots[0].Item(3).checked);
  EXPECT_FALSE(run->snapshots[0].Item(4).checked);
  EXPECT_FALSE(run->snapshots[1].Item(3).checked);
  EXPECT_TRUE(run->snapshots[1].Item(4).checked);
}

TEST_F(CopyTableTest, DialogThatCannotBeMadeCopiesNothing) {
  headless().Dialogs().ScriptNotMade(kCopyTableTemplate);
  int16_t choice = 0;
  // Starts at 0, so the 1 expected below must come from the function.
  uint8_t cancelled = 0;
  ChooseCopyTableForm(&choice, &cancelled);
  EXPECT_EQ(cancelled, 1);
  ClearError();
}

TEST_F(CopyTableTest, HelpKeepsTheDialogOpen) {
  headless().Dialogs().Script(kCopyTableTemplate, {DialogAction::Click(5), DialogAction::Click(1)});
  int16_t choice = 0;
  uint8_t cancelled = 1;
  ChooseCopyTableForm(&choice, &cancelled);
  EXPECT_EQ(cancelled, 0);
  // Both clicks count as hits: Help was handled and the dialog went on to take OK.
  EXPECT_EQ(headless().Dialogs().LastRun(kCopyTableTemplate)->hits, 2);
  ClearError();
}

}  // namespace
}  // namespace korvel
