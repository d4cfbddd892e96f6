#include "platform/error_alerts.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/task_levels.h"
#include "os/headless/headless.h"
#include "store/block_store.h"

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

  static std::string LastText() {
    const auto& log = headless().MessageBoxLog();
    return log.empty() ? std::string() : log.back().text;
  }
};

TEST_F(ErrorAlerts, EachCodeShowsItsAlert) {
  struct Case {
    ErrorCode code;
    const char* text;  // "" for no message box
  };
  // The texts name their string-list items until the lists are built.
  const Case cases[] = {
      {702, "[list 32 item 17]"},
      {701, ""},
      {716, ""},
      {742, ""},
      {710, "[list 38 item 14][list 38 item 1][list 70 item 20]"},
      {712, "[list 38 item 14][list 38 item 11][list 70 item 20]"},
      {720, "[list 27 item 2] [list 27 item 3]"},
      {723, "[list 27 item 2] [list 27 item 22]"},
      {726, "[list 32 item 8]"},
      {733, "[list 29 item 1] [list 29 item 4]"},
      {737, "[list 43 item 1] [list 43 item 40]"},
      {800, "[list 27 item 7]"},
      {709, "[list 38 item 15]709"},
      {999, "[list 38 item 15]999"},
      {40000, "[list 38 item 15]-25536"},
  };
  for (const Case& c : cases) {
    headless().ClearMessageBoxLog();
    headless().AdvanceClock(1000 * 16);  // no run of quick errors
    ClearLastErrorCode();
    Report(c.code);
    EXPECT_EQ(LastText(), c.text) << c.code;
    EXPECT_FALSE(ErrorPending());
    EXPECT_FALSE(TaskIsPending(24));
  }
}

TEST_F(ErrorAlerts, CancelOnlyBeeps) {
  PostUserCancel();
  ReportErrorTask();
  EXPECT_EQ(headless().BeepCount(), 1);
  EXPECT_TRUE(headless().MessageBoxLog().empty());
  EXPECT_FALSE(GetErrorState().userCancel);
}

TEST_F(ErrorAlerts, SystemErrorsShowTheirNumberSigned) {
  PostSystemError(5);
  ReportErrorTask();
  EXPECT_EQ(LastText(), "[list 38 item 15]5");
  ClearLastErrorCode();
  PostUnknownSystemError();
  ReportErrorTask();
  EXPECT_EQ(LastText(), "[list 38 item 15]-1");
}

TEST_F(ErrorAlerts, ListedErrorShowsTheRememberedItem) {
  RaiseListedError(2);
  ReportErrorTask();
  EXPECT_EQ(LastText(), "[list 19 item 2]");
}

TEST_F(ErrorAlerts, TheSameErrorTwiceWithoutUserInputIsShownOnce) {
  Report(726);
  Report(726);
  EXPECT_EQ(headless().MessageBoxLog().size(), 1u);
  ClearLastErrorCode();  // a key or button press in between
  Report(726);
  EXPECT_EQ(headless().MessageBoxLog().size(), 2u);
}

TEST_F(ErrorAlerts, TheSixthQuickErrorAsksWhetherToQuit) {
  auto questions = [] {
    int count = 0;
    for (const auto& box : headless().MessageBoxLog()) {
      if (box.kind == os::MessageBoxKind::WarningYesNo) ++count;
    }
    return count;
  };
  for (int i = 1; i <= 5; ++i) {
    Report(701);  // shows nothing itself
    headless().AdvanceClock(100 * 16);
  }
  EXPECT_EQ(questions(), 0);
  Report(701);  // 500 ticks after the first
  EXPECT_EQ(questions(), 1);
  EXPECT_EQ(LastText(), "[list 70 item 31]");
  EXPECT_FALSE(GetTaskState().quitFlag);  // the default answer is No

  // Four more in the same run, then the eleventh asks again and is answered Yes.
  for (int i = 0; i < 4; ++i) Report(701);
  EXPECT_EQ(questions(), 1);
  headless().ScriptMessageBoxAnswer(os::MessageBoxAnswer::Yes);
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
  EXPECT_TRUE(headless().MessageBoxLog().empty());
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
