#include "platform/message_boxes.h"

#include <gtest/gtest.h>

#include "foundation/error_state.h"
#include "os/headless/headless.h"

namespace korvel {
namespace {

TEST(AlertAndStop, ShowsTheProblemAlertOnceAndStopsWithoutASecondAlert) {
  AlertGeneralMessage(9);
  const auto& log = os::Headless().MessageBoxLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log.back().text, "[list 17 item 9]");
  EXPECT_EQ(GetErrorState().errorCode, kAlertAlreadyShown);

  // While that error is pending, a second alert is not shown.
  AlertAndStop("second", -1);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(GetErrorState().errorCode, kAlertAlreadyShown);
}

TEST(AlertAndStop, ShowsNothingWhileAnotherErrorIsPending) {
  PostError(kOutOfMemory);
  AlertGeneralMessage(8);
  EXPECT_TRUE(os::Headless().MessageBoxLog().empty());
  EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory);
}

}  // namespace
}  // namespace korvel
