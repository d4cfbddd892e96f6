#include "platform/mouse_tracking.h"

#include <gtest/gtest.h>

#include "foundation/task_levels.h"
#include "os/headless/headless.h"
#include "platform/main_window.h"
#include "platform/shell_state.h"

namespace korvel {
namespace {

os::Event Mouse(os::EventKind kind, int16_t h, int16_t v, bool left, bool right = false) {
  os::Event event;
  event.kind = kind;
  event.h = h;
  event.v = v;
  event.leftDown = left;
  event.rightDown = right;
  if (kind != os::EventKind::MouseMove) {
    event.button = right ? os::MouseButton::Right : os::MouseButton::Left;
  }
  return event;
}

class MouseTracking : public testing::Test {
 protected:
  void SetUp() override {
    os::Headless().SetClockStep(0);
    RecordMouseState(Mouse(os::EventKind::MouseDown, 10, 10, true));
  }
  static void Queue(const os::Event& event) { os::Headless().QueueEvent(event); }
};

TEST_F(MouseTracking, TheReleaseOfTheHeldButtonIsTakenBeforeMovesAndOtherEvents) {
  os::Event key;
  key.kind = os::EventKind::KeyDown;
  Queue(key);
  Queue(Mouse(os::EventKind::MouseMove, 20, 30, true));
  Queue(Mouse(os::EventKind::MouseUp, 25, 35, false));
  PixelPoint point;
  EXPECT_FALSE(MouseStillDown(&point));  // the release, out of turn
  EXPECT_EQ(point, (PixelPoint{35, 25}));
  EXPECT_FALSE(GetInputState().mouseCaptured);
  EXPECT_EQ(os::Headless().QueuedEventCount(), 2u);  // the key and the move stay queued
}

TEST_F(MouseTracking, WhileTheButtonIsHeldMovesAreFollowedOneAtATime) {
  Queue(Mouse(os::EventKind::MouseMove, -5, -8, true));  // outside the client area
  Queue(Mouse(os::EventKind::MouseMove, 40, 50, true));
  PixelPoint point;
  EXPECT_TRUE(MouseStillDown(&point));
  EXPECT_EQ(point, (PixelPoint{-8, -5}));
  EXPECT_TRUE(IsButtonStillDown());
  EXPECT_EQ(GetInputState().mousePoint, (PixelPoint{50, 40}));
  EXPECT_TRUE(MouseStillDown(&point));  // nothing left: still held where it was
  EXPECT_EQ(point, (PixelPoint{50, 40}));
}

TEST_F(MouseTracking, TheRightButtonsReleaseEndsARightDrag) {
  RecordMouseState(Mouse(os::EventKind::MouseUp, 10, 10, false));
  RecordMouseState(Mouse(os::EventKind::MouseDown, 10, 10, false, true));
  os::Event up = Mouse(os::EventKind::MouseUp, 12, 10, false, false);
  up.button = os::MouseButton::Right;
  os::Event leftUp = up;
  leftUp.button = os::MouseButton::Left;
  Queue(leftUp);  // not the held button's
  Queue(up);
  EXPECT_FALSE(IsButtonStillDown());
  EXPECT_EQ(os::Headless().QueuedEventCount(), 1u);
}

TEST_F(MouseTracking, PollMouseReportsTheReleaseOnceAndEndsTheTracking) {
  bool waiting = true;
  bool released = true;
  bool shift = true;
  bool tracking = true;
  PixelPoint point;
  PollMouse(&waiting, &released, &shift, &tracking, &point);
  EXPECT_FALSE(released);
  EXPECT_TRUE(tracking);
  EXPECT_FALSE(shift);

  os::Event up = Mouse(os::EventKind::MouseUp, 70, 80, false);
  up.shiftDown = true;
  Queue(up);
  PollMouse(&waiting, &released, &shift, &tracking, &point);
  EXPECT_TRUE(released);
  EXPECT_FALSE(waiting);
  EXPECT_FALSE(tracking);
  EXPECT_TRUE(shift);
  EXPECT_EQ(point, (PixelPoint{80, 70}));

  // Not tracking: whether a higher level waits.
  PollMouse(&waiting, &released, &shift, &tracking, &point);
  EXPECT_FALSE(released);
  EXPECT_FALSE(waiting);
}

TEST(DoubleClick, TwoPressesFourPixelsApartInTimeAreADoubleClickFiveAreNot) {
  os::Headless().SetDoubleClickMilliseconds(500);
  struct Case {
    uint32_t secondMs;
    PixelPoint second;
    bool isDouble;
  };
  const Case cases[] = {
      {1300, {104, 204}, true},
      {1300, {96, 196}, true},
      {1300, {105, 200}, false},
      {1300, {100, 195}, false},
      {1500, {100, 200}, true},   // exactly the double-click time
      {1501, {100, 200}, false},
  };
  for (const Case& c : cases) {
    ShellState& shell = MutableShellState();
    shell.messageSlot = os::Event{};
    shell.messageSlot->timeMs = 1000;
    MutableEventModifiers().eventPoint = PixelPoint{100, 200};
    IsDoubleClick();
    shell.messageSlot->timeMs = c.secondMs;
    MutableEventModifiers().eventPoint = c.second;
    EXPECT_EQ(IsDoubleClick(), c.isDouble) << c.secondMs << " " << c.second.v << "," << c.second.h;
    EXPECT_EQ(GetShellState().lastClickTimeMs, c.secondMs);
    EXPECT_EQ(GetShellState().lastClickPoint, c.second);
  }
}

TEST(DragSlop, CountsInThirtyTwoBitsSoTheEndsOfTheRangeLieFarApart) {
  EXPECT_FALSE(MovedPastDragSlop(PixelPoint{0, 0}, PixelPoint{4, -4}));
  EXPECT_TRUE(MovedPastDragSlop(PixelPoint{0, 0}, PixelPoint{0, 5}));
  EXPECT_TRUE(MovedPastDragSlop(PixelPoint{0, 32767}, PixelPoint{0, -32768}));
  EXPECT_TRUE(MovedPastDragSlop(PixelPoint{-32768, 0}, PixelPoint{32767, 0}));
}

}  // namespace
}  // namespace korvel
