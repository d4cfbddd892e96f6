/*
 * Tests the message pump on the headless backend. The fixture stops the clock, and the pumping
 * tests step it tick by tick after posting a task whose level fixes how often the pump fetches,
 * then compare the fetch count, the error state or the cursor. Later tests take a button press
 * through dispatch and check accelerator commands and painting. The last two let the clock run and
 * go through ProgramEntry.
 */
#include "platform/event_pump.h"

#include <gtest/gtest.h>

#include "foundation/error_state.h"
#include "foundation/task_levels.h"
#include "os/headless/headless.h"
#include "platform/cursors.h"
#include "platform/main_window.h"
#include "platform/screen_regions.h"
#include "platform/shell_state.h"
#include "platform/special_commands.h"
#include "startup/startup.h"

namespace korvel {
namespace {

// Advancing the headless clock by this much moves CurrentTicks on by one.
constexpr uint32_t kTickMs = 16;

class EventPump : public testing::Test {
 protected:
  void SetUp() override { headless().SetClockStep(0); }
  static os::HeadlessBackend& headless() { return os::Headless(); }

  // One poll a tick later than the previous one.
  static void PollNextTick() {
    headless().AdvanceClock(kTickMs);
    PollTaskPreemption();
  }
};

TEST_F(EventPump, PumpsEveryFifteenthTickWhileAHighLevelIsPending) {
  // Level 10 is not among the low ones, so the cadence is 15: fetches come at ticks 15, 30 and 45.
  PostTask(10);
  for (int tick = 1; tick <= 45; ++tick) {
    PollNextTick();
    EXPECT_EQ(headless().FetchCalls(), tick / 15) << tick;
  }
}

TEST_F(EventPump, PumpsEveryFifthTickWhileOnlyLowLevelsArePending) {
  PostTask(6);
  for (int tick = 1; tick <= 20; ++tick) {
    PollNextTick();
    EXPECT_EQ(headless().FetchCalls(), tick / 5) << tick;
  }
}

TEST_F(EventPump, PumpsOncePerTickAtMost) {
  PostTask(6);
  // Polls within a tick already seen return before the counter is touched; if they counted, the
  // first 100 would soon reach the cadence of five.
  for (int i = 0; i < 100; ++i) PollTaskPreemption();  // all within tick 0
  EXPECT_EQ(headless().FetchCalls(), 0);
  PollNextTick();
  for (int i = 0; i < 100; ++i) PollTaskPreemption();
  PollNextTick();
  EXPECT_EQ(headless().FetchCalls(), 0);  // two ticks seen of the five
}

TEST_F(EventPump, AnIdleProgramWaitsForTheNextMessage) {
  os::Event command;
  command.kind = os::EventKind::Command;
  command.command = 8016;
  headless().QueueEvent(command);
  // With no task pending the cadence is 1, so a single poll fetches.
  PollNextTick();
  EXPECT_EQ(headless().FetchCalls(), 1);
  EXPECT_TRUE(GetShellState().messageWaiting);
  EXPECT_TRUE(TaskIsPending(22));
  EXPECT_TRUE(GetTaskState().preemptionFlag);
  // The slot holds one message: further pumping takes no second one.
  headless().QueueEvent(command);
  // Thirty ticks are enough for two fetches at the slowest cadence, so it is the full slot that
  // keeps the second event queued.
  for (int i = 0; i < 30; ++i) PollNextTick();
  EXPECT_EQ(headless().QueuedEventCount(), 1u);
}

TEST_F(EventPump, EscapeCancelsOnItsPressOnlyWhileTheWindowHasFocus) {
  PostTask(6);  // pump every fifth tick
  auto pumpOnce = [] {
    for (int i = 0; i < 5; ++i) PollNextTick();
  };

  headless().SetFocus(false);
  headless().SetEscapeDown(true);
  pumpOnce();
  EXPECT_FALSE(ErrorPending());

  // The key was held throughout, but without focus the pump recorded it as up, so its first sight
  // with focus is a press.
  headless().SetFocus(true);
  pumpOnce();
  EXPECT_TRUE(GetErrorState().userCancel);
  EXPECT_EQ(GetErrorState().errorCode, kUserCancelled);

  ClearError();
  pumpOnce();  // still held: no second cancel
  EXPECT_FALSE(ErrorPending());

  headless().SetEscapeDown(false);
  pumpOnce();
  headless().SetEscapeDown(true);
  pumpOnce();
  EXPECT_EQ(GetErrorState().errorCode, kUserCancelled);
}

TEST_F(EventPump, AnEscapeTapBetweenTwoPumpsCancelsOnce) {
  PostTask(10);  // pump every fifteenth tick
  auto pumpOnce = [] {
    for (int i = 0; i < 15; ++i) PollNextTick();
  };
  pumpOnce();
  headless().TapEscape();  // pressed and released before the next pump
  // The backend reports a finished tap as down once, at the next look; a key seen up at both pumps
  // would go unnoticed.
  pumpOnce();
  EXPECT_EQ(GetErrorState().errorCode, kUserCancelled);
  ClearError();
  pumpOnce();
  pumpOnce();
  EXPECT_FALSE(ErrorPending());
  headless().SetFocus(false);  // a tap the focus change swallowed
  headless().TapEscape();
  headless().SetFocus(true);
  pumpOnce();
  EXPECT_FALSE(ErrorPending());
}

TEST_F(EventPump, EscapeIsNotReadWhileAnErrorIsPending) {
  PostTask(6);
  PostError(710);  // level 24 pending: the pump runs on the fifteenth tick
  headless().SetEscapeDown(true);
  for (int i = 0; i < 15; ++i) PollNextTick();
  ClearError();
  // With 710 cleared only level 6 is left, so the pump is back to every fifth tick.
  for (int i = 0; i < 5; ++i) PollNextTick();
  // The press was first seen after the error was cleared.
  EXPECT_EQ(GetErrorState().errorCode, kUserCancelled);
}

TEST_F(EventPump, TheBusyCursorShowsOnlyAfterSixteenTicks) {
  PostTask(6);
  SetBusyState(true);
  // At the fifteenth tick busyTick + 15 equals the poll's tick, and the comparison is strict.
  for (int tick = 1; tick <= 15; ++tick) PollNextTick();
  EXPECT_EQ(GetCursorState().lastCursorId, 0);
  PollNextTick();
  EXPECT_EQ(GetCursorState().lastCursorId, 128);
  for (int tick = 0; tick < 16; ++tick) PollNextTick();
  EXPECT_EQ(GetCursorState().lastCursorId, 129);
  SetBusyState(false);
  EXPECT_TRUE(GetInputState().cursorRecheck);
}

TEST_F(EventPump, ButtonPressesCaptureTheMouseAndClearTheLastReportedError) {
  PostError(720);
  // Clearing is what leaves 720 in lastReportedCode; no alert is shown in this test.
  ClearError();
  ASSERT_EQ(GetErrorState().lastReportedCode, 720);
  os::Event down;
  down.kind = os::EventKind::MouseDown;
  down.button = os::MouseButton::Left;
  down.leftDown = true;
  down.shiftDown = true;
  down.h = 40;
  down.v = 30;
  headless().QueueEvent(down);
  PollNextTick();
  DispatchWindowMessage();
  EXPECT_TRUE(headless().MouseCaptured());
  EXPECT_EQ(GetErrorState().lastReportedCode, 0);
  EXPECT_FALSE(GetInputState().buttonWentDown);
  // PixelPoint takes the vertical coordinate first: v 30, then h 40.
  EXPECT_EQ(GetInputState().mousePoint, (PixelPoint{30, 40}));
  EXPECT_TRUE(IsShiftKeyDown());
  EXPECT_FALSE(GetEventModifiers().xModifier);  // modifiers live only during delivery

  // The copy keeps the position and Shift; only the kind and the released button differ.
  os::Event up = down;
  up.kind = os::EventKind::MouseUp;
  up.leftDown = false;
  RecordMouseState(up);
  EXPECT_FALSE(headless().MouseCaptured());
  EXPECT_FALSE(GetInputState().mouseCaptured);
}

TEST_F(EventPump, AcceleratorCommandsQueueTheirSpecialCommands) {
  struct Case {
    uint16_t id;
    SpecialCommand code;
  };
  for (Case c : {Case{8003, 13}, Case{8011, 0}, Case{8012, 2}, Case{8013, 1}, Case{8014, 3},
                 Case{8015, 8}, Case{8016, 7}}) {
    ResetSpecialCommand();
    HandleCommandMessage(c.id);
    EXPECT_EQ(PendingSpecialCommand(), c.code) << c.id;
  }
}

TEST_F(EventPump, PaintingAnEmptyAreaPostsNothingButThePalette) {
  // Its first and third coordinates are equal, so it has no area; the palette's level 16 is posted
  // all the same.
  PaintMainWindow(os::EventRect{10, 10, 10, 20});
  EXPECT_TRUE(TaskIsPending(16));
  EXPECT_FALSE(TaskIsPending(22));
  EXPECT_EQ(GetShellState().pendingUpdateRegion, kNoRegion);
  PaintMainWindow(os::EventRect{10, 10, 20, 20});
  PaintMainWindow(os::EventRect{0, 15, 12, 40});
  EXPECT_TRUE(TaskIsPending(22));
  PixelRect box;
  ASSERT_TRUE(GetRegionBox(GetShellState().pendingUpdateRegion, &box));
  // The two painted areas joined: the smaller of the first two coordinates, 0 and 10, and the
  // larger of the last two, 20 and 40.
  EXPECT_EQ(box, (PixelRect{0, 10, 20, 40}));
}

TEST_F(EventPump, AHeadlessRunEndsWhenNothingIsLeftToDo) {
  headless().SetClockStep(1);
  EXPECT_EQ(ProgramEntry(), 0);
  EXPECT_EQ(headless().IdleHookCalls(), 1);
  EXPECT_TRUE(GetTaskState().quitFlag);
  EXPECT_FALSE(headless().MainWindowExists());
}

TEST_F(EventPump, TheIdleHookFeedsTheRun) {
  headless().SetClockStep(1);
  int calls = 0;
  headless().SetIdleHook([&calls] {
    if (++calls == 1) {
      os::Event activate;
      activate.kind = os::EventKind::Activate;
      // The queued deactivation gives the run one more round, and its effect can still be read
      // after the end.
      activate.active = false;
      os::Headless().QueueEvent(activate);
    }
  });
  EXPECT_EQ(ProgramEntry(), 0);
  EXPECT_EQ(calls, 2);  // the second wait found nothing and the run closed
  EXPECT_FALSE(GetShellState().activationApplied);
}

}  // namespace
}  // namespace korvel
