/*
 * Exercises the global error state through its public calls: which post wins, how system and
 * dialog numbers are stored, and what clearing keeps. An error stays pending until it is cleared
 * or reset, so a test that needs several first errors resets the state in between. The headless
 * platform layer supplies the dialog codes and the failing beep.
 */
#include "foundation/error_state.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "foundation/task_levels.h"
#include "os/headless/headless.h"

namespace korvel {
namespace {

TEST(ErrorState, FirstErrorWinsAndPostsTheReportOnce) {
  PostError(726);
  ClearTask(24);  // a second post must not post the level again
  PostError(725);
  const ErrorState& error = GetErrorState();
  EXPECT_TRUE(error.errorPending);
  EXPECT_EQ(error.errorCode, 726);
  EXPECT_FALSE(TaskIsPending(24));
}

TEST(ErrorState, SystemErrorNumbers) {
  struct Case {
    int errnoValue;
    uint16_t expected;
  };
  // 0 means the system gave no number; only the low 16 bits are kept.
  for (Case c : {Case{0, 65535}, Case{EACCES, 13}, Case{0x10000 + 5, 5}, Case{0x10000, 65535}}) {
    // With an error still pending, the next number would be ignored.
    ResetErrorState();
    errno = c.errnoValue;
    PostLastSystemError();
    EXPECT_EQ(GetErrorState().errorCode, kSystemError) << c.errnoValue;
    EXPECT_EQ(GetErrorState().systemErrorNumber, c.expected) << c.errnoValue;
  }
  ResetErrorState();
  // Zero means no system error here, so nothing is posted, unlike PostLastSystemError, which turns
  // it into 65535.
  PostSystemError(0);
  EXPECT_FALSE(ErrorPending());
  PostUnknownSystemError();
  EXPECT_EQ(GetErrorState().systemErrorNumber, 65535);
}

TEST(ErrorState, PostErrorIfPassesSuccessWhateverTheState) {
  PostError(710);
  EXPECT_TRUE(PostErrorIf(false, 720));
  // The failure is returned to the caller even though 720 does not replace the pending 710.
  EXPECT_FALSE(PostErrorIf(true, 720));
  EXPECT_EQ(GetErrorState().errorCode, 710);
}

TEST(ErrorState, CancelWhileAnotherErrorIsPendingKeepsItsCode) {
  PostError(710);
  PostUserCancel();
  EXPECT_TRUE(GetErrorState().userCancel);
  EXPECT_EQ(GetErrorState().errorCode, 710);
  ClearError();
  const ErrorState& error = GetErrorState();
  EXPECT_FALSE(error.errorPending);
  EXPECT_FALSE(error.userCancel);
  EXPECT_EQ(error.errorCode, 0);
  EXPECT_EQ(error.systemErrorNumber, 0);
  // 710 rather than 700, as the cancel did not become the pending code.
  EXPECT_EQ(error.lastReportedCode, 710);
  EXPECT_FALSE(TaskIsPending(24));
  ClearLastErrorCode();
  EXPECT_EQ(GetErrorState().lastReportedCode, 0);
}

TEST(ErrorState, DialogErrors) {
  auto& headless = os::Headless();
  for (uint32_t quiet : {0u, 4104u}) {
    headless.SetCommonDialogError(quiet);
    PostDialogBoxError();
    EXPECT_FALSE(ErrorPending()) << quiet;
  }
  headless.SetCommonDialogError(12291);
  PostDialogBoxError();
  EXPECT_EQ(GetErrorState().errorCode, kSystemError);
  EXPECT_EQ(GetErrorState().systemErrorNumber, 12291);
}

TEST(ErrorState, AFailingBeepIsASystemError) {
  auto& headless = os::Headless();
  SoundBeep();
  EXPECT_EQ(headless.BeepCount(), 1);
  EXPECT_FALSE(ErrorPending());
  headless.SetBeepFails(true);
  SoundBeep();
  EXPECT_EQ(GetErrorState().errorCode, kSystemError);
  // SoundBeep takes the number from errno, so EIO is what the failed beep left there.
  EXPECT_EQ(GetErrorState().systemErrorNumber, EIO);
}

}  // namespace
}  // namespace korvel
