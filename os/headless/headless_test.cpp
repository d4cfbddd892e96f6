#include "os/headless/headless.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "os/client_surface.h"
#include "os/surface_damage.h"

namespace korvel::os {
namespace {

TEST(HeadlessWindow, OpeningAsksForTheWholeClientAreaAndGrowingForTheNewStrips) {
  HeadlessBackend& headless = Headless();
  MainWindowRequest request;
  request.maximised = false;
  request.placement = WindowRect{10, 20, 110, 220};
  ASSERT_TRUE(CreateMainWindow(request));
  EXPECT_EQ(ClientSurface().width, 200);
  EXPECT_EQ(ClientSurface().height, 100);
  std::optional<Event> size = TakeEvent();
  ASSERT_TRUE(size);
  EXPECT_EQ(size->kind, EventKind::Size);
  EXPECT_EQ(size->sizeType, SizeType::Restored);
  std::optional<Event> paint = TakeEvent();
  ASSERT_TRUE(paint);
  EXPECT_EQ(paint->area, (EventRect{0, 0, 100, 200}));

  headless.ResizeClientArea(250, 90);
  size = TakeEvent();
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width, 250);
  EXPECT_EQ(size->height, 90);
  paint = TakeEvent();
  ASSERT_TRUE(paint);
  EXPECT_EQ(paint->area, (EventRect{0, 200, 90, 250}));
  EXPECT_FALSE(TakeEvent());
  WindowRect rect;
  ASSERT_TRUE(MainWindowRect(&rect));
  EXPECT_EQ(rect, (WindowRect{10, 20, 100, 270}));
}

TEST(HeadlessWindow, DamageIsPresentedAtEveryFetchAndBeforeAModalBox) {
  HeadlessBackend& headless = Headless();
  FillSurfaceRect(ClientSurface(), 0, 0, 10, 10, 1);
  EXPECT_EQ(headless.PendingDamage().rects.size(), 1u);
  TakeEvent();
  ASSERT_EQ(headless.PresentedDamage().size(), 1u);
  EXPECT_EQ(headless.PresentedDamage()[0].rects, (std::vector<SurfaceRect>{{0, 0, 10, 10}}));
  TakeEvent();  // nothing new to present
  EXPECT_EQ(headless.PresentedDamage().size(), 1u);
  SetSurfacePixel(ClientSurface(), 3, 4, 2);
  ShowMessageBox(MessageBoxKind::StopOk, "Stop.");
  EXPECT_EQ(headless.PresentedDamage().size(), 2u);
  SetSurfacePixel(ClientSurface(), 3, 4, 3);
  PresentClientSurface();
  EXPECT_EQ(headless.PresentedDamage().size(), 3u);
  EXPECT_TRUE(headless.PendingDamage().rects.empty());
}

TEST(HeadlessCursors, PlanesAndHotSpotsAreRecordedAndAMakeCanBeToldToFail) {
  HeadlessBackend& headless = Headless();
  CursorPlanes planes;
  planes.andPlane.fill(0xFFFFFFFF);
  planes.xorPlane[2] = 0x80000000;
  planes.hotH = 3;
  planes.hotV = 5;
  CursorHandle cursor = MakeCursorFromPlanes(planes);
  ASSERT_NE(cursor, kNoCursorHandle);
  ASSERT_EQ(headless.MadeCursors().size(), 1u);
  EXPECT_EQ(headless.MadeCursors()[0], planes);
  EXPECT_TRUE(SetCursor(cursor));
  EXPECT_EQ(headless.ShownCursor(), cursor);
  ASSERT_NE(headless.LiveCursor(cursor), nullptr);
  EXPECT_EQ(headless.LiveCursor(cursor)->hotV, 5);

  EXPECT_TRUE(DestroyCursor(cursor));
  EXPECT_FALSE(DestroyCursor(cursor));
  EXPECT_FALSE(SetCursor(cursor));
  EXPECT_EQ(headless.LiveCursorCount(), 0u);

  headless.SetCursorMakeFails(true);
  errno = 0;
  EXPECT_EQ(MakeCursorFromPlanes(planes), kNoCursorHandle);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(headless.MadeCursors().size(), 1u);
}

TEST(HeadlessKeyboard, AnEscapePressIsRememberedUntilReadUnlessTheFocusGoes) {
  HeadlessBackend& headless = Headless();
  headless.TapEscape();
  EXPECT_TRUE(IsEscapeDown());
  EXPECT_FALSE(IsEscapeDown());
  headless.SetEscapeDown(true);
  headless.SetEscapeDown(false);
  EXPECT_TRUE(IsEscapeDown());
  headless.SetEscapeDown(true);
  EXPECT_TRUE(IsEscapeDown());
  EXPECT_TRUE(IsEscapeDown());  // held
  headless.SetFocus(false);
  EXPECT_FALSE(IsEscapeDown());
  headless.SetFocus(true);
  EXPECT_TRUE(IsEscapeDown());  // still held when the focus comes back
}

// The hand's events come one at a time: to a tracker's wait while no move or release is
// queued, and to the main loop's wait on an empty queue before its idle hook; each stamped
// with the clock when it comes.
TEST(HeadlessClock, HandEventsComeOneAtEachWaitInOrder) {
  HeadlessBackend& headless = Headless();
  headless.Reset();
  headless.SetClockStep(0);
  headless.SetClock(10);
  int idles = 0;
  headless.SetIdleHook([&idles] { ++idles; });
  Event press;
  press.kind = EventKind::MouseDown;
  press.button = MouseButton::Left;
  press.leftDown = true;
  press.h = 5;
  Event move = press;
  move.kind = EventKind::MouseMove;
  move.h = 6;
  Event release = press;
  release.kind = EventKind::MouseUp;
  release.leftDown = false;
  release.h = 7;
  for (const Event& event : {press, move, release}) headless.QueueHandEvent(event);
  headless.AdvanceClock(5);
  std::optional<Event> taken = WaitEvent();
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->kind, EventKind::MouseDown);
  EXPECT_EQ(taken->timeMs, 15u);
  EXPECT_FALSE(TakeEventOfKind(EventFilter::LeftUp));  // the release has not come yet
  EXPECT_TRUE(WaitMouseEventOrTimeout(16));
  EXPECT_EQ(Milliseconds(), 15u);  // no time waited
  taken = TakeEventOfKind(EventFilter::MouseMove);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->h, 6);
  EXPECT_TRUE(WaitMouseEventOrTimeout(16));
  taken = TakeEventOfKind(EventFilter::LeftUp);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->h, 7);
  EXPECT_EQ(headless.HandEventCount(), 0u);
  EXPECT_EQ(idles, 0);
  headless.SetIdleHook(nullptr);
  headless.Reset();
}

