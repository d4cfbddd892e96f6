// Scroll bars: their geometry, the thumb's place and value, and presses scripted on the
// headless queue and fake clock (a held button with nothing queued is released where it
// last was, unless the backend holds it until a time). A kind's routines are recorded by
// swapping its rows of the scroll routing.

#include "platform/scroll_bars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/handles.h"
#include "foundation/hooks.h"
#include "os/headless/headless.h"
#include "os/window.h"
#include "platform/cursors.h"
#include "platform/graphics_state.h"
#include "platform/interface_palette.h"
#include "platform/main_window.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/pixel_rects.h"
#include "platform/window_geometry.h"
#include "platform/window_port.h"
#include "platform/window_records.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/property_table.h"
#include "testing/update_passes_for_test.h"
#include "testing/window_manager_for_test.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

constexpr int32_t kWidth = 400;
constexpr int32_t kHeight = 300;
constexpr uint16_t kTableKind = 18;
constexpr uint16_t kVariableWindowKind = 25;
// Clock units in one tick: the recorders divide the clock by it, and HoldForTicks multiplies by
// it.
constexpr uint32_t kTick = 16;
constexpr uint32_t kStartTick = 1000;
// The window's content in the main window; local rect {0, 0, 150, 200}.
const PixelRect kWindowRect{60, 60, 210, 260};
// The window's local height and width, from kWindowRect: 210 - 60 = 150 and 260 - 60 = 200. They
// must change together with it.
constexpr int32_t kBottom = 150;
constexpr int32_t kRight = 200;

// Takes the edges in PixelRect's order: top, left, bottom, right. The casts are needed because
// brace initialisation refuses to narrow an int32_t to int16_t.
PixelRect R(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return PixelRect{static_cast<int16_t>(top), static_cast<int16_t>(left),
                   static_cast<int16_t>(bottom), static_cast<int16_t>(right)};
}

// What the swapped rows saw.
struct Step {
  bool vertical;
  bool forward;
  bool page;
  uint32_t tick;
  uint8_t pressedPart;
};
struct Recorder {
  std::vector<Step> steps;
  std::vector<int32_t> scrolledTo;  // the bar's value at each scroll-to call
  int contentClicks = 0;
  int numberBoxClicks = 0;
};
// The routing rows are plain function pointers and can't capture a test's locals, so the recorders
// write to this global. Tests that loop over cases reset it before each one.
Recorder recorded;

// The step routine is told only the direction and the page flag, so the orientation comes from
// IsTrackingVerticalBar(). It doesn't move the value, so the thumb stays where it is and a held
// page area is never overtaken by it. A pressed part of 255 stands for a missing bar, since the
// real parts end at 5.
void RecordStep(bool forward, bool page) {
  const bool vertical = IsTrackingVerticalBar();
  const ScrollBarRecord* bar = ScrollBarOf(vertical);
  recorded.steps.push_back(Step{vertical, forward, page, os::Headless().PeekClock() / kTick,
                                bar != nullptr ? bar->pressedPart : uint8_t{255}});
}

// Reads the value from the record because the routine receives only the orientation: the tracking
// code must have stored the dragged value before it calls. A missing bar is recorded as -1, which
// a drag can't produce because its values start at 0.
void RecordScrollTo(bool vertical) {
  const ScrollBarRecord* bar = ScrollBarOf(vertical);
  recorded.scrolledTo.push_back(bar != nullptr ? bar->value : -1);
}

class ScrollBars : public WindowManagerTest {
 protected:
  // The clock is put on an exact multiple of kTick with a step of 0, so the tests can compare
  // whole ticks. The update passes run before the test body, so the desktop's first drawing is not
  // mixed into pixels the test compares later.
  void SetUp() override {
    os::Headless().SetScreenSize(kWidth, kHeight);
    WindowManagerTest::SetUp();
    ASSERT_TRUE(CreateInterfacePalette());
    OpenDesktopForTest();
    os::Headless().SetClockStep(0);
    os::Headless().SetClock(kStartTick * kTick);
    ASSERT_TRUE(RunUpdatePassesForTest());
    recorded = Recorder{};
  }

  // A window of the kind made current, active and the hit record, its passes run.
  WindowRecordId OpenWindow(uint16_t kind, bool active = true) {
    // EXPECT is used rather than ASSERT because the method returns a value, and ASSERT can only
    // leave a void function.
    CellId object = kNoCell;
    EXPECT_TRUE(NewIconObjectCell(kind, &object));
    const WindowRecordId record = OpenWindowRecordBehindForTest(object, kNoWindowRecord,
                                                                kWindowRect);
    // Skipping only this call leaves a window that is current but not active. The bar routines
    // still work on it, and a bar attached to it starts inactive.
    if (active) SetActiveRecord(record);
    EnterWindowPort(object);
    SetHitRecord(record);
    EXPECT_TRUE(RunUpdatePassesForTest());
    object_ = object;
    return record;
  }

