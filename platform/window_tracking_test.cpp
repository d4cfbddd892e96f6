// The trackers, driven by mouse events on the headless queue (a held button with nothing left
// queued is released where it last was), and the zoom animation on the fake clock.

#include "platform/window_tracking.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/hooks.h"
#include "foundation/preferences_store.h"
#include "foundation/task_levels.h"
#include "os/headless/headless.h"
#include "os/window.h"
#include "platform/frame_parts.h"
#include "platform/interface_palette.h"
#include "platform/main_window.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/shell_state.h"
#include "platform/window_activation.h"
#include "platform/window_operations.h"
#include "platform/window_port.h"
#include "platform/window_records.h"
#include "platform/window_regions.h"
#include "platform/window_walks.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/slot_lists.h"
#include "testing/update_passes_for_test.h"
#include "testing/window_manager_for_test.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

// Rects in these tests list top, left, bottom, right and points list v before h, while PressAt and
// MoveTo take h first. The whole client area is therefore {0, 0, 300, 400}.
constexpr int32_t kWidth = 400;
constexpr int32_t kHeight = 300;
constexpr uint16_t kPlotKind = 22;  // at least 16 high and 45 wide
// A corkboard counts as locked in these tests once flag 0 is set on its object.
constexpr uint16_t kCorkboardKind = 12;

// The press taken as the main window takes it, after what waited before it; the moves wait
// on the queue for the tracker.
void PressAt(int32_t h, int32_t v) {
  // The press joins the queue behind whatever an earlier case left there, so the loop below
  // discards those leftovers on its way to it. Moves must be posted after this call, or they would
  // be discarded too.
  os::PostEvent(os::LeftButtonEvent(os::EventKind::MouseDown, h, v, true));
  std::optional<os::Event> taken;
  // The loop also ends when the queue runs dry; taken is then empty and no mouse state is
  // recorded.
  do {
    taken = os::TakeEvent();
  } while (taken && taken->kind != os::EventKind::MouseDown);
  if (taken) RecordMouseState(*taken);
  // The local point gets the main-window numbers unconverted, so it matches the pointer where the
  // port's origin is the main window's.
  SetLocalMousePoint(PixelPoint{static_cast<int16_t>(v), static_cast<int16_t>(h)});
}

void MoveTo(int32_t h, int32_t v) {
  // The last argument says that the button is still held; a MouseUp is posted with false. The last
  // move queued is thus also the place of the release.
  os::PostEvent(os::LeftButtonEvent(os::EventKind::MouseMove, h, v, true));
}

// The trackers act on the shared window manager state, input state and event queue, so each test
// starts from an open desktop with its update passes already run. Tests take a copy of Pixels()
// before a tracker runs and compare it afterwards to show that no outline is left behind.
class WindowTracking : public WindowManagerTest {
 protected:
  void SetUp() override {
    // Set ahead of the base set-up, so that anything it derives from the screen size starts from
    // 400 by 300.
    os::Headless().SetScreenSize(kWidth, kHeight);
    WindowManagerTest::SetUp();
    ASSERT_TRUE(CreateInterfacePalette());
    OpenDesktopForTest();
    // With a step of 0 the clock moves by the trackers' sleeps, which lets a test check elapsed
    // milliseconds exactly.
    os::Headless().SetClockStep(0);
    // Painting still pending here would otherwise show up later as a difference between two pixel
    // snapshots.
    ASSERT_TRUE(RunUpdatePassesForTest());
  }

  CellId NewObject(uint16_t kind) {
    CellId object = kNoCell;
    // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns one.
    EXPECT_TRUE(NewIconObjectCell(kind, &object));
    return object;
  }

  // A window made current, active and the hit record, its passes run.
  WindowRecordId OpenHitWindow(CellId object, const PixelRect& rect) {
    const WindowRecordId record = OpenWindowRecordBehindForTest(object, kNoWindowRecord, rect);
    // DragWindowByTitle and GrowCurrentWindow take no window argument; they find theirs through
    // the active record, the current port and the hit record, so all three are set to the same
    // window.
    SetActiveRecord(record);
    EnterWindowPort(object);
    SetHitRecord(record);
    EXPECT_TRUE(RunUpdatePassesForTest());
    return record;
  }

