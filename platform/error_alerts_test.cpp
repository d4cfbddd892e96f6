#include "platform/error_alerts.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/task_levels.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "store/block_store.h"
#include "testing/dialog_log.h"

namespace korvel {
namespace {

class ErrorAlerts : public testing::Test {
 protected:
  void SetUp() override {
    headless().SetClockStep(0);
    // Far from the start, so the first error opens a run of its own.
    headless().SetClock(100000 * 16);
  }
  static os::HeadlessBackend& headless() { return os::Headless(); }

  static void Report(ErrorCode code) {
    PostError(code);
    ReportErrorTask();
  }

  static std::string LastText() { return LastAlertText(); }
};

TEST_F(ErrorAlerts, EachCodeShowsItsAlert) {
  struct Case {
    ErrorCode code;
    std::string text;  // "" for no message box
  };
  const std::string because = "The operation could not be completed, because ";
  // Alerts show UTF-8: the ellipsis (Mac Roman 201) is E2 80 A6, the registered sign (168)
  // C2 AE, the right single quote (213) E2 80 99.
  const Case cases[] = {
      {702, "That command has not been implemented yet."},
      {701, ""},
      {716, ""},
      {742, ""},
      {707, because + "no file is open."},
      {710, because + "there was not enough memory."},
      {712, because + "an internal inconsistency has been detected.  Some plots and analyses "
                      "may not function.  Use Save As\xe2\x80\xa6 to make a copy of this file, "
                      "then Quit Korvel and restart."},
      {714, because + "Korvel\xc2\xae 6.3.1 cannot have more than 2147483647 cases in a relation."},
      {715, because + "the destination for this link has been thrown out."},
      {739, because + "Korvel\xc2\xae 6.3.1 cannot open icons of that type."},
      {744, because + "an error in case counts has been detected.  Please call Ostrel at."},
      {720, "The selected icons did not include or contain any variables."},
      {723, "The selected icons did not include or contain exactly one Y variable"},
      {726, "I couldn't evaluate an expression because I don't know how to with arguments "
            "of that type."},
      {733, "You can\xe2\x80\x99t publish now: Those are already published."},
      {737, "There has been an error handling that AppleEvent! No more data can be shared. "
            "Please select fewer variables or stop sharing some other data."},
      {738, "There has been an error handling that AppleEvent!"},
      {752, "I couldn't finish reading the interchange data because it is damaged or in an "
            "unknown format."},
      {800, "ANOVA can work with no more than 32 factors (X-variables)."},
      {999, "An unknown error occurred. ID = 999"},
      {40000, "An unknown error occurred. ID = -25536"},
  };
  for (const Case& c : cases) {
    ClearAlertLogs();
    headless().AdvanceClock(1000 * 16);  // no run of quick errors
    ClearLastErrorCode();
    Report(c.code);
    EXPECT_EQ(LastText(), c.text) << c.code;
    EXPECT_FALSE(ErrorPending());
    EXPECT_FALSE(TaskIsPending(24));
  }
}

// A reason that ends a sentence of its own gets no second full stop; the others get one.
TEST_F(ErrorAlerts, FileProblemsEndWithOneFullStop) {
  const std::string because = "The operation could not be completed, because ";
  const std::pair<int, std::string> cases[] = {
      {10, because + "a Korvel resource could not be found."},
      {22, because + "no file is open."},
      {27, because + "The file is in an unknown format."},
  };
  for (const auto& [item, text] : cases) {
    ClearAlertLogs();
    ShowFileProblem(item);
    EXPECT_EQ(LastText(), text) << item;
  }
}

TEST_F(ErrorAlerts, CancelOnlyBeeps) {
  PostUserCancel();
  ReportErrorTask();
  EXPECT_EQ(headless().BeepCount(), 1);
  EXPECT_TRUE(headless().MessageBoxLog().empty());
  EXPECT_FALSE(GetErrorState().userCancel);
}

// The number, signed, then what the system says of it and the file it was about. The texts
// are glibc's strerror descriptions.
TEST_F(ErrorAlerts, SystemErrorsShowTheirNumberSignedWithTheSystemsWordsAndTheFile) {
  struct Case {
    uint16_t number;
    std::string file;  // UTF-8, as the system names it
    std::string text;  // UTF-8
  };
  const Case cases[] = {
      {5, "", "An unknown error occurred. ID = 5 (Input/output error)"},
      {kUnknownSystemErrorNumber, "", "An unknown error occurred. ID = -1"},
      {kUnknownSystemErrorNumber, "/d/x.kvl", "An unknown error occurred. ID = -1 (/d/x.kvl)"},
      {2, "/home/ann/caf\xC3\xA9.kvl",
       "An unknown error occurred. ID = 2 (No such file or directory: /home/ann/caf\xC3\xA9.kvl)"},
      {12290, "", "An unknown error occurred. ID = 12290"},  // a chooser's own error
  };
  for (const Case& c : cases) {
    ClearLastErrorCode();
    headless().AdvanceClock(1000 * 16);
    PostSystemError(c.number);
    if (!c.file.empty()) {
      NoteSystemErrorFile(c.file);
      NoteSystemErrorFile("/not/this/one.kvl");  // the first file named stays
    }
    ReportErrorTask();
    EXPECT_EQ(LastText(), c.text) << c.number;
    EXPECT_TRUE(GetErrorState().systemErrorFile.empty());
  }
}

TEST_F(ErrorAlerts, ListedErrorShowsTheRememberedItem) {
  RaiseListedError(2);
  ReportErrorTask();
  EXPECT_EQ(LastText(), "No icons were found.");
}

TEST_F(ErrorAlerts, TheSameErrorTwiceWithoutUserInputIsShownOnce) {
  Report(726);
  Report(726);
  EXPECT_EQ(headless().MessageBoxLog().size(), 1u);
  ClearLastErrorCode();  // a key or button press in between
  Report(726);
  EXPECT_EQ(headless().MessageBoxLog().size(), 2u);
  // The same for an error shown in the Problem alert.
  Report(710);
  Report(710);
  EXPECT_EQ(ProblemAlertTexts().size(), 1u);
}

TEST_F(ErrorAlerts, TheSixthQuickErrorAsksWhetherToQuit) {
  auto questions = [] { return headless().Dialogs().RunCount(kYesNoTemplate); };
  for (int i = 1; i <= 5; ++i) {
    Report(701);  // shows nothing itself
    headless().AdvanceClock(100 * 16);
  }
  EXPECT_EQ(questions(), 0);
  Report(701);  // 500 ticks after the first
  EXPECT_EQ(questions(), 1);
  EXPECT_EQ(headless().Dialogs().LastRun(kYesNoTemplate)->Last().Item(3).text,
            "Korvel is having trouble with this file. Would you like to quit Korvel?");
  EXPECT_FALSE(GetTaskState().quitFlag);  // closed, not answered: No

  // Four more in the same run, then the eleventh asks again and is answered Yes.
  for (int i = 0; i < 4; ++i) Report(701);
  EXPECT_EQ(questions(), 1);
  headless().Dialogs().Script(kYesNoTemplate, {os::DialogAction::Click(2)});
  Report(701);
  EXPECT_EQ(questions(), 2);
  EXPECT_TRUE(GetTaskState().quitFlag);
  EXPECT_FALSE(GetBlockStoreState().datafileFlag);
}

TEST_F(ErrorAlerts, AnErrorLaterThan900TicksStartsANewRun) {
  for (int i = 0; i < 5; ++i) Report(701);
  EXPECT_EQ(GetAlertState().repeatedErrorCount, 4);
  headless().AdvanceClock(901 * 16);
  Report(701);
  EXPECT_EQ(GetAlertState().repeatedErrorCount, 0);
  for (int i = 0; i < 4; ++i) Report(701);
  EXPECT_EQ(headless().Dialogs().RunCount(kYesNoTemplate), 0);
}

TEST_F(ErrorAlerts, InputProblemCodes) {
  for (ErrorCode code : {ErrorCode{702}, ErrorCode{711}, ErrorCode{714}, ErrorCode{717},
                         ErrorCode{718}, ErrorCode{724}, ErrorCode{725}, ErrorCode{726},
                         ErrorCode{727}, ErrorCode{800}}) {
    ResetErrorState();
    PostError(code);
    EXPECT_TRUE(IsInputProblemError()) << code;
  }
  for (ErrorCode code :
       {ErrorCode{700}, ErrorCode{710}, ErrorCode{712}, ErrorCode{719}, ErrorCode{751}}) {
    ResetErrorState();
    PostError(code);
    EXPECT_FALSE(IsInputProblemError()) << code;
  }
}

}  // namespace
}  // namespace korvel