  // Gives the bars their standard places in the 150 by 200 window: vertical {0, 187, 136, 200} and
  // horizontal {137, 0, 150, 186}. The press points in the tests depend on these. A failed ASSERT
  // here leaves only this helper, and the calling test goes on.
  void AttachBoth(int32_t value = 0, int32_t maximum = 100) {
    PixelRect vertical;
    PixelRect horizontal;
    PixelRect content;
    SplitScrollBarRects(R(0, 0, kBottom, kRight), &vertical, &horizontal, &content);
    ASSERT_TRUE(AttachScrollBar(vertical, true, value, maximum));
    ASSERT_TRUE(AttachScrollBar(horizontal, false, value, maximum));
  }

  // A press at a local point, taken as the main window takes it.
  static void PressAt(int32_t h, int32_t v) {
    const int32_t mainH = kWindowRect.left + h;
    const int32_t mainV = kWindowRect.top + v;
    os::PostEvent(os::LeftButtonEvent(os::EventKind::MouseDown, mainH, mainV, true));
    std::optional<os::Event> taken;
    do {
      taken = os::TakeEvent();
    } while (taken && taken->kind != os::EventKind::MouseDown);
    if (taken) RecordMouseState(*taken);
    SetLocalMousePoint(PixelPoint{static_cast<int16_t>(v), static_cast<int16_t>(h)});
  }
  static void MoveTo(int32_t h, int32_t v) {
    os::PostEvent(os::LeftButtonEvent(os::EventKind::MouseMove, kWindowRect.left + h,
                             kWindowRect.top + v, true));
  }
  // The time counts from the clock at the moment of the call, so call it right after PressAt and
  // before the tracking starts.
  static void HoldForTicks(uint32_t ticks) {
    os::Headless().HoldButtonsUntil(os::Headless().PeekClock() + ticks * kTick);
  }

  CellId object_ = kNoCell;
};

// Geometry -------------------------------------------------------------------------------

TEST(ScrollBarGeometry, TheBarsTheContentAndTheSizeBoxShareTheWindowsCorner) {
  // With T, L, B, R as the window's edges, the vertical bar is {T, R-13, B-14, R}, the horizontal
  // {B-13, L, B, R-14} and the content {T, L, B-14, R-14}. The 14 is the bar plus its separator. A
  // 14 by 14 window leaves both bars and the content empty, and the negative case shows that
  // nothing assumes an origin at 0.
  struct Case {
    PixelRect window;
    PixelRect vertical;
    PixelRect horizontal;
    PixelRect content;
  };
  // Worked by hand from the 13-pixel bars, the 1-pixel separators and the 13 x 13 box.
  const Case cases[] = {
      {R(0, 0, 150, 200), R(0, 187, 136, 200), R(137, 0, 150, 186), R(0, 0, 136, 186)},
      {R(10, 20, 60, 120), R(10, 107, 46, 120), R(47, 20, 60, 106), R(10, 20, 46, 106)},
      {R(0, 0, 14, 14), R(0, 1, 0, 14), R(1, 0, 14, 0), R(0, 0, 0, 0)},
      {R(-5, -8, 40, 30), R(-5, 17, 26, 30), R(27, -8, 40, 16), R(-5, -8, 26, 16)},
  };
  for (const Case& c : cases) {
    PixelRect vertical;
    PixelRect horizontal;
    PixelRect content;
    SplitScrollBarRects(c.window, &vertical, &horizontal, &content);
    EXPECT_EQ(vertical, c.vertical);
    EXPECT_EQ(horizontal, c.horizontal);
    EXPECT_EQ(content, c.content);
    const PixelRect box = ScrollBarRectsOf(c.window).sizeBox;
    EXPECT_EQ(box, R(c.window.bottom - 13, c.window.right - 13, c.window.bottom, c.window.right));
  }
}