  // This refers into the live record, so a later read shows the new rect. A test that needs the
  // old one copies it before calling the tracker.
  static const PixelRect& RectOf(WindowRecordId record) { return WindowRecordOf(record)->rect; }
  static std::vector<uint32_t> Pixels() { return os::ClientSurface().pixels; }
};

// Zoom animation ------------------------------------------------------------------------------

TEST(ZoomAnimation, TheLengthFollowsTheZoomPreference) {
  EXPECT_EQ(ZoomAnimationTicks(1), 5);
  EXPECT_EQ(ZoomAnimationTicks(2), 10);
  EXPECT_EQ(ZoomAnimationTicks(3), 20);
  // A preference outside 1 to 3 gets the middle length.
  EXPECT_EQ(ZoomAnimationTicks(7), 10);
}

// Worked by hand from c = (1 - f) I + f W, f = e / D opening and (D - e) / D closing, each
// coordinate truncated toward zero (-5.5 gives -5, not -6).
TEST(ZoomAnimation, EachOutlineMixesTheTwoRectsByTheElapsedShare) {
  // The icon's left edge is negative so that a mixed coordinate falls below zero, where truncating
  // and rounding down differ.
  const PixelRect icon{100, -10, 116, 132};
  const PixelRect frame{20, 5, 220, 340};
  struct Case {
    bool opening;
    int32_t elapsed;
    int32_t ticks;
    PixelRect expected;
  };
  // Opening at 0 and closing at the full count both give the icon rect exactly, and opening at the
  // full count gives the frame rect. In the 1 of 5 case, 136.8 and 173.6 become 136 and 173, so
  // rounding to nearest would fail as well.
  const Case cases[] = {
      {true, 0, 5, icon},
      {true, 1, 5, {84, -7, 136, 173}},    // 420/5, -35/5, 684/5 = 136.8, 868/5 = 173.6
      {true, 5, 5, frame},
      {false, 1, 5, {36, 2, 199, 298}},    // f = 0.8: 180/5, 10/5, 996/5 = 199.2, 1492/5
      {false, 5, 5, icon},
      {true, 3, 10, {76, -5, 147, 194}},   // -55/10 = -5.5, 1472/10, 1944/10
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZoomOutlineAt(icon, frame, c.opening, c.elapsed, c.ticks), c.expected)
        << c.opening << " " << c.elapsed << "/" << c.ticks;
  }
}

bool OnOutline(const PixelRect& r, int32_t h, int32_t v) {
  // Right and bottom are exclusive, so the outline is one pixel thick and lies inside the rect:
  // for {200, 180, 216, 212} it is rows 200 and 215 and columns 180 and 211.
  if (h < r.left || h >= r.right || v < r.top || v >= r.bottom) return false;
  return h == r.left || h == r.right - 1 || v == r.top || v == r.bottom - 1;
}

// The parameter is the value of word preference 4. WithParamInterface is mixed in because the
// fixture already derives from the test base class, which TestWithParam would bring in a second
// time.
class ZoomAnimationOnTheClock : public WindowTracking,
                                public ::testing::WithParamInterface<uint16_t> {};

