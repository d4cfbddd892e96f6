// The Sampling dialog run by script: how it opens, every switch between the two kinds of
// sample, the percent kept in range, each complaint, and the request it answers.

#include "desktop/sample_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/error_state.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "store/document.h"
#include "testing/dialog_log.h"
#include "testing/document_for_test.h"

namespace korvel {
namespace {

using os::DialogAction;
using os::DialogSnapshot;

// The dialog's own constants sit in an unnamed namespace out of reach from here, so the item
// numbers are repeated and must stay equal to them.
constexpr int16_t kOk = 1;
constexpr int16_t kCancel = 2;
constexpr int16_t kRandom = 3;
constexpr int16_t kSystematic = 4;
constexpr int16_t kPercent = 5;
constexpr int16_t kReplacement = 6;
constexpr int16_t kStart = 7;
constexpr int16_t kPeriod = 8;
constexpr int16_t kCount = 9;
constexpr int16_t kIndices = 10;
constexpr int16_t kHelp = 18;

// What a snapshot shows of the dialog's own items.
struct Shown {
  bool random;
  bool systematic;
  std::string percent;
  bool replacement;
  std::string start;
  std::string period;
  std::string count;
  bool indices;
  int16_t focused;
  // Comparing whole values lets one EXPECT_EQ catch a change in an item the test was not aimed at.
  friend bool operator==(const Shown&, const Shown&) = default;
};

// GoogleTest prints both sides of a failed comparison with this; kOpened comes out as {10 '10' 0
// '' '' '1' 1 focus 5}, the leading 10 being the two buttons, on and off.
std::ostream& operator<<(std::ostream& out, const Shown& s) {
  return out << "{" << s.random << s.systematic << " '" << s.percent << "' " << s.replacement
             << " '" << s.start << "' '" << s.period << "' '" << s.count << "' " << s.indices
             << " focus " << s.focused << "}";
}

// The values must follow the order of Shown's fields: the four texts have one type, so two of them
// swapped would still compile.
Shown ShownBy(const DialogSnapshot& snapshot) {
  return {snapshot.Item(kRandom).checked,      snapshot.Item(kSystematic).checked,
          snapshot.Item(kPercent).text,        snapshot.Item(kReplacement).checked,
          snapshot.Item(kStart).text,          snapshot.Item(kPeriod).text,
          snapshot.Item(kCount).text,          snapshot.Item(kIndices).checked,
          snapshot.focusedItem};
}

const Shown kOpened{true, false, "10", false, "", "", "1", true, kPercent};
// The count and the indices box read as in kOpened because a switch of kind does not touch them.
const Shown kSwitchedToSystematic{false, true, "", false, "1", "2", "1", true, kStart};

// Fixture that gives each test a new document and empty alert logs, then plays a list of actions
// into the dialog. Run starts the dialog and LastRun gives the snapshots recorded on the way.
class SamplingDialog : public DocumentTestBase {
 protected:
  void SetUp() override {
    DocumentTestBase::SetUp();
    ASSERT_TRUE(NewDocument());
    // Cleared after the document is made, so that LastAlertText in a test cannot pick up an alert
    // from the setup.
    ClearAlertLogs();
  }
  static os::HeadlessDialogs& dialogs() { return os::Headless().Dialogs(); }
  // The script's run; false when the dialog was cancelled.
  static bool Run(std::vector<DialogAction> actions, SamplingRequest* request) {
    // The script has to be in place before the call below, which does not return until the dialog
    // has ended.
    dialogs().Script(kSamplingTemplate, std::move(actions));
    return AskForSamplingRequest(request);
  }
  // Needs an earlier Run in the same test, since the result of the lookup is dereferenced
  // unchecked.
  static const os::DialogRunRecord& LastRun() { return *dialogs().LastRun(kSamplingTemplate); }
};

TEST_F(SamplingDialog, OpensRandomAtTenPercentAndAnswersItsDefaults) {
  SamplingRequest request;
  // Both fields are set away from their defaults, so the 1s expected below can only come from the
  // dialog.
  request.random = 0;
  request.makeIndices = 0;
  ASSERT_TRUE(Run({DialogAction::Enter()}, &request));
  // The first snapshot shows the dialog as opened, before Enter is played.
  const DialogSnapshot& opened = LastRun().snapshots.front();
  EXPECT_EQ(ShownBy(opened), kOpened);
  EXPECT_TRUE(opened.textSelected);
  EXPECT_EQ(request.random, 1);
  EXPECT_EQ(request.withReplacement, 0);
  EXPECT_EQ(request.percent, 10.0);
  EXPECT_EQ(request.sampleCount, 1);
  EXPECT_EQ(request.makeIndices, 1);
}

// Each way into the systematic sample, and each way back, shows what that kind starts with;
// typing into a field of the kind in force changes nothing else.
TEST_F(SamplingDialog, EveryWayBetweenTheKindsResetsTheKindsFields) {
  // The same values as kOpened: coming back to random restores the opening state, whatever was
  // typed in between.
  const Shown kBackToRandom{true, false, "10", false, "", "", "1", true, kPercent};
  struct Case {
    const char* name;
    std::vector<DialogAction> actions;
    Shown last;
  };
  // Typing that changes the kind is itself lost: a start of 5 shows as 1 and a percent of 30 as
  // 10. Once systematic is in force, the typed 3 and 4 stay. Replacement clicked while systematic
  // ends with its box off, because that click only changes the kind.
  const Case cases[] = {
      {"button 4", {DialogAction::Click(kSystematic)}, kSwitchedToSystematic},
      {"typing a start", {DialogAction::Type(kStart, "5")}, kSwitchedToSystematic},
      {"typing a period", {DialogAction::Type(kPeriod, "9")}, kSwitchedToSystematic},
      {"button 3",
       {DialogAction::Click(kSystematic), DialogAction::Click(kRandom)},
       kBackToRandom},
      {"typing a percent",
       {DialogAction::Type(kStart, "5"), DialogAction::Type(kPercent, "30")},
       kBackToRandom},
      {"with replacement while systematic",
       {DialogAction::Click(kSystematic), DialogAction::Click(kReplacement)},
       kBackToRandom},
      {"typing while systematic",
       {DialogAction::Click(kSystematic), DialogAction::Type(kStart, "3"),
        DialogAction::Type(kPeriod, "4")},
       {false, true, "", false, "3", "4", "1", true, kPeriod}},
      {"with replacement in random mode",
       {DialogAction::Click(kReplacement)},
       {true, false, "10", true, "", "", "1", true, kPercent}},
      {"with replacement twice and the indices off",
       {DialogAction::Click(kReplacement), DialogAction::Click(kReplacement),
        DialogAction::Click(kIndices)},
       {true, false, "10", false, "", "", "1", false, kPercent}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<DialogAction> actions = c.actions;
    // Cancel ends the run without the field checks of OK, so a case tests the switching alone.
    actions.push_back(DialogAction::Click(kCancel));
    SamplingRequest request;
    EXPECT_FALSE(Run(actions, &request));
    const std::vector<DialogSnapshot>& steps = LastRun().snapshots;
    // Guards the index below, which would wrap round if fewer than two snapshots were recorded.
    ASSERT_GE(steps.size(), 2u);
    // The last snapshot belongs to the closing click, so the one before it shows what the case's
    // own actions left.
    EXPECT_EQ(ShownBy(steps[steps.size() - 2]), c.last);
  }
}

TEST_F(SamplingDialog, AcceptedFieldsBecomeTheRequest) {
  SamplingRequest request;
  // The start is typed twice on purpose: 5 switches the dialog to systematic and is replaced by 1,
  // then 3 is typed with that kind in force and stands.
  ASSERT_TRUE(Run({DialogAction::Type(kStart, "5"), DialogAction::Type(kStart, "3"),
                   DialogAction::Type(kPeriod, "4"), DialogAction::Type(kCount, "3"),
                   DialogAction::Click(kIndices), DialogAction::Click(kOk)},
                  &request));
  EXPECT_EQ(request.random, 0);
  EXPECT_EQ(request.startCase, 3);
  EXPECT_EQ(request.period, 4);
  EXPECT_EQ(request.sampleCount, 3);
  EXPECT_EQ(request.makeIndices, 0);

  // The request still holds the systematic answer with makeIndices 0. Getting random 1 and
  // makeIndices 1 back shows that a run starts from the defaults, not from what the caller passes.
  // The 150 is accepted because replacement is on.
  ASSERT_TRUE(Run({DialogAction::Click(kReplacement), DialogAction::Type(kPercent, "150"),
                   DialogAction::Enter()},
                  &request));
  EXPECT_EQ(request.random, 1);
  EXPECT_EQ(request.withReplacement, 1);
  EXPECT_EQ(request.percent, 150.0);
  EXPECT_EQ(request.makeIndices, 1);
}

// Turning replacement off brings a percent above 100 back to 100, shown.
TEST_F(SamplingDialog, TurningReplacementOffKeepsThePercentInRange) {
  SamplingRequest request;
  // The second click on the box clears the flag, stores the typed 150 and then limits it to 100,
  // so Enter finds a percent it can accept.
  ASSERT_TRUE(Run({DialogAction::Click(kReplacement), DialogAction::Type(kPercent, "150"),
                   DialogAction::Click(kReplacement), DialogAction::Enter()},
                  &request));
  const std::vector<DialogSnapshot>& steps = LastRun().snapshots;
  // Taken before Enter closes the dialog, to show that the field itself was rewritten and not just
  // the stored percent.
  EXPECT_EQ(ShownBy(steps[steps.size() - 2]),
            (Shown{true, false, "100", false, "", "", "1", true, kPercent}));
  EXPECT_EQ(request.withReplacement, 0);
  EXPECT_EQ(request.percent, 100.0);
}

// Every complaint, in the order OK checks the fields: the count first, then the kind's own.
TEST_F(SamplingDialog, BadFieldsAreRefusedWithTheirComplaints) {
  struct Case {
    std::vector<DialogAction> typed;
    std::string complaint;
    int16_t refocused;
  };
  // Two cases hold two bad fields each to fix the order of checks: an empty count wins over a
  // percent of x, and a period of 0 over a start of 1.5. A typed 150 is refused, not cut to 100,
  // as typing does not store the percent. With replacement the complaint names no upper limit.
  const Case cases[] = {
      {{DialogAction::Type(kCount, "0")}, "The number of samples must be positive.", kCount},
      {{DialogAction::Type(kCount, "2.5")}, "The number of samples must be an integer.",
       kCount},
      {{DialogAction::Type(kCount, ""), DialogAction::Type(kPercent, "x")},
       "Please enter the number of samples.", kCount},
      {{DialogAction::Type(kPercent, "150")},
       "The sample percent must be greater than 0 and less than or equal to 100.", kPercent},
      {{DialogAction::Type(kPercent, "0")},
       "The sample percent must be greater than 0 and less than or equal to 100.", kPercent},
      {{DialogAction::Type(kPercent, "")}, "Please enter the sample percent.", kPercent},
      {{DialogAction::Click(kReplacement), DialogAction::Type(kPercent, "-3")},
       "The sample percent must be positive.", kPercent},
      {{DialogAction::Click(kSystematic), DialogAction::Type(kPeriod, "0")},
       "The sample period must be positive.", kPeriod},
      {{DialogAction::Click(kSystematic), DialogAction::Type(kStart, "1.5"),
        DialogAction::Type(kPeriod, "0")},
       "The sample period must be positive.", kPeriod},
      {{DialogAction::Click(kSystematic), DialogAction::Type(kStart, "1.5")},
       "The sample starting case must be an integer.", kStart},
      {{DialogAction::Click(kSystematic), DialogAction::Type(kStart, "3000000000")},
       "The sample starting case must be less than 2147483647.", kStart},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.complaint);
    // Neighbouring cases can share a complaint, as the percents 150 and 0 do, so an old alert left
    // in the log could make the next case pass.
    ClearAlertLogs();
    std::vector<DialogAction> actions = c.typed;
    // OK is refused and the dialog stays open, so Cancel is needed to end it. Had OK been
    // accepted, Run would return true and the check below would fail.
    actions.push_back(DialogAction::Click(kOk));
    actions.push_back(DialogAction::Click(kCancel));
    SamplingRequest request;
    EXPECT_FALSE(Run(actions, &request));
    EXPECT_EQ(LastAlertText(), c.complaint);
    const std::vector<DialogSnapshot>& steps = LastRun().snapshots;
    // The snapshot between the refused OK and Cancel, where the focus should be on the field
    // complained about.
    EXPECT_EQ(steps[steps.size() - 2].focusedItem, c.refocused);
  }
}

TEST_F(SamplingDialog, HelpOpensTheHelpIndexAndTheDialogStays) {
  SamplingRequest request;
  // Enter still accepts the sample after Help, which shows that the help item neither ends the
  // dialog nor disturbs its fields.
  ASSERT_TRUE(Run({DialogAction::Click(kHelp), DialogAction::Enter()}, &request));
  // No help pages are installed: the alert, shown at once, names the page it looked for, and
  // nothing stays pending to stop the sample.
  EXPECT_NE(LastAlertText().find("Help/index.htm)"), std::string::npos) << LastAlertText();
  EXPECT_FALSE(ErrorPending());
}

TEST_F(SamplingDialog, EscapeAndTheCloseBoxCancel) {
  SamplingRequest request;
  EXPECT_FALSE(Run({DialogAction::Escape()}, &request));
  EXPECT_FALSE(Run({DialogAction::CloseBox()}, &request));
  // Cancelling is reported by the false result alone and leaves no error pending.
  EXPECT_FALSE(ErrorPending());
}

}  // namespace
}  // namespace korvel