// The offset and the value against the formulas worked in long double, for every travel up
// to 2000 and maxima across the 32-bit range.
TEST(ScrollBarGeometry, TheThumbsOffsetAndValueFollowTheRoundedShares) {
  // The large maxima guard the arithmetic: 2000 * 2147483647 is about 4.3 million million, far
  // beyond 32 bits, so a product formed in int32_t would overflow.
  const int32_t maxima[] = {1, 2, 3, 7, 100, 999, 65535, 1000000, 123456789, 2147483646,
                            2147483647};
  for (int32_t travel = 0; travel <= 2000; ++travel) {
    for (int32_t maximum : maxima) {
      // For a maximum of 1 or 2 some of these values coincide, which only repeats a check. None
      // leaves the range 0 to maximum, so the offset must stay within 0 to travel.
      const int32_t values[] = {0, 1, maximum / 3, maximum / 2, maximum - 1, maximum};
      for (int32_t value : values) {
        const long double share = static_cast<long double>(value) / maximum;
        const auto expected = static_cast<int32_t>(std::trunc(travel * share + 0.5L));
        const int32_t offset = ThumbOffset(travel, value, maximum);
        ASSERT_NEAR(offset, expected, 0) << travel << " " << value << " " << maximum;
        ASSERT_GE(offset, 0);
        ASSERT_LE(offset, travel);
      }
      const int32_t offsets[] = {0, travel / 2, travel};
      for (int32_t offset : offsets) {
        const int32_t value = ThumbValue(offset, travel, maximum);
        // The exact formula below divides by the travel, so a travel of 0 is checked apart: it
        // must give 0 for any maximum.
        if (travel == 0) {
          ASSERT_EQ(value, 0);
          continue;
        }
        const long double exact = static_cast<long double>(offset) * maximum / travel + 0.5L;
        ASSERT_EQ(value, static_cast<int64_t>(std::trunc(exact))) << travel << " " << offset;
        ASSERT_GE(value, 0);
        ASSERT_LE(value, maximum);
      }
    }
  }
  // Both degenerate cases must give 0 rather than divide by zero or place a thumb: no travel, and
  // a maximum of 0.
  EXPECT_EQ(ThumbOffset(0, 5, 10), 0);
  EXPECT_EQ(ThumbOffset(100, 5, 0), 0);
}

TEST(ScrollBarGeometry, APartsLayoutClampsTheValueAndAShortBarKeepsItsFirstArrow) {
  ScrollBarRecord bar;
  bar.rect = R(0, 187, 136, 200);  // 136 long: track 14 to 122, travel 93
  bar.maximum = 100;
  bar.value = 250;  // drawn as the maximum
  ScrollBarParts parts = SplitScrollBarParts(bar, true);
  EXPECT_EQ(parts.firstArrow, R(0, 187, 13, 200));
  EXPECT_EQ(parts.firstLine, R(13, 187, 14, 200));
  EXPECT_EQ(parts.track, R(14, 187, 122, 200));
  EXPECT_EQ(parts.travel, 93);
  EXPECT_EQ(parts.offset, 93);
  // The thumb starts after the track's start, its offset and its leading line: 14 + 93 + 1 = 108.
  // Its trailing line ends at 122, where the track ends, so the page area after it is empty.
  EXPECT_EQ(parts.thumb, R(108, 187, 121, 200));
  EXPECT_EQ(parts.pageAfter, R(122, 187, 122, 200));
  EXPECT_EQ(parts.secondLine, R(122, 187, 123, 200));
  EXPECT_EQ(parts.secondArrow, R(123, 187, 136, 200));
  bar.value = -40;  // drawn as 0
  parts = SplitScrollBarParts(bar, true);
  EXPECT_EQ(parts.offset, 0);
  EXPECT_EQ(parts.pageBefore, R(14, 187, 14, 200));
  EXPECT_EQ(parts.thumbLineBefore, R(14, 187, 15, 200));

  // 20 long, horizontal: the arrows overlap, the first wins; no travel.
  bar.rect = R(137, 0, 150, 20);
  bar.value = 50;
  parts = SplitScrollBarParts(bar, false);
  EXPECT_EQ(parts.firstArrow, R(137, 0, 150, 13));
  EXPECT_EQ(parts.secondArrow, R(137, 13, 150, 20));
  EXPECT_EQ(parts.secondLine, R(137, 13, 150, 13));
  EXPECT_TRUE(RectIsEmpty(parts.track));
  EXPECT_EQ(parts.travel, 0);
  EXPECT_EQ(parts.offset, 0);
}

// Attaching and detaching ------------------------------------------------------------------