// At every wait for the next tick the screen differs from the start only on the outlines of
// the last three drawn, and each of those shows somewhere only it covers; at the end nothing
// differs.
TEST_P(ZoomAnimationOnTheClock, ThreeOutlinesAtMostTrailTheMotionAndNoneRemains) {
  const uint16_t preference = GetParam();
  const int32_t ticks = ZoomAnimationTicks(preference);
  const PixelRect icon{200, 180, 216, 212};
  const PixelRect frame{20, 30, 260, 370};
  // The start outline comes first, then one for each tick, so a 5-tick animation draws six.
  std::vector<PixelRect> trace{icon};
  for (int32_t e = 1; e <= ticks; ++e) trace.push_back(ZoomOutlineAt(icon, frame, true, e, ticks));

  // A tick is 16 ms and this is 5 ms into one, so the first wait lasts 11 ms and the others 16.
  // For 5 ticks that makes 11 + 4 * 16 = 75, which is 5 * 16 - 5.
  os::Headless().SetClock(1000 * 16 + 5);  // partway into a tick
  const std::vector<uint32_t> before = Pixels();
  int sleeps = 0;
  // Runs at each wait, when one more outline has been drawn than there have been waits. At the
  // first wait the icon outline stands alone; at the fifth, five are drawn and numbers 2 to 4 are
  // still showing.
  os::Headless().SetSleepHook([&] {
    const size_t drawn = static_cast<size_t>(sleeps) + 1;
    const size_t first = drawn > 3 ? drawn - 3 : 0;
    const std::vector<PixelRect> live(trace.begin() + static_cast<ptrdiff_t>(first),
                                      trace.begin() + static_cast<ptrdiff_t>(drawn));
    const os::Surface& surface = os::ClientSurface();
    // Outlines are inverted, so a pixel where two cross is back to its starting colour. An outline
    // can be recognised for certain just where it alone covers a changed pixel.
    std::vector<bool> shownSomewhereAlone(live.size(), false);
    int64_t strays = 0;
    for (int32_t v = 0; v < surface.height; ++v) {
      for (int32_t h = 0; h < surface.width; ++h) {
        const size_t at = static_cast<size_t>(v) * static_cast<size_t>(surface.width) +
                          static_cast<size_t>(h);
        const bool changed = surface.pixels[at] != before[at];
        int covering = 0;
        size_t only = 0;
        for (size_t i = 0; i < live.size(); ++i) {
          if (OnOutline(live[i], h, v)) {
            ++covering;
            only = i;
          }
        }
        // A changed pixel under no live outline is a remnant of one that should already be gone.
        // Pixels under two or three outlines are not judged.
        if (changed && covering == 0) ++strays;
        if (changed && covering == 1) shownSomewhereAlone[only] = true;
      }
    }
    EXPECT_EQ(strays, 0) << "at tick " << sleeps;
    for (size_t i = 0; i < live.size(); ++i) {
      EXPECT_TRUE(shownSomewhereAlone[i]) << "outline " << first + i << " at tick " << sleeps;
    }
    ++sleeps;
  });
  const uint32_t start = os::Headless().PeekClock();
  const std::vector<PixelRect> drawn = AnimateZoomBetween(icon, frame, true, preference);
  // The hook refers to locals of this test, so it must be removed before they go out of scope.
  os::Headless().SetSleepHook(nullptr);
  EXPECT_EQ(drawn, trace);
  // One wait separates each outline from the next and none follows the last, so there is one wait
  // fewer than there are outlines.
  EXPECT_EQ(sleeps, ticks);
  // From partway into the start tick to the start of the last.
  EXPECT_EQ(os::Headless().PeekClock() - start, static_cast<uint32_t>(ticks) * 16 - 5);
  EXPECT_TRUE(Pixels() == before);
}

// 0 is left out because it turns the animation off.
INSTANTIATE_TEST_SUITE_P(Preferences, ZoomAnimationOnTheClock, ::testing::Values(1, 2, 3));

TEST_F(WindowTracking, WithoutAZoomPreferenceOrAShownIconNothingIsAnimated) {
  const CellId object = NewObject(kPlotKind);
  OpenHitWindow(object, PixelRect{40, 40, 140, 200});
  const std::vector<uint32_t> before = Pixels();
  const uint32_t slept = os::Headless().SleptMilliseconds();
  // The two values stop at different conditions: 0 because the preference is off, 2 because no
  // open icon window shows the object. Unchanged sleep time shows that not even one tick was
  // waited for.
  for (const uint16_t preference : {uint16_t{0}, uint16_t{2}}) {
    SetWordPreference(4, preference);
    AnimateZoomForObject(object, true);
    EXPECT_EQ(os::Headless().SleptMilliseconds(), slept);
    EXPECT_TRUE(Pixels() == before);
  }
}

// Rubber band -----------------------------------------------------------------------------

