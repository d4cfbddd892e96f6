/*
 * Plays scripted user actions into headless dialogs and checks both the answers and the recorded
 * runs. A script has to be set before the call that opens its dialog, because that call returns
 * only when the dialog has ended. Afterwards LastRun gives the record of the run, whose first
 * snapshot shows the items as they stood on opening. The problem alert and the yes/no question are
 * tested here as well as the shell's own prompts.
 */
#include "platform/shell_dialogs.h"

#include <gtest/gtest.h>

#include "foundation/error_state.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "platform/message_boxes.h"
#include "testing/counted_text.h"
#include "testing/dialog_log.h"
#include "testing/scratch_folder.h"

namespace korvel {
namespace {

using fixtures::Counted;
using fixtures::TextOf;
using os::DialogAction;

os::HeadlessDialogs& Dialogs() { return os::Headless().Dialogs(); }

TEST(ProblemAlert, ShowsItsTextAndHidesHelpWithoutATopic) {
  ShowAlertWithHelp("It went \xd2wrong\xd3.", -1);
  const os::DialogRunRecord* run = Dialogs().LastRun(kProblemAlertTemplate);
  ASSERT_NE(run, nullptr);
  // The bytes D2 and D3 are the curly double quotes of Mac OS Roman, and the snapshot holds the
  // same quotes in UTF-8.
  EXPECT_EQ(run->snapshots.front().Item(3).text, "It went \xe2\x80\x9cwrong\xe2\x80\x9d.");
  EXPECT_FALSE(run->snapshots.front().Item(2).shown);
  EXPECT_FALSE(run->endedOtherwise);  // the close box pressed OK
  EXPECT_TRUE(os::Headless().AssociatedOpenLog().empty());

  // With a topic, Help ends the alert and then opens the help index.
  ProgramFolderWithHelpForTest program;
  // Item 2 is the Help button, which was hidden in the first run because -1 means no topic.
  Dialogs().Script(kProblemAlertTemplate, {DialogAction::Click(2)});
  ShowAlertWithHelp("x", 12);
  EXPECT_TRUE(Dialogs().LastRun(kProblemAlertTemplate)->snapshots.front().Item(2).shown);
  ASSERT_EQ(os::Headless().AssociatedOpenLog().size(), 1u);
  EXPECT_TRUE(os::Headless().AssociatedOpenLog()[0].ends_with("Help/index.htm"));
  // Escape presses OK, never Help.
  Dialogs().Script(kProblemAlertTemplate, {DialogAction::Escape()});
  ShowAlertWithHelp("x", 12);
  // The log keeps its earlier entry, so a count that is still 1 means Escape opened nothing.
  EXPECT_EQ(os::Headless().AssociatedOpenLog().size(), 1u);
}

TEST(YesNoQuestion, AnswersTwoOnlyForYes) {
  struct Case {
    std::vector<DialogAction> script;
    bool notMade;
    int answer;
  };
  std::vector<Case> cases;
  cases.push_back({{DialogAction::Click(2)}, false, 2});
  cases.push_back({{DialogAction::Click(1)}, false, 1});
  cases.push_back({{DialogAction::Enter()}, false, 1});
  cases.push_back({{DialogAction::Escape()}, false, 1});
  cases.push_back({{DialogAction::CloseBox()}, false, 1});
  // This case must stay last: the checks after the loop read the error code and the run record
  // that it leaves behind.
  cases.push_back({{}, true, 1});  // a question that cannot be asked does not quit
  for (Case& c : cases) {
    // Clearing the error before each case ensures that the code checked at the end comes from the
    // last one.
    ResetErrorState();
    if (c.notMade) {
      Dialogs().ScriptNotMade(kYesNoTemplate);
    } else {
      Dialogs().Script(kYesNoTemplate, std::move(c.script));
    }
    EXPECT_EQ(AskYesNoDialog("Quit?"), c.answer);
  }
  EXPECT_EQ(GetErrorState().errorCode, kSystemError);
  EXPECT_EQ(Dialogs().LastRun(kYesNoTemplate)->made, false);
  // One run is counted for each of the six cases, including the one whose dialog was not made.
  EXPECT_EQ(Dialogs().RunCount(kYesNoTemplate), 6);
}

TEST(SaveQuestion, AnswersTheButtonPressedAndCancelOtherwise) {
  struct Case {
    DialogAction action;
    int16_t answer;
  };
  // Enter gives the same answer as the Save button, and Escape the same as Cancel.
  for (const Case& c : {Case{DialogAction::Click(1), 1}, Case{DialogAction::Click(3), 3},
                        Case{DialogAction::Click(2), 2}, Case{DialogAction::Escape(), 2},
                        Case{DialogAction::Enter(), 1}}) {
    Dialogs().Script(kSaveChangesTemplate, {c.action});
    EXPECT_EQ(AskSaveChanges(Counted("Save changes?")), c.answer);
  }
  Dialogs().ScriptNotMade(kSaveChangesTemplate);
  // No handler gets to record a button here, so the 2 is the answer the record started with.
  EXPECT_EQ(AskSaveChanges(Counted("Save changes?")), 2);
  EXPECT_EQ(Dialogs().LastRun(kSaveChangesTemplate)->made, false);
}

TEST(TextPrompt, OkReadsTheTextBackAndCancelKeepsIt) {
  CountedString text = Counted("old");
  Dialogs().Script(kTextPromptTemplate, {DialogAction::Type(5, "new name"),
                                         DialogAction::Click(1)});
  EXPECT_TRUE(AskForText(20, 1, 2, &text));
  EXPECT_EQ(TextOf(text), "new name");
  const os::DialogSnapshot& opened = Dialogs().LastRun(kTextPromptTemplate)->snapshots.front();
  EXPECT_EQ(opened.Item(3).text, "Go to slide number:");
  EXPECT_EQ(opened.Item(4).text, "Please enter new value:");
  // The first snapshot was taken before the scripted typing, so it still shows the old text
  // although the call has already returned the new one.
  EXPECT_EQ(opened.Item(5).text, "old");
  EXPECT_EQ(opened.focusedItem, 5);
  EXPECT_TRUE(opened.textSelected);

  // Something is typed before Escape, which proves that the edit is dropped and the text accepted
  // in the first run survives.
  Dialogs().Script(kTextPromptTemplate, {DialogAction::Type(5, "other"), DialogAction::Escape()});
  EXPECT_FALSE(AskForText(20, 0, 0, &text));
  EXPECT_EQ(TextOf(text), "new name");
  // A prompt item of 0 keeps the template's own prompt.
  EXPECT_EQ(Dialogs().LastRun(kTextPromptTemplate)->snapshots.front().Item(3).text,
            "Please enter a title:");
}

TEST(TextPrompt, NamingANewObjectAsksWithTheKindsWord) {
  CountedString name = Counted("Derived1");
  // Enter accepts the suggested name unedited, so the call returns true with the name unchanged.
  Dialogs().Script(kTextPromptTemplate, {DialogAction::Enter()});
  EXPECT_TRUE(AskNameForNewObject(5, &name));
  EXPECT_EQ(TextOf(name), "Derived1");
  EXPECT_EQ(Dialogs().LastRun(kTextPromptTemplate)->snapshots.front().Item(3).text,
            "Please name the new derived variable.");
}

TEST(EntryPrompt, AnItemNumberIsShownAndTakenOneBased) {
  int32_t slide = 4;
  // The script answers the same prompt twice: 12 is above the maximum of 10 and is refused, then 7
  // is accepted and stored as 6. The starting value 4 appears as 5.
  Dialogs().Script(kEntryPromptTemplate, {DialogAction::Type(4, "12"), DialogAction::Click(1),
                                          DialogAction::Type(4, "7"), DialogAction::Click(1)});
  EXPECT_TRUE(AskForItemNumber(1, 50, &slide, 10));
  EXPECT_EQ(slide, 6);
  const os::DialogRunRecord* run = Dialogs().LastRun(kEntryPromptTemplate);
  EXPECT_EQ(run->snapshots.front().Item(4).text, "5");
  EXPECT_EQ(run->snapshots.front().Item(3).text, "Go to slide number:");
  // The refused 12 was complained about inside the prompt, which stayed open.
  EXPECT_EQ(LastProblemAlertText(), "The slide number must be less than or equal to 10.");
  // The complaint is owned by the prompt, which shows that the check ran while the prompt was
  // still open.
  EXPECT_EQ(Dialogs().LastRun(kProblemAlertTemplate)->ownerTemplateId, kEntryPromptTemplate);

  // A negative number stands for no current item: the field opens empty, and Escape hands the -1
  // back unchanged.
  int32_t none = -1;
  Dialogs().Script(kEntryPromptTemplate, {DialogAction::Escape()});
  EXPECT_FALSE(AskForItemNumber(1, 50, &none, 10));
  EXPECT_EQ(none, -1);
  EXPECT_EQ(Dialogs().LastRun(kEntryPromptTemplate)->snapshots.front().Item(4).text, "");
}

TEST(EntryPrompt, ANumberMustBeFinite) {
  double value = 2.5;
  // The first entry is refused and the prompt stays open for the second. Both 2.5 and -3.25 are
  // exact in binary, so comparing them with EXPECT_EQ is sound.
  Dialogs().Script(kEntryPromptTemplate, {DialogAction::Type(4, "inf"), DialogAction::Enter(),
                                          DialogAction::Type(4, "-3.25"), DialogAction::Enter()});
  EXPECT_TRUE(AskForNumber(2, 2, &value));
  EXPECT_EQ(value, -3.25);
  EXPECT_EQ(Dialogs().LastRun(kEntryPromptTemplate)->snapshots.front().Item(4).text, "2.5");
  EXPECT_EQ(LastProblemAlertText(), "The initial value must not be infinite.");
}

TEST(Credits, OneButtonEndsThem) {
  ShowCreditsDialog();
  const os::DialogRunRecord* run = Dialogs().LastRun(kCreditsTemplate);
  ASSERT_NE(run, nullptr);
  // No script is set, so the headless run closes the dialog by itself; that must still count as
  // pressing item 1, not as ending some other way.
  EXPECT_FALSE(run->endedOtherwise);
  EXPECT_EQ(run->endCode, 1);
}

}  // namespace
}  // namespace korvel