TEST_F(ScrollBars, AFailedAttachLeavesNoBarAndDetachFreesTheRecord) {
  OpenWindow(kTableKind);
  // Makes the next allocation fail, so the attach must report false and leave neither the runtime
  // attribute nor a record behind.
  FailNextAllocations(1);
  EXPECT_FALSE(AttachScrollBar(R(0, 187, 136, 200), true, 0, 10));
  ClearAllocationFailures();
  EXPECT_FALSE(HasRuntimeAttribute(object_, kVerticalScrollBarAttribute));
  EXPECT_EQ(ScrollBarOf(true), nullptr);

  ASSERT_TRUE(AttachScrollBar(R(0, 187, 136, 200), true, 3, 10));
  const MemHandle handle = ScrollBarHandle(true);
  ASSERT_NE(handle, kNoMemHandle);
  const ScrollBarRecord* bar = ScrollBarOf(true);
  EXPECT_EQ(bar->value, 3);
  EXPECT_EQ(bar->maximum, 10);
  EXPECT_EQ(bar->shown, 1);
  EXPECT_EQ(bar->active, 1);  // the window is the active one
  EXPECT_EQ(bar->pressedPart, 0);
  // The detach frees the record, so bar must not be read from here on. What follows goes by the
  // attribute and the handle.
  DetachScrollBar(true);
  EXPECT_FALSE(HasRuntimeAttribute(object_, kVerticalScrollBarAttribute));
  EXPECT_FALSE(IsLiveMemHandle(handle));
  DetachScrollBar(true);  // no bar: nothing
}

TEST_F(ScrollBars, AnInactiveWindowsBarStartsInactiveAndBlank) {
  OpenWindow(kTableKind, false);
  // A copy of the whole surface, so drawing anywhere would show, not just drawing inside the bar.
  const std::vector<uint32_t> before = os::ClientSurface().pixels;
  ASSERT_TRUE(AttachScrollBar(R(0, 187, 136, 200), true, 3, 10));
  EXPECT_EQ(ScrollBarOf(true)->active, 0);
  EXPECT_TRUE(os::ClientSurface().pixels == before);
  // Sets the bars' own flag and draws them. The window itself has not been made the active one.
  ActivateScrollBars(true);
  EXPECT_EQ(ScrollBarOf(true)->active, 1);
  EXPECT_FALSE(os::ClientSurface().pixels == before);
}

TEST_F(ScrollBars, WithoutWindowFurnitureNothingIsDrawn) {
  OpenWindow(kTableKind);
  const std::vector<uint32_t> before = os::ClientSurface().pixels;
  // With the flag off the routines must still keep their records up to date and only leave out the
  // drawing. That is why the value of 20 is checked at the end as well as the pixels.
  MutableGraphicsState().windowFurniture = false;
  AttachBoth(50, 100);
  RedrawScrollBars();
  ActivateScrollBars(false);
  ActivateScrollBars(true);
  SetScrollBarValue(20, true);
  MutableGraphicsState().windowFurniture = true;
  EXPECT_TRUE(os::ClientSurface().pixels == before);
  EXPECT_EQ(ScrollBarOf(true)->value, 20);
}

TEST_F(ScrollBars, TheSettersStoreTheirFieldsAndTheGeometryNeedsBothBars) {
  OpenWindow(kTableKind);
  ASSERT_TRUE(AttachScrollBar(R(0, 187, 136, 200), true, 0, 10));
  // The vertical bar exists, but without a horizontal one the call must change neither, so the old
  // rect has to survive.
  SetScrollBarsGeometry(R(1, 2, 3, 4), R(5, 6, 7, 8), 1, 2, 3, 4);  // no horizontal bar
  EXPECT_EQ(ScrollBarOf(true)->rect, R(0, 187, 136, 200));
  ASSERT_TRUE(AttachScrollBar(R(137, 0, 150, 186), false, 0, 10));
  // Horizontal comes before vertical in each pair of arguments: 5 and 50 go to the horizontal bar,
  // 6 and 60 to the vertical one.
  SetScrollBarsGeometry(R(137, 0, 150, 180), R(0, 187, 130, 200), 5, 6, 50, 60);
  const ScrollBarRecord* horizontal = ScrollBarOf(false);
  const ScrollBarRecord* vertical = ScrollBarOf(true);
  EXPECT_EQ(horizontal->rect, R(137, 0, 150, 180));
  EXPECT_EQ(horizontal->value, 5);
  EXPECT_EQ(horizontal->maximum, 50);
  EXPECT_EQ(horizontal->shown, 1);
  EXPECT_EQ(vertical->rect, R(0, 187, 130, 200));
  EXPECT_EQ(vertical->value, 6);
  EXPECT_EQ(vertical->maximum, 60);
  // The stored value may exceed the maximum, here 70 of 65. Clamping belongs to drawing and
  // tracking, so code that reads the record directly must expect such a value.
  SetScrollBarRange(true, 70, 65);
  EXPECT_EQ(vertical->maximum, 65);
  EXPECT_EQ(vertical->value, 70);  // kept as given, drawn as the maximum
  SetVerticalScrollBar(R(10, 187, 136, 200), 3, 9);
  EXPECT_EQ(vertical->rect.top, 10);
  SetHorizontalScrollBar(R(137, 0, 150, 186), 4, 8);
  EXPECT_EQ(horizontal->maximum, 8);
}