TEST_F(WindowTracking, TheRubberBandSpansFromThePressAndItsModifiersConstrainIt) {
  struct Case {
    const char* what;
    PixelRect start;
    bool constrain;
    bool shift;
    bool yModifier;
    std::vector<PixelPoint> moves;  // {v, h}
    PixelRect expected;
  };
  // Each band starts at the press, 100, 100; the starting rect supplies its proportions and not
  // its position. With the aspect kept, the direction that moved further for its side leads: 60
  // across on a width of 40 outweighs 10 down on a height of 20, so the height becomes 30. In the
  // rounded case 10 * 3 / 7 = 4.28 gives 4.
  const Case cases[] = {
      {"free", {0, 0, 10, 20}, true, false, false, {{130, 160}}, {100, 100, 130, 160}},
      {"free backwards", {0, 0, 10, 20}, true, false, false, {{70, 40}}, {70, 40, 100, 100}},
      // The first move is mostly vertical: the band stays on the vertical axis.
      {"one axis", {0, 0, 10, 20}, true, true, false, {{110, 102}, {150, 190}},
       {100, 100, 150, 100}},
      {"one axis horizontal", {0, 0, 10, 20}, true, true, false, {{101, 108}, {150, 190}},
       {100, 100, 100, 190}},
      // 40 wide, 20 high: 60 across gives 30 down, 50 up gives 100 across (signs kept).
      {"aspect from width", {0, 0, 20, 40}, true, false, true, {{110, 160}}, {100, 100, 130, 160}},
      {"aspect from height", {0, 0, 20, 40}, true, false, true, {{50, 90}}, {50, 0, 100, 100}},
      {"aspect rounded", {0, 0, 3, 7}, true, false, true, {{101, 110}}, {100, 100, 104, 110}},
      // An empty starting rect has no ratio: the Y modifier leaves the band free.
      {"empty rect", {0, 0, 0, 0}, true, false, true, {{130, 160}}, {100, 100, 130, 160}},
      {"empty height", {0, 0, 0, 40}, true, false, true, {{103, 160}}, {100, 100, 103, 160}},
      {"not constrained", {0, 0, 20, 40}, false, true, true, {{110, 160}}, {100, 100, 110, 160}},
  };
  // The band works in port coordinates. In the root port the numbers given to PressAt serve for
  // both the window and the local point.
  SetPortToRecord(RootRecord());
  for (const Case& c : cases) {
    PressAt(100, 100);
    // The modifiers go into the input state and into each move event as well, so they hold from
    // the press to the release. The control key plays the part of the Y modifier.
    MutableInputState().shiftKeyDown = c.shift;
    MutableInputState().controlKeyDown = c.yModifier;
    for (PixelPoint p : c.moves) {
      os::Event move = os::LeftButtonEvent(os::EventKind::MouseMove, p.h, p.v, true);
      move.shiftDown = c.shift;
      move.controlDown = c.yModifier;
      os::PostEvent(move);
    }
    const std::vector<uint32_t> before = Pixels();
    PixelRect rect = c.start;
    // The clip is the whole client area; the case that takes its aspect from the height reaches
    // the left edge exactly, at 0.
    TrackRectResize(PixelRect{0, 0, kHeight, kWidth}, &rect, c.constrain);
    EXPECT_EQ(rect, c.expected) << c.what;
    EXPECT_TRUE(Pixels() == before) << c.what;
    // A capture kept after the release would go on sending mouse input to a tracker that has
    // ended.
    EXPECT_FALSE(GetInputState().mouseCaptured) << c.what;
  }
}

// Boxes and outlines ---------------------------------------------------------------------

TEST_F(WindowTracking, AClosePressCountsOnlyWhenReleasedInsideTheBox) {
  const WindowRecordId record = OpenHitWindow(NewObject(kPlotKind), PixelRect{60, 60, 160, 260});
  // The box lies above the window's content, which starts at row 60. The trackers take the rect
  // from the caller, so one box serves for both calls.
  const PixelRect box{42, 64, 56, 78};
  PressAt(70, 50);
  MoveTo(120, 50);  // out, then released there
  EXPECT_FALSE(TrackCloseBox(box));
  // -1 means that no frame part is shown pressed.
  EXPECT_EQ(GetWindowManagerState().hilitedFramePart, -1);

  PressAt(70, 50);
  MoveTo(120, 50);
  // Coming back inside before the release counts as a press; leaving the box on the way does not
  // cancel it.
  MoveTo(71, 51);
  EXPECT_TRUE(TrackZoomBox(box));
  EXPECT_EQ(GetWindowManagerState().hilitedFramePart, -1);
  // After a release inside, the box is marked dirty and the frame pass is posted, so the released
  // look appears when that pass runs.
  EXPECT_NE(WindowRecordOf(record)->dirty & kDirtyZoomBox, 0);
  EXPECT_TRUE(TaskIsPending(kFramePassTaskLevel));
}