// A tracker waiting for the pointer: a queued move or release ends the wait at once, an empty
// queue waits out the time, and a held button with neither queued (a key or another press may
// wait) is let go where it last was.
TEST(HeadlessClock, WaitingForThePointerEndsOnAMoveOrTheTimeAndReleasesAHeldButton) {
  HeadlessBackend& headless = Headless();
  headless.Reset();
  headless.SetClockStep(0);
  headless.SetClock(100);
  EXPECT_FALSE(WaitMouseEventOrTimeout(16));
  EXPECT_EQ(Milliseconds(), 116u);

  Event press;
  press.kind = EventKind::MouseDown;
  press.button = MouseButton::Left;
  press.leftDown = true;
  press.h = 30;
  press.v = 40;
  PostEvent(press);
  EXPECT_FALSE(WaitMouseEventOrTimeout(16));  // a press is not what a tracker takes
  EXPECT_EQ(Milliseconds(), 132u);
  ASSERT_TRUE(TakeEvent());

  Event move = press;
  move.kind = EventKind::MouseMove;
  move.button = MouseButton::None;
  move.shiftDown = true;
  move.h = 35;
  PostEvent(move);
  EXPECT_TRUE(WaitMouseEventOrTimeout(16));
  EXPECT_EQ(Milliseconds(), 132u);
  ASSERT_TRUE(TakeEventOfKind(EventFilter::MouseMove));

  Event key;
  key.kind = EventKind::KeyDown;
  PostEvent(key);
  PostEvent(press);
  EXPECT_TRUE(WaitMouseEventOrTimeout(16));
  EXPECT_EQ(Milliseconds(), 132u);
  std::optional<Event> release = TakeEventOfKind(EventFilter::LeftUp);
  ASSERT_TRUE(release);
  EXPECT_EQ(release->h, 35);
  EXPECT_EQ(release->v, 40);
  EXPECT_FALSE(release->leftDown);
  EXPECT_TRUE(release->shiftDown);
  // Released, the wait runs its time again.
  EXPECT_FALSE(WaitMouseEventOrTimeout(16));
  EXPECT_EQ(Milliseconds(), 148u);
  headless.Reset();
}

// The pointer-wait hook runs only when a tracker waits with the hand empty, before a held
// button is let go: what it hands on ends that wait, and once it hands on nothing the held
// button is let go as before.
TEST(HeadlessClock, ThePointerWaitHookRunsWhenTheHandIsEmptyBeforeAHeldButtonIsLetGo) {
  HeadlessBackend& headless = Headless();
  headless.Reset();
  headless.SetClockStep(0);
  headless.SetClock(100);
  int waits = 0;
  Event move;
  move.kind = EventKind::MouseMove;
  move.leftDown = true;
  move.h = 50;
  move.v = 60;
  headless.SetPointerWaitHook([&] {
    if (++waits == 1) headless.QueueHandEvent(move);
  });
  Event press = move;
  press.kind = EventKind::MouseDown;
  press.button = MouseButton::Left;
  press.h = 10;
  headless.QueueHandEvent(press);
  ASSERT_TRUE(WaitEvent());  // the press, handed on by the fetch
  EXPECT_EQ(waits, 0);
  EXPECT_TRUE(WaitMouseEventOrTimeout(16));
  EXPECT_EQ(waits, 1);
  std::optional<Event> moved = TakeEventOfKind(EventFilter::MouseMove);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->h, 50);
  EXPECT_TRUE(WaitMouseEventOrTimeout(16));
  EXPECT_EQ(waits, 2);
  std::optional<Event> release = TakeEventOfKind(EventFilter::LeftUp);
  ASSERT_TRUE(release);
  EXPECT_EQ(release->h, 50);
  headless.Reset();
  EXPECT_FALSE(WaitMouseEventOrTimeout(16));
  EXPECT_EQ(waits, 2);
}

TEST(HeadlessClock, SleepingMovesTheClockAndPresents) {
  HeadlessBackend& headless = Headless();
  headless.SetClockStep(0);
  headless.SetClock(100);
  SetSurfacePixel(ClientSurface(), 0, 0, 5);
  SleepMilliseconds(40);
  EXPECT_EQ(Milliseconds(), 140u);
  EXPECT_EQ(headless.SleptMilliseconds(), 40u);
  EXPECT_EQ(headless.PresentedDamage().size(), 1u);
}

}  // namespace
}  // namespace korvel::os