// Auto-repeat --------------------------------------------------------------------------

TEST_F(ScrollBars, AHeldArrowOrPageAreaStepsAtTheAcceleratingTicksAndShowsItsPressedPart) {
  struct Case {
    const char* what;
    int32_t h;
    int32_t v;
    bool vertical;
    bool forward;
    bool page;
    uint8_t part;
  };
  // The vertical bar is {0, 187, 136, 200}, value 50 of 100: thumb at 14 + 47.
  const Case cases[] = {
      {"first arrow", 193, 5, true, false, false, kFirstArrowPart},
      {"second arrow", 193, 130, true, true, false, kSecondArrowPart},
      {"page before", 193, 30, true, false, true, kPageBeforePart},
      {"page after", 193, 100, true, true, true, kPageAfterPart},
      {"horizontal first arrow", 5, 143, false, false, false, kFirstArrowPart},
      {"horizontal page after", 150, 143, false, true, true, kPageAfterPart},
  };
  OpenWindow(kTableKind);
  AttachBoth(50, 100);
  const SwappedRow step(ScrollRouting().stepScroll, kTableKind, RecordStep);
  for (const Case& c : cases) {
    recorded = Recorder{};
    // Read before the press for each case, so the steps are counted from the press and the clock
    // advance at the end of the loop doesn't shift them.
    const uint32_t start = os::Headless().PeekClock() / kTick;
    PressAt(c.h, c.v);
    HoldForTicks(30);
    ClickScrollingWindow();
    // The gaps shrink from 8 to 6 to 4 and then stay at 2 ticks. The first step comes with the
    // press itself, and a step due exactly at tick 30, when the hold ends, still counts.
    const std::vector<uint32_t> expected = {0, 8, 14, 18, 20, 22, 24, 26, 28, 30};
    ASSERT_EQ(recorded.steps.size(), expected.size()) << c.what;
    for (size_t i = 0; i < expected.size(); ++i) {
      const Step& s = recorded.steps[i];
      EXPECT_EQ(s.tick - start, expected[i]) << c.what << " step " << i;
      EXPECT_EQ(s.vertical, c.vertical) << c.what;
      EXPECT_EQ(s.forward, c.forward) << c.what;
      EXPECT_EQ(s.page, c.page) << c.what;
      EXPECT_EQ(s.pressedPart, c.part) << c.what;
    }
    // The pressed part must be cleared on release, or the arrow would go on being drawn pressed.
    EXPECT_EQ(ScrollBarOf(c.vertical)->pressedPart, 0) << c.what;
    os::Headless().AdvanceClock(5 * kTick);
  }
}

TEST_F(ScrollBars, APressedArrowShowsItsPressedGlyphUntilTheRelease) {
  OpenWindow(kTableKind);
  AttachBoth(50, 100);
  // Reads the first arrow's 13 by 13 pixels from the surface, in main-window coordinates. It
  // captures nothing, which lets it become the plain function pointer stored in read.
  const auto arrowPixels = [] {
    std::vector<uint32_t> pixels;
    const os::Surface& surface = os::ClientSurface();
    for (int32_t v = kWindowRect.top; v < kWindowRect.top + 13; ++v) {
      for (int32_t h = kWindowRect.left + 187; h < kWindowRect.left + 200; ++h) {
        pixels.push_back(surface.pixels[static_cast<size_t>(v * surface.width + h)]);
      }
    }
    return pixels;
  };
  // Static because the step routine below must be a lambda without captures and can reach only
  // static objects. They outlive the test body, hence the clear.
  static std::vector<std::vector<uint32_t>> seen;
  static std::vector<uint32_t> (*read)() = nullptr;
  seen.clear();
  read = +arrowPixels;
  const std::vector<uint32_t> released = arrowPixels();
  const SwappedRow step(ScrollRouting().stepScroll, kTableKind,
                        +[](bool, bool) { seen.push_back(read()); });
  PressAt(193, 5);
  // Eight ticks reach just the first repeat, so the steps at 0 and 8 give two samples, both taken
  // while the arrow is down.
  HoldForTicks(8);
  ClickScrollingWindow();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_FALSE(seen[0] == released);
  EXPECT_TRUE(seen[1] == seen[0]);
  EXPECT_TRUE(arrowPixels() == released);
}