TEST_F(WindowTracking, ADraggedOutlineAnswersTheOffsetAndLeavesNoTrace) {
  const std::vector<uint32_t> before = Pixels();
  TemporaryRegion region;
  SetRegionToRect(region.get(), PixelRect{50, 50, 90, 120});
  int32_t dh = 0;
  int32_t dv = 0;
  PressAt(60, 60);
  // 2 across and 3 down: neither is more than 4, and the two distances are not added together.
  MoveTo(62, 63);  // within the slop: no drag
  EXPECT_FALSE(DragRegionOutline(region.get(), &dh, &dv, nullptr));

  // Static, because a lambda passed as a plain function pointer cannot capture, yet it can reach a
  // static local. It is reset by hand since its value would survive a repeated run in the same
  // process.
  static int feedbackCalls;
  feedbackCalls = 0;
  PressAt(60, 60);
  for (int step = 1; step <= 10; ++step) MoveTo(60 + 12 * step, 60 + 4 * step);
  EXPECT_TRUE(DragRegionOutline(region.get(), &dh, &dv, [](PixelPoint) { ++feedbackCalls; }));
  EXPECT_EQ(dh, 120);
  EXPECT_EQ(dv, 40);
  EXPECT_GE(feedbackCalls, 1);
  EXPECT_TRUE(Pixels() == before);
}

TEST_F(WindowTracking, WaitingForTheDragStartTellsARelease) {
  PressAt(60, 60);
  // The release is 10 pixels from the press, so passing the slop and letting go are seen on the
  // same poll: the answer is true and released is set too.
  os::PostEvent(os::LeftButtonEvent(os::EventKind::MouseUp, 70, 60, false));
  bool released = false;
  PixelPoint point;
  EXPECT_TRUE(WaitForDragStart(&released, &point));
  EXPECT_TRUE(released);
  EXPECT_EQ(point, (PixelPoint{60, 70}));
}

// Dragging a window by its title -------------------------------------------------------------

TEST_F(WindowTracking, ATitleDragMovesTheWindowByTheOffsetAndPastTheEdgeCancels) {
  const WindowRecordId record = OpenHitWindow(NewObject(kPlotKind), PixelRect{60, 60, 160, 200});
  const std::vector<uint32_t> before = Pixels();
  // Row 50 is in the title, above the content's top at 60. The moves add up to 120 across and 40
  // down, and the first, 12 across, already passes the slop.
  PressAt(100, 50);
  for (int step = 1; step <= 10; ++step) MoveTo(100 + 12 * step, 50 + 4 * step);
  DragWindowByTitle();
  EXPECT_EQ(RectOf(record), (PixelRect{100, 180, 200, 320}));
  ASSERT_TRUE(RunUpdatePassesForTest());
  EXPECT_EQ(RegionFormulaMismatchesForTest(), "");

  // Within 4 pixels of the edge the outline still shows; past it the drag is cancelled.
  const PixelRect moved = RectOf(record);
  const std::vector<uint32_t> settled = Pixels();
  PressAt(200, 90);
  // These are columns 395 and 396. The release is at 396, so the window stays put although the
  // pointer went 196 columns from the press.
  MoveTo(kWidth - 5, 90);
  MoveTo(kWidth - 4, 90);
  DragWindowByTitle();
  EXPECT_EQ(RectOf(record), moved);
  EXPECT_TRUE(Pixels() == settled);
  static_cast<void>(before);
}

