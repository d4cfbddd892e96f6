/*
 * Checks that one failure gives one alert, by reading the alert texts from the dialog log and the
 * code from the error state.
 */
#include "platform/message_boxes.h"

#include <gtest/gtest.h>

#include "foundation/error_state.h"
#include "testing/dialog_log.h"

namespace korvel {
namespace {

TEST(AlertAndStop, ShowsTheProblemAlertOnceAndStopsWithoutASecondAlert) {
  AlertGeneralMessage(9);
  ASSERT_EQ(ProblemAlertTexts().size(), 1u);
  EXPECT_EQ(LastProblemAlertText(),
            "This file cannot be imported because it was created by an older version of the "
            "program. This file can be converted by opening and then saving it.");
  EXPECT_EQ(GetErrorState().errorCode, kAlertAlreadyShown);

  // While that error is pending, a second alert is not shown.
  AlertAndStop("second", -1);
  EXPECT_EQ(ProblemAlertTexts().size(), 1u);
  EXPECT_EQ(GetErrorState().errorCode, kAlertAlreadyShown);
}

// The error that came first must keep its code: out of memory is still reported, not replaced by
// the code AlertAndStop posts.
TEST(AlertAndStop, ShowsNothingWhileAnotherErrorIsPending) {
  PostError(kOutOfMemory);
  AlertGeneralMessage(8);
  EXPECT_TRUE(ProblemAlertTexts().empty());
  EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory);
}

}  // namespace
}  // namespace korvel