TEST_F(ScrollBars, AnEmptyTrackTakesNoPressButItsArrowsStillStep) {
  OpenWindow(kTableKind);
  // A maximum of 0 means there is no thumb, so a press on the track must cause neither a page step
  // nor a drag.
  AttachBoth(0, 0);
  const SwappedRow step(ScrollRouting().stepScroll, kTableKind, RecordStep);
  const SwappedRow to(ScrollRouting().scrollToValue, kTableKind, RecordScrollTo);
  PressAt(193, 60);
  ClickScrollingWindow();
  EXPECT_TRUE(recorded.steps.empty());
  EXPECT_TRUE(recorded.scrolledTo.empty());
  PressAt(193, 130);
  ClickScrollingWindow();
  // No hold time was set, so the button is released before the first repeat and only the step of
  // the press remains.
  EXPECT_EQ(recorded.steps.size(), 1u);
}

// The thumb ------------------------------------------------------------------------------

TEST_F(ScrollBars, ADraggedThumbPinsBothEndsAndHeldStillStepsAtMostOnceATick) {
  OpenWindow(kTableKind);
  AttachBoth(50, 100);
  const SwappedRow to(ScrollRouting().scrollToValue, kTableKind, RecordScrollTo);
  // The thumb of value 50 lies at 14 + 47 + 1 = 62 to 75.
  PressAt(193, 68);
  MoveTo(193, 40);   // 28 up: offset 19, value trunc(19 * 100 / 93 + 0.5) = 20
  // The offset would be 47 + (-80 - 68) = -101, pinned to 0. The next move gives 47 + (400 - 68) =
  // 379, pinned to the travel of 93, which is the maximum.
  MoveTo(193, -80);  // past the start: 0
  MoveTo(193, 400);  // past the end: the maximum
  ClickScrollingWindow();
  // At the press the thumb's offset 47 gives back trunc(47 * 100 / 93 + 0.5) = 51.
  ASSERT_GE(recorded.scrolledTo.size(), 4u);
  EXPECT_EQ(recorded.scrolledTo[0], 51);
  EXPECT_EQ(recorded.scrolledTo[1], 20);
  EXPECT_EQ(recorded.scrolledTo[2], 0);
  // The last entry is checked instead of index 3 because the tracking may call again before the
  // release.
  EXPECT_EQ(recorded.scrolledTo.back(), 100);
  EXPECT_EQ(ScrollBarOf(true)->value, 100);

  // Held still while the clock runs 20 ticks: at most a step a tick, and only the bar drawn.
  SetScrollBarValue(50, true);
  ASSERT_TRUE(RunUpdatePassesForTest());
  recorded = Recorder{};
  os::Headless().ClearPresentedDamage();
  PressAt(193, 68);
  HoldForTicks(20);
  ClickScrollingWindow();
  EXPECT_GE(recorded.scrolledTo.size(), 2u);
  // Ticks 0 to 20 inclusive make at most 21 calls.
  EXPECT_LE(recorded.scrolledTo.size(), 21u);
  // The value must not creep while the thumb is held. The first call turns 50 into 51, and 51 lays
  // out at trunc(93 * 51 / 100 + 0.5) = 47, the same offset as before.
  for (int32_t value : recorded.scrolledTo) EXPECT_EQ(value, 51);
  // The damage is in main-window coordinates, so the bar is moved by the window's origin and
  // becomes {60, 247, 196, 260}.
  const PixelRect bar = ShiftedRect(R(0, 187, 136, 200), kWindowRect.left, kWindowRect.top);
  for (const os::DamageList& damage : os::Headless().PresentedDamage()) {
    for (const os::SurfaceRect& rect : damage.rects) {
      EXPECT_GE(rect.top, bar.top);
      EXPECT_GE(rect.left, bar.left);
      EXPECT_LE(rect.bottom, bar.bottom);
      EXPECT_LE(rect.right, bar.right);
    }
  }
}

TEST_F(ScrollBars, AThumbWithNoTravelDragsToZero) {
  OpenWindow(kTableKind);
  // 40 long: track 14 to 26, shorter than the thumb.
  ASSERT_TRUE(AttachScrollBar(R(0, 187, 40, 200), true, 7, 10));
  const SwappedRow to(ScrollRouting().scrollToValue, kTableKind, RecordScrollTo);
  // The track is 12 long and the thumb with its lines needs 15, so the travel is held at 0 instead
  // of -3. The press still catches the thumb, and the stored 7 becomes 0 wherever the pointer
  // goes.
  PressAt(193, 16);
  MoveTo(193, 30);
  ClickScrollingWindow();
  ASSERT_FALSE(recorded.scrolledTo.empty());
  for (int32_t value : recorded.scrolledTo) EXPECT_EQ(value, 0);
}

// Routing a click ----------------------------------------------------------------------

