// Generate Patterned Data run by script: the dialog as it opens, each complaint, and the
// variable it makes.

#include "desktop/patterned_data_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/icon_selection.h"
#include "foundation/error_state.h"
#include "lang/object_answers.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "store/document.h"
#include "testing/dialog_log.h"
#include "testing/document_for_test.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using os::DialogAction;

// The dialog's item numbers, repeated here because its own constants are local to its source file.
constexpr int16_t kFrom = 5;
constexpr int16_t kTo = 7;
constexpr int16_t kStep = 9;
constexpr int16_t kEach = 11;
constexpr int16_t kWhole = 14;

class PatternedDataDialog : public DocumentTestBase {
 protected:
  void SetUp() override {
    DocumentTestBase::SetUp();
    ASSERT_TRUE(NewDocument());
    // Cleared after the document is made, so that later checks see messages from the test's own
    // command.
    ClearAlertLogs();
    os::Headless().ClearMessageBoxLog();
  }
  static os::HeadlessDialogs& dialogs() { return os::Headless().Dialogs(); }
  // Fills the five fields and presses Enter, which the tests count on to act as OK.
  static std::vector<DialogAction> Typed(const std::string& from, const std::string& to,
                                         const std::string& step, const std::string& each,
                                         const std::string& whole) {
    return {DialogAction::Type(kFrom, from), DialogAction::Type(kTo, to),
            DialogAction::Type(kStep, step), DialogAction::Type(kEach, each),
            DialogAction::Type(kWhole, whole), DialogAction::Enter()};
  }
  // Gives -1 unless exactly one icon is selected and it has a case count, so a match also shows
  // that the new variable was left selected.
  static int32_t CasesOfSelected() {
    const std::vector<CellId> selected = SelectedIcons();
    int32_t cases = 0;
    if (selected.size() != 1 || !CaseCountOfObject(selected[0], &cases)) return -1;
    return cases;
  }
};

TEST_F(PatternedDataDialog, OpensWithItsDefaultsAndMakesTheSequence) {
  // Descends from 10 with a positive step, so the dialog has to turn 3 into -3: 10, 7, 4, 1 are
  // four values, and 4 x 2 x 2 makes the 16 cases expected below.
  std::vector<DialogAction> actions = Typed("10", "1", "3", "2", "2");
  dialogs().Script(kPatternedDataTemplate, actions);
  GeneratePatternedDataCommand();
  const os::DialogRunRecord* run = dialogs().LastRun(kPatternedDataTemplate);
  ASSERT_NE(run, nullptr);
  // The first snapshot shows the dialog before the script types, hence the defaults rather than
  // 10, 1 and 3.
  const os::DialogSnapshot& opened = run->snapshots.front();
  EXPECT_EQ(opened.Item(kFrom).text, "1");
  EXPECT_EQ(opened.Item(kTo).text, "100");
  EXPECT_EQ(opened.Item(kStep).text, "1");
  EXPECT_EQ(opened.Item(kEach).text, "1");
  EXPECT_EQ(opened.Item(kWhole).text, "1");
  EXPECT_EQ(opened.focusedItem, kFrom);
  EXPECT_TRUE(opened.textSelected);
  EXPECT_EQ(CasesOfSelected(), 16);
}

// Each bad entry keeps the dialog open with its complaint; Cancel then makes nothing.
TEST_F(PatternedDataDialog, BadEntriesAreRefusedWithTheirComplaints) {
  struct Case {
    std::vector<DialogAction> typed;
    std::string complaint;
  };
  // The first five spoil one field each; 2.5 fails because a repeat factor must be a whole number.
  // The last has valid fields, but its total of 65536 x 32768 = 2147483648 is one over the limit.
  const Case cases[] = {
      {Typed("a", "1", "1", "1", "1"), "initial value"},
      {Typed("1", "b", "1", "1", "1"), "final value"},
      {Typed("1", "5", "0", "1", "1"), "The step value cannot be zero."},
      {Typed("1", "5", "1", "0", "1"), "repeat factor"},
      {Typed("1", "5", "1", "1", "2.5"), "repeat factor"},
      {Typed("1", "65536", "1", "32768", "1"),
       "The total number of values generated may not exceed 2147483647."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.complaint);
    ClearAlertLogs();
    os::Headless().ClearMessageBoxLog();
    std::vector<DialogAction> actions = c.typed;
    // The refused Enter leaves the dialog up, so the script needs Cancel (item 2) to end it.
    actions.push_back(DialogAction::Click(2));
    dialogs().Script(kPatternedDataTemplate, actions);
    // Compared after the command to show that a refused and then cancelled dialog leaves the set
    // of live cells as it was.
    const std::vector<CellId> before = LiveCells();
    // Read before the command, so that the comparison below covers this case's alerts alone.
    const int problemAlerts = dialogs().RunCount(kProblemAlertTemplate);
    GeneratePatternedDataCommand();
    EXPECT_NE(LastAlertText().find(c.complaint), std::string::npos) << LastAlertText();
    EXPECT_EQ(LiveCells(), before);
    if (c.complaint.starts_with("The total")) {
      // A stop message of its own, which has no Help button.
      EXPECT_EQ(dialogs().RunCount(kProblemAlertTemplate), problemAlerts);
      // The log was emptied at the top of the loop body, so one entry means this case showed a
      // single box.
      ASSERT_EQ(os::Headless().MessageBoxLog().size(), 1u);
      EXPECT_EQ(os::Headless().MessageBoxLog()[0].kind, os::MessageBoxKind::StopOk);
    }
  }
}

}  // namespace
}  // namespace korvel