TEST_F(WindowTracking, ACorkboardMemberIsPinnedAtItsEdgeUpTo64PixelsBeyondAndLostFurther) {
  const CellId corkboard = NewObject(kCorkboardKind);
  const WindowRecordId board = OpenWindowRecordBehindForTest(corkboard, kNoWindowRecord,
                                                             PixelRect{40, 40, 260, 340});
  const WindowRecordId member = OpenHitWindow(NewObject(kPlotKind), PixelRect{80, 80, 160, 200});
  // Record ids count from 1 and the pool from 0, hence the subtraction. Setting enclosing directly
  // makes the window a member of the corkboard.
  MutableWindowManagerState().pool[member - 1].enclosing = board;
  const PixelRect frame = WindowRecordOf(member)->frameRect;

  // 60 past the right edge: the frame stops at the corkboard's content edge.
  const int32_t pressH = 120;
  // Two rows below the frame's top edge, which is within the title.
  const int32_t pressV = frame.top + 2;
  PressAt(pressH, pressV);
  // The first term brings the frame's right edge to 340, the corkboard's edge, and 60 more would
  // put it at 400. That is within the 64 allowed, so it is held at 340.
  MoveTo(pressH + (340 - frame.right) + 60, pressV);
  DragWindowByTitle();
  EXPECT_EQ(WindowRecordOf(member)->frameRect.right, 340);

  // 80 past it: the outline vanishes and the member stays.
  const PixelRect pinned = RectOf(member);
  const PixelRect pinnedFrame = WindowRecordOf(member)->frameRect;
  PressAt(pressH, pinnedFrame.top + 2);
  // The frame now touches the edge already, so all 80 pixels lie beyond it, more than the 64 that
  // still pin it.
  MoveTo(pressH + 80, pinnedFrame.top + 2);
  DragWindowByTitle();
  EXPECT_EQ(RectOf(member), pinned);
}

TEST_F(WindowTracking, InALockedCorkboardAMoveIsRefusedAndAPressInPlaceSaysNothing) {
  const CellId corkboard = NewObject(kCorkboardKind);
  SetObjectFlagOf(corkboard, 0, true);
  const WindowRecordId board = OpenWindowRecordBehindForTest(corkboard, kNoWindowRecord,
                                                             PixelRect{40, 40, 260, 340});
  const WindowRecordId member = OpenHitWindow(NewObject(kPlotKind), PixelRect{80, 80, 160, 200});
  MutableWindowManagerState().pool[member - 1].enclosing = board;
  const PixelRect rect = RectOf(member);
  const int32_t v = WindowRecordOf(member)->frameRect.top + 2;

  // The quiet press comes first, because the refusal below leaves an error in the shared state
  // that would spoil this check.
  PressAt(120, v);
  MoveTo(121, v);
  MoveTo(120, v);  // back where it started
  DragWindowByTitle();
  EXPECT_FALSE(GetErrorState().errorPending);

  PressAt(120, v);
  // 20 across and 10 down, well past the slop, so this is a real move and is refused with listed
  // error 4.
  MoveTo(140, v + 10);
  DragWindowByTitle();
  EXPECT_EQ(RectOf(member), rect);
  EXPECT_EQ(GetErrorState().errorCode, kListedError);
  EXPECT_EQ(GetErrorState().listedErrorNumber, 4);
}

// Growing and zooming -------------------------------------------------------------------------

TEST_F(WindowTracking, GrowingStopsAtTheMinimumAndAPointerFarLeftGivesTheStartingWidth) {
  const CellId object = NewObject(kPlotKind);
  const WindowRecordId record = OpenHitWindow(object, PixelRect{60, 60, 160, 200});
  struct Case {
    const char* what;
    int32_t h;
    int32_t v;
    PixelRect expected;
  };
  // The cases run in sequence on one window, each starting from the rect the one before left. The
  // second asks for 20 by 5 and gets 45 by 16, so right is 60 + 45 = 105 and bottom 60 + 16 = 76.
  // The third therefore starts at the minimum, and its starting size and the minimum are the same.
  const Case cases[] = {
      {"grown", 240, 190, {60, 60, 190, 240}},
      {"below the minimum", 80, 65, {60, 60, 76, 105}},  // plots: 16 high, 45 wide
      {"far left and up", -300, -300, {60, 60, 76, 105}},  // the starting size
  };
  for (const Case& c : cases) {
    const PixelRect start = RectOf(record);
    // The press is on the bottom right corner, so the pointer's position is itself the corner
    // being asked for.
    PressAt(start.right, start.bottom);
    MoveTo(c.h, c.v);
    const std::vector<uint32_t> before = Pixels();
    GrowCurrentWindow();
    EXPECT_EQ(RectOf(record), c.expected) << c.what;
    EXPECT_TRUE(TaskIsPending(kContentPassLevel)) << c.what;
    ASSERT_TRUE(RunUpdatePassesForTest());
  }
  // Flag 3 on the object is the mark that the user sized the window.
  EXPECT_TRUE(TestObjectFlagOf(object, 3));
}