TEST_F(ScrollBars, AClickGoesToTheContentABarOrTheSizeBoxByWhereItFalls) {
  enum Goes { kContent, kHorizontal, kVertical, kSizeBox };
  struct Case {
    bool horizontal;
    bool vertical;
    int32_t h;
    int32_t v;
    Goes goes;
  };
  // The bars are attached one pixel wider, over the separators, so that every point on
  // the edges falls on a bar's second arrow; the routing goes by the window's edges alone.
  const Case cases[] = {
      {true, true, kRight - 15, kBottom - 15, kContent},
      {true, true, kRight - 15, kBottom - 14, kHorizontal},
      {true, true, kRight - 14, kBottom - 15, kVertical},
      {true, true, kRight - 14, kBottom - 14, kSizeBox},
      {true, false, kRight - 14, kBottom - 15, kContent},
      {true, false, kRight - 15, kBottom - 14, kHorizontal},
      {true, false, kRight - 14, kBottom - 14, kSizeBox},
      {false, true, kRight - 15, kBottom - 14, kContent},
      {false, true, kRight - 14, kBottom - 15, kVertical},
      {false, true, kRight - 14, kBottom - 14, kSizeBox},
      {false, false, kRight - 15, kBottom - 15, kSizeBox},
      {false, false, 20, 20, kSizeBox},
  };
  const WindowRecordId record = OpenWindow(kTableKind);
  const SwappedRow step(ScrollRouting().stepScroll, kTableKind, RecordStep);
  const SwappedRow click(ScrollRouting().contentClick, kTableKind,
                         +[] { ++recorded.contentClicks; });
  int i = 0;
  for (const Case& c : cases) {
    recorded = Recorder{};
    DetachScrollBar(true);
    DetachScrollBar(false);
    if (c.vertical) {
      ASSERT_TRUE(AttachScrollBar(R(0, 186, 136, 200), true, 0, 10));
    }
    if (c.horizontal) {
      ASSERT_TRUE(AttachScrollBar(R(136, 0, 150, 186), false, 0, 10));
    }
    // Copied by value, because a drag of the size box changes the record's rect.
    const PixelRect before = WindowRecordOf(record)->rect;
    PressAt(c.h, c.v);
    // Only the size box cases move the pointer. The window must grow by exactly the distance
    // dragged: 30 to the right and 20 down.
    if (c.goes == kSizeBox) MoveTo(c.h + 30, c.v + 20);
    SetClickPhase(kMouseDownPhase);
    ClickScrollingWindow();
    const PixelRect after = WindowRecordOf(record)->rect;
    EXPECT_EQ(recorded.contentClicks, c.goes == kContent ? 1 : 0) << "case " << i;
    if (c.goes == kHorizontal || c.goes == kVertical) {
      ASSERT_EQ(recorded.steps.size(), 1u) << "case " << i;
      EXPECT_EQ(recorded.steps[0].vertical, c.goes == kVertical) << "case " << i;
      EXPECT_TRUE(recorded.steps[0].forward) << "case " << i;
    } else {
      EXPECT_TRUE(recorded.steps.empty()) << "case " << i;
    }
    if (c.goes == kSizeBox) {
      EXPECT_EQ(after.right - before.right, 30) << "case " << i;
      EXPECT_EQ(after.bottom - before.bottom, 20) << "case " << i;
      // Puts the window back to its first size, since the points and bar rects of the later cases
      // are fixed numbers. The port is entered again because attaching and detaching act on the
      // current window.
      SetObjectWindowContentRect(object_, before);
      ASSERT_TRUE(RunUpdatePassesForTest());
      EnterWindowPort(object_);
    } else {
      EXPECT_EQ(after, before) << "case " << i;
    }
    ++i;
  }
}

TEST_F(ScrollBars, TheStripAboveALoweredBarGoesToTheNumberBoxOfAVariableWindowOnly) {
  const SwappedRow box(ScrollRouting().numberBoxClick, kVariableWindowKind,
                       +[] { ++recorded.numberBoxClicks; });
  for (uint16_t kind : {kVariableWindowKind, kTableKind}) {
    recorded = Recorder{};
    OpenWindow(kind);
    // The bar starts at 20 instead of 0, which leaves the strip from 0 to 20 above it. The press
    // at v 10 falls in that strip and must not reach the bar or the content in either kind of
    // window.
    ASSERT_TRUE(AttachScrollBar(R(20, 187, 136, 200), true, 0, 10));
    const SwappedRow step(ScrollRouting().stepScroll, kind, RecordStep);
    const SwappedRow click(ScrollRouting().contentClick, kind, +[] { ++recorded.contentClicks; });
    PressAt(193, 10);
    ClickScrollingWindow();
    EXPECT_EQ(recorded.numberBoxClicks, kind == kVariableWindowKind ? 1 : 0) << kind;
    EXPECT_TRUE(recorded.steps.empty()) << kind;
    EXPECT_EQ(recorded.contentClicks, 0) << kind;
    PressAt(193, 22);  // on the bar's first arrow
    ClickScrollingWindow();
    EXPECT_EQ(recorded.steps.size(), 1u) << kind;
    // Still one click from the first press: a press on the bar itself must not count as a number
    // box click as well.
    EXPECT_EQ(recorded.numberBoxClicks, kind == kVariableWindowKind ? 1 : 0) << kind;
  }
}

