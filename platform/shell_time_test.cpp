/*
 * Checks the waits and the elapsed seconds on the headless clock, set to 1000 ms with a step of
 * zero before each test.
 */
#include "platform/shell_time.h"

#include <gtest/gtest.h>

#include "foundation/task_levels.h"
#include "os/headless/headless.h"
#include "platform/shell_state.h"

namespace korvel {
namespace {

class ShellTime : public testing::Test {
 protected:
  void SetUp() override {
    os::Headless().SetClockStep(0);
    os::Headless().SetClock(1000);
  }
};

TEST_F(ShellTime, DelayTicksWaitsThatManyTicksAfterPresentingWhatWasDrawn) {
  os::FillSurfaceRect(os::ClientSurface(), 0, 0, 4, 4, 0x112233);
  uint32_t start = CurrentTicks();
  DelayTicks(5);
  EXPECT_EQ(CurrentTicks() - start, 5u);
  EXPECT_EQ(os::Headless().PresentedDamage().size(), 1u);
  DelayTicks(0);
  EXPECT_EQ(CurrentTicks() - start, 5u);
}

TEST_F(ShellTime, WaitTicksSinceLastPacesFramesUnlessToldToSkip) {
  bool skip = true;
  uint32_t last = CurrentTicks();
  WaitTicksSinceLast(3, &skip, &last);
  EXPECT_FALSE(skip);
  EXPECT_EQ(last, CurrentTicks());
  uint32_t before = last;
  // The first call cleared the flag, so this one waits three full ticks.
  WaitTicksSinceLast(3, &skip, &last);
  EXPECT_EQ(last, before + 3);
  // A frame that took longer than the pace waits no more.
  os::Headless().AdvanceClock(16 * 10);
  before = CurrentTicks();
  // Ten ticks have already passed, more than the three asked for.
  WaitTicksSinceLast(3, &skip, &last);
  EXPECT_EQ(last, before);
}

TEST_F(ShellTime, SecondsSinceStartCountsAcrossTheClocksWrap) {
  // The start lies 256 ms before the wrap and the clock 256 ms after it, which makes 512 ms.
  MutableShellState().startTimeMs = 0xFFFFFF00u;
  os::Headless().SetClock(0x00000100u);
  double seconds = 0.0;
  SecondsSinceStart(&seconds);
  EXPECT_DOUBLE_EQ(seconds, 0.512);
  EXPECT_EQ(CaretBlinkTicks(), 10u);
}

}  // namespace
}  // namespace korvel