TEST_F(WindowTracking, InALockedCorkboardAGrowShowsTheMessageEvenWhenTheSizeIsUnchanged) {
  const CellId corkboard = NewObject(kCorkboardKind);
  SetObjectFlagOf(corkboard, 0, true);
  const WindowRecordId board = OpenWindowRecordBehindForTest(corkboard, kNoWindowRecord,
                                                             PixelRect{40, 40, 260, 340});
  const WindowRecordId member = OpenHitWindow(NewObject(kPlotKind), PixelRect{80, 80, 160, 200});
  MutableWindowManagerState().pool[member - 1].enclosing = board;
  const PixelRect rect = RectOf(member);
  // No move follows, so the button comes up where it went down. Unlike a title press in place, a
  // grow press is refused before any change of size is considered.
  PressAt(rect.right, rect.bottom);
  GrowCurrentWindow();
  EXPECT_EQ(RectOf(member), rect);
  EXPECT_EQ(GetErrorState().errorCode, kListedError);
  EXPECT_EQ(GetErrorState().listedErrorNumber, 4);
}

TEST_F(WindowTracking, ZoomingTwiceReturnsToTheStandardRect) {
  const CellId object = NewObject(kPlotKind);
  const PixelRect standard{60, 60, 160, 200};
  const WindowRecordId record = OpenHitWindow(object, standard);
  const PixelRect box{42, 180, 56, 194};
  // No move is queued, so each press is released inside the box. An ASSERT that fails in here
  // leaves the lambda, not the test.
  auto zoom = [&] {
    PressAt(185, 50);
    Zoom(box);
    EXPECT_FALSE(IsZooming());
    ASSERT_TRUE(RunUpdatePassesForTest());
  };
  zoom();
  const PixelRect big = RectOf(record);
  EXPECT_NE(big, standard);
  // Zooming up clears the sized-by-user flag, and returning to the standard rect sets it again.
  EXPECT_FALSE(TestObjectFlagOf(object, 3));
  zoom();
  EXPECT_EQ(RectOf(record), standard);
  EXPECT_TRUE(TestObjectFlagOf(object, 3));

  // A press released off the box zooms nothing.
  PressAt(185, 50);
  MoveTo(300, 120);
  Zoom(box);
  EXPECT_EQ(RectOf(record), standard);
}

TEST_F(WindowTracking, AZoomOfAWindowAlreadyAtItsBigRectRestoresTheStandardRect) {
  const CellId object = NewObject(kPlotKind);
  const WindowRecordId record = OpenHitWindow(object, PixelRect{60, 60, 160, 200});
  const PixelRect box{42, 180, 56, 194};
  PressAt(185, 50);
  Zoom(box);
  ASSERT_TRUE(RunUpdatePassesForTest());
  const PixelRect big = RectOf(record);
  // Sized by hand to the big rect, with another standard rect.
  const PixelRect otherStandard{80, 100, 150, 260};
  // The window stays at its zoomed rect while its standard rect changes, so the next zoom must
  // choose its direction by comparing rects and read the target from the record at that moment.
  MutableWindowManagerState().pool[record - 1].standardRect = otherStandard;
  // The window has moved, so the press and the box are worked out from the zoomed rect: 5 columns
  // in and 5 rows above the content, inside a box 14 wide and 10 high.
  PressAt(big.left + 5, big.top - 5);
  Zoom(PixelRect{static_cast<int16_t>(big.top - 10), big.left, big.top,
                 static_cast<int16_t>(big.left + 14)});
  EXPECT_EQ(RectOf(record), otherStandard);
}

// Presses on the frame, through the mouse-down dispatch ---------------------------------------

int contentClicks = 0;
// The routine takes no argument, so the count has to live outside it.
void CountContentClick() { ++contentClicks; }

// The press as the main loop dispatches it, the modifiers of its event taken.
void DispatchPressAt(int32_t h, int32_t v) {
  PressAt(h, v);
  // The modifiers are taken from the press before the dispatch, which reads them to tell a
  // right-button press from a left one.
  SnapshotEventModifiers();
  MouseDownDispatch();
}