TEST_F(ScrollBars, TheCursorPhaseChoosesTheArrowAndTheDragPhasesDoNothing) {
  OpenWindow(kTableKind);
  AttachBoth(50, 100);
  const SwappedRow step(ScrollRouting().stepScroll, kTableKind, RecordStep);
  struct Case {
    int16_t phase;
    CursorId cursor;
  };
  const Case cases[] = {{kCursorPhase, kArrowCursor},
                        {kDragOverPhase, kWorkCursor},
                        {kDropPhase, kWorkCursor}};
  for (const Case& c : cases) {
    // Starts each case from a cursor other than the arrow, so that choosing the arrow shows and
    // leaving the cursor alone shows too.
    SelectCursor(kWorkCursor);
    SetLocalMousePoint(PixelPoint{5, 193});
    SetClickPhase(c.phase);
    // Called directly with the point over the first arrow, where a mouse-down phase would step.
    // The other phases must return without a step.
    TrackScrollBar(ScrollBarHandle(true), true);
    EXPECT_EQ(GetCursorState().lastCursorId, c.cursor) << c.phase;
  }
  SetClickPhase(kMouseDownPhase);
  EXPECT_TRUE(recorded.steps.empty());
}

// The wheel ------------------------------------------------------------------------------

TEST_F(ScrollBars, EachWheelNotchIsThreeArrowStepsOfTheWindowUnderThePointer) {
  const WindowRecordId record = OpenWindow(kTableKind, false);
  AttachBoth(50, 100);
  // Another window is active and current; the one under the pointer stays inactive.
  CellId other = kNoCell;
  ASSERT_TRUE(NewIconObjectCell(kTableKind, &other));
  const WindowRecordId front =
      OpenWindowRecordBehindForTest(other, kNoWindowRecord, R(220, 300, 290, 390));
  SetActiveRecord(front);
  EnterWindowPort(other);
  const SwappedRow step(ScrollRouting().stepScroll, kTableKind, RecordStep);
  struct Case {
    int16_t notches;
    bool shift;
    size_t steps;
    bool vertical;
    bool forward;
  };
  // Positive notches scroll back and negative ones forward, three steps each: 3 notches make 9
  // steps back, -1 makes 3 forward. Shift sends the 2 notches to the horizontal bar as 6 steps.
  const Case cases[] = {{3, false, 9, true, false},
                        {-1, false, 3, true, true},
                        {2, true, 6, false, false}};
  for (const Case& c : cases) {
    recorded = Recorder{};
    os::Event wheel;
    wheel.kind = os::EventKind::Wheel;
    wheel.wheelNotches = c.notches;
    wheel.shiftDown = c.shift;
    wheel.h = 100;
    wheel.v = 100;
    MainWindowProc(wheel);
    ASSERT_EQ(recorded.steps.size(), c.steps) << c.notches;
    for (const Step& s : recorded.steps) {
      EXPECT_EQ(s.vertical, c.vertical);
      EXPECT_EQ(s.forward, c.forward);
      EXPECT_FALSE(s.page);
    }
    // The wheel works in another window for a moment, but both the active and the current window
    // must be the same afterwards.
    EXPECT_EQ(ActiveWindowRecord(), front);
    EXPECT_EQ(GetCurrentWindow(), other);
  }
  // Without the bar, and outside every window with bars, nothing.
  RunInObjectWindow(object_, [] { DetachScrollBar(true); });
  recorded = Recorder{};
  os::Event wheel;
  wheel.kind = os::EventKind::Wheel;
  wheel.wheelNotches = 1;
  wheel.h = 100;
  wheel.v = 100;
  MainWindowProc(wheel);
  // This point lies inside the front window, which has no bars of its own.
  wheel.h = 320;
  wheel.v = 240;
  MainWindowProc(wheel);
  EXPECT_TRUE(recorded.steps.empty());
  static_cast<void>(record);
}

}  // namespace
}  // namespace korvel
