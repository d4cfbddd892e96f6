/*
 * Drives the Preferences dialog on the headless backend. Run scripts the user's actions, runs the
 * command until the dialog closes and answers the log, whose snapshots show the items at opening
 * and after each step. The tests compare those snapshots and the stored preferences, using plain
 * item and preference numbers that must agree with the constants in the dialog's source. Each
 * script ends with Done, Cancel, Escape or Enter, since something has to close the modal dialog.
 * The sample texts are checked without a dialog.
 */
#include "platform/preferences_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/preferences_record.h"
#include "foundation/preferences_store.h"
#include "foundation/task_levels.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "testing/counted_text.h"
#include "testing/dialog_log.h"
#include "testing/scratch_folder.h"

namespace korvel {
namespace {

using fixtures::TextOf;
using os::DialogAction;

class PreferencesDialog : public testing::Test {
 protected:
  // Runs the dialog with the user's actions and answers its log.
  static const os::DialogRunRecord& Run(std::vector<DialogAction> actions) {
    // Cleared first, so that a set flag afterwards comes from this run and not from preferences
    // stored by the test.
    MutablePreferenceTables().changed = false;
    os::Headless().Dialogs().Script(kPreferencesTemplate, std::move(actions));
    PreferencesCommand();
    return *os::Headless().Dialogs().LastRun(kPreferencesTemplate);
  }
  // Task 14 is the one marking all frames leaves pending. It stays so until cleared, so a test
  // with several runs must clear it in between.
  static bool FramesRedrawn() { return TaskIsPending(14); }
};

TEST_F(PreferencesDialog, OpensWithTheStoredValuesAndTheNumberFormatForInformationOnly) {
  SetWordPreference(3, 3);  // Engineering
  SetWordPreference(4, 3);  // Slow
  SetWordPreference(1, 4);
  SetWordPreference(2, 3);
  SetLongPreference(0, 75);
  SetFlagPreference(50, false);
  MutablePreferenceOptions().returnKeyAction = 1;
  // The first snapshot is taken before the click, so it shows the dialog as opened; the Cancel is
  // there only to close it.
  const os::DialogSnapshot& opened = Run({DialogAction::Click(2)}).snapshots.front();
  EXPECT_TRUE(opened.Item(3).checked);  // Enter acts as Return by default
  EXPECT_FALSE(opened.Item(4).checked);
  EXPECT_FALSE(opened.Item(5).checked);
  EXPECT_TRUE(opened.Item(6).checked);
  EXPECT_EQ(opened.Item(14).text, "75");
  EXPECT_EQ(opened.Item(9).text, "4");
  EXPECT_EQ(opened.Item(12).text, "3");
  EXPECT_EQ(opened.Item(13).text, "0.001");
  EXPECT_EQ(opened.Item(10).text, "#.###");
  // The test stores no value for the close box, title bars, derived data, plot tool or symbol, so
  // these items show the defaults.
  EXPECT_TRUE(opened.Item(15).checked);
  EXPECT_TRUE(opened.Item(35).checked);
  EXPECT_TRUE(opened.Item(16).checked);
  EXPECT_TRUE(opened.Item(18).checked);  // flag 50 false: Faster Save
  EXPECT_FALSE(opened.Item(22).checked);
  EXPECT_FALSE(opened.Item(34).checked);
  EXPECT_EQ(opened.Item(17).entries, (std::vector<std::string>{"None", "Fast", "Medium", "Slow"}));
  EXPECT_EQ(opened.Item(17).selection, 3);
  EXPECT_EQ(opened.Item(8).entries,
            (std::vector<std::string>{"Fixed", "Scientific", "Engineering"}));
  // The stored 3 counts from 1 and shows as entry 2, while the zoom's stored 3 is already the
  // entry number.
  EXPECT_EQ(opened.Item(8).selection, 2);
  for (int hidden : {29, 19, 32, 20, 21}) {
    EXPECT_FALSE(opened.Item(static_cast<int16_t>(hidden)).shown) << hidden;
  }
  for (int grey : {7, 8, 9, 10, 28, 11, 12, 13}) {
    EXPECT_FALSE(opened.Item(static_cast<int16_t>(grey)).enabled) << grey;
  }
  EXPECT_TRUE(opened.Item(14).enabled);
}

TEST_F(PreferencesDialog, DoneUntouchedChangesNothingButMarksThePreferencesChanged) {
  // Reading a preference gives it its default first.
  GetFlagPreference(kFlagPreferenceCount - 1);
  GetWordPreference(kWordPreferenceCount - 1);
  GetLongPreference(kLongPreferenceCount - 1);
  // A copy, not a reference, because the run writes to the tables it is compared with.
  PreferenceTables before = GetPreferenceTables();
  int16_t returnKeyAction = GetPreferenceOptions().returnKeyAction;
  Run({DialogAction::Click(1)});
  EXPECT_EQ(GetPreferenceOptions().returnKeyAction, returnKeyAction);
  EXPECT_TRUE(GetPreferenceTables().changed);
  EXPECT_EQ(GetPreferenceTables().flags, before.flags);
  EXPECT_EQ(GetPreferenceTables().words, before.words);
  EXPECT_EQ(GetPreferenceTables().longs, before.longs);
  EXPECT_FALSE(FramesRedrawn());
}

TEST_F(PreferencesDialog, TheCloseBoxRedrawsEveryFrameOnlyWhenDoneChangesIt) {
  Run({DialogAction::Click(15), DialogAction::Click(1)});
  EXPECT_FALSE(GetFlagPreference(65));
  EXPECT_TRUE(FramesRedrawn());
  ClearTask(14);
  // The box opens clear after the first run; this click ticks it, but Cancel drops the change and
  // the flag stays false.
  Run({DialogAction::Click(15), DialogAction::Click(2)});
  EXPECT_FALSE(GetFlagPreference(65));
  EXPECT_FALSE(FramesRedrawn());
  EXPECT_FALSE(GetPreferenceTables().changed);
  // Escape acts as Cancel and Enter as Done, so only the second of these runs stores the title bar
  // flag and marks the frames.
  Run({DialogAction::Click(35), DialogAction::Escape()});
  EXPECT_TRUE(GetFlagPreference(69));
  Run({DialogAction::Click(35), DialogAction::Enter()});
  EXPECT_FALSE(GetFlagPreference(69));
  EXPECT_TRUE(FramesRedrawn());
}

TEST_F(PreferencesDialog, TheKeysAndTheCheckBoxesStoreWhatTheyShow) {
  // Clicking the choice already made sets it again; the pair does not toggle.
  Run({DialogAction::Click(3), DialogAction::Click(1)});  // already Return
  EXPECT_TRUE(GetFlagPreference(58));
  Run({DialogAction::Click(4), DialogAction::Click(6), DialogAction::Click(18),
       DialogAction::Click(22), DialogAction::Click(34), DialogAction::Click(16),
       DialogAction::Choose(17, 0), DialogAction::Click(1)});
  EXPECT_FALSE(GetFlagPreference(58));
  EXPECT_EQ(GetPreferenceOptions().returnKeyAction, 1);
  // The flag is stored inverted and true by default, so the box opens clear and a single click
  // ticks it and stores false.
  EXPECT_FALSE(GetFlagPreference(50));  // Faster Save ticked
  EXPECT_TRUE(GetFlagPreference(19));
  EXPECT_TRUE(GetFlagPreference(54));
  EXPECT_FALSE(GetFlagPreference(48));
  EXPECT_EQ(GetWordPreference(4), 0);
  const os::DialogSnapshot& last = os::Headless().Dialogs().LastRun(kPreferencesTemplate)->Last();
  EXPECT_FALSE(last.Item(3).checked);
  EXPECT_TRUE(last.Item(4).checked);
  EXPECT_FALSE(last.Item(5).checked);
  EXPECT_TRUE(last.Item(6).checked);
}

TEST_F(PreferencesDialog, ARefusedWarningLevelKeepsTheLastAcceptedOne) {
  const os::DialogRunRecord& run =
      Run({DialogAction::Type(14, "75"), DialogAction::Type(14, ""), DialogAction::Type(14, "2.5"),
           DialogAction::Type(14, "0"), DialogAction::Type(14, "80x"), DialogAction::Click(1)});
  // Only the first entry was accepted. The four after it each raise one alert, in the order typed,
  // and Done stores the 75.
  EXPECT_EQ(GetLongPreference(0), 75);
  EXPECT_EQ(ProblemAlertTexts(), (std::vector<std::string>{
                                     "Please enter the category warning level.",
                                     "The category warning level must be an integer.",
                                     "The category warning level must be positive.",
                                     "The category warning level must be a number without "
                                     "trailing text."}));
  // After each complaint the field is focused with its text selected.
  const os::DialogSnapshot& afterEmpty = run.snapshots[2];
  EXPECT_EQ(afterEmpty.step, "type 14");
  EXPECT_EQ(afterEmpty.focusedItem, 14);
  EXPECT_TRUE(afterEmpty.textSelected);
}

TEST_F(PreferencesDialog, HelpOpensTheIndexAndTheDialogStays) {
  ProgramFolderWithHelpForTest program;
  const os::DialogRunRecord& run = Run({DialogAction::Click(37), DialogAction::Click(1)});
  EXPECT_EQ(os::Headless().AssociatedOpenLog().size(), 1u);
  // Done was still reached after Help, so the dialog had not ended.
  EXPECT_EQ(run.Last().step, "click 1");
}

TEST_F(PreferencesDialog, CancelPutsBackOnlyTheNotation) {
  SetWordPreference(3, 2);
  SetWordPreference(1, 9);
  Run({DialogAction::Click(14), DialogAction::Type(14, "12"), DialogAction::Click(2)});
  EXPECT_EQ(GetWordPreference(3), 2);
  // The typed 12 was only in the record; the preference still has its default.
  EXPECT_EQ(GetLongPreference(0), 50);
}

// With 0 or fewer digits the loops add nothing, leaving "0.1", "0." and "#."; 25 digits read like
// 18. Notations 2 and 3 share one pattern, since only 1 is treated apart.
TEST(PreferenceSamples, RoundAndNotationPatterns) {
  struct Case {
    int32_t digits;
    const char* round;
    const char* fixed;
    const char* scientific;
  };
  const Case cases[] = {
      {3, "0.001", "0.###", "#.##"},
      {4, "0.0001", "0.####", "#.###"},
      {1, "0.1", "0.#", "#."},
      {0, "0.1", "0.", "#."},
      {-5, "0.1", "0.", "#."},
      {18, "0.000000000000000001", "0.##################", "#.#################"},
      {25, "0.000000000000000001", "0.##################", "#.#################"},
  };
  for (const Case& c : cases) {
    CountedString text;
    PrefsRoundSampleText(c.digits, &text);
    EXPECT_EQ(TextOf(text), c.round) << c.digits;
    PrefsNotationSampleText(1, c.digits, &text);
    EXPECT_EQ(TextOf(text), c.fixed) << c.digits;
    PrefsNotationSampleText(2, c.digits, &text);
    EXPECT_EQ(TextOf(text), c.scientific) << c.digits;
    PrefsNotationSampleText(3, c.digits, &text);
    EXPECT_EQ(TextOf(text), c.scientific) << c.digits;
  }
}

}  // namespace
}  // namespace korvel