TEST_F(WindowTracking, ATitlePressDragsAZoomBoxPressZoomsAndACloseBoxPressCloses) {
  const CellId object = NewObject(kPlotKind);
  const PixelRect placed{60, 60, 160, 200};
  const WindowRecordId record = OpenHitWindow(object, placed);
  // The close box (right-most) released off it closes nothing.
  PressAt(193, 52);
  MoveTo(150, 120);
  SnapshotEventModifiers();
  MouseDownDispatch();
  WindowRecordId still = kNoWindowRecord;
  // An ASSERT, since the steps below need the window to be open still.
  ASSERT_TRUE(GetObjectWindowRecord(object, &still));

  PressAt(100, 50);
  for (int step = 1; step <= 10; ++step) MoveTo(100 + 12 * step, 50 + 4 * step);
  SnapshotEventModifiers();
  MouseDownDispatch();
  const PixelRect moved{100, 180, 200, 320};
  EXPECT_EQ(RectOf(record), moved);
  ASSERT_TRUE(RunUpdatePassesForTest());

  // The zoom box, 15 pixels in from the right: twice is back where it was.
  DispatchPressAt(305, 90);
  ASSERT_TRUE(RunUpdatePassesForTest());
  EXPECT_NE(RectOf(record), moved);
  const PixelRect zoomed = RectOf(record);
  // The box has moved with the frame, so its place is worked out again from the zoomed rect.
  DispatchPressAt(zoomed.right - 15, zoomed.top - 10);
  ASSERT_TRUE(RunUpdatePassesForTest());
  EXPECT_EQ(RectOf(record), moved);

  // Dragged back, then the close box released on it closes the window.
  PressAt(220, 90);
  // The exact reverse of the first drag, which brings the close box back under 193, 52 for the
  // press below.
  for (int step = 1; step <= 10; ++step) MoveTo(220 - 12 * step, 90 - 4 * step);
  SnapshotEventModifiers();
  MouseDownDispatch();
  EXPECT_EQ(RectOf(record), placed);
  ASSERT_TRUE(RunUpdatePassesForTest());
  DispatchPressAt(193, 52);
  EXPECT_FALSE(GetObjectWindowRecord(object, &still));
}

TEST_F(WindowTracking, APressActivatesAnInactiveWindowAndReachesItsContent) {
  constexpr uint16_t kFolderKind = 13;  // not click-through
  // The folder kind's content click routine is replaced by the counter, so a click that reaches
  // the content can be counted.
  const SwappedRow<WindowKindTable<WindowRoutine>, WindowRoutine> click(
      WindowKindRoutines().operations.clickContent, kFolderKind, CountContentClick);
  contentClicks = 0;
  const WindowRecordId folder = OpenHitWindow(NewObject(kFolderKind), PixelRect{60, 60, 160, 200});
  // Opened last, so it is the active one. The two windows occupy columns 60 to 200 and 220 to 380
  // and do not overlap, so each press can hit just one of them.
  const WindowRecordId other = OpenHitWindow(NewObject(kPlotKind), PixelRect{60, 220, 160, 380});
  ASSERT_EQ(ActiveWindowRecord(), other);
  DispatchPressAt(100, 100);
  EXPECT_EQ(ActiveWindowRecord(), folder);
  // The press that activates the window is also passed on to its content, and exactly once.
  EXPECT_EQ(contentClicks, 1);

  // The right button on the title of an inactive window selects it and drags nothing.
  PressAt(300, 50);
  // PressAt posts a left-button event, so the right button is set by hand. SnapshotEventModifiers
  // is not called here, as it would replace this value with the event's own.
  MutableEventModifiers().rightButtonModifier = true;
  for (int step = 1; step <= 5; ++step) MoveTo(300 - 10 * step, 50 + 10 * step);
  MouseDownDispatch();
  // The modifiers are shared state and would otherwise carry over into later dispatches.
  MutableEventModifiers().rightButtonModifier = false;
  EXPECT_EQ(ActiveWindowRecord(), other);
  EXPECT_EQ(RectOf(other), (PixelRect{60, 220, 160, 380}));
}

}  // namespace
}  // namespace korvel
