// Scroll bars on the screen: a variable table's window with both bars, worked through XTest
// as a user would, its steps moving the bar's value as they do headless; afterwards the
// server shows exactly the client surface.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "foundation/scratch_file.h"
#include "os/gtk/testing/gtk_test_fixture.h"
#include "platform/main_window.h"
#include "platform/scroll_bars.h"
#include "platform/window_manager.h"
#include "platform/window_port.h"
#include "store/document.h"
#include "testing/object_store.h"
#include "testing/update_passes_for_test.h"
#include "testing/window_records_for_test.h"

namespace korvel::os {
namespace {

constexpr uint16_t kTableKind = 18;
// Content {0, 0, 150, 200} locally: the vertical bar {0, 187, 136, 200}, track 14 to 122.
constexpr PixelRect kWindowRect{40, 60, 190, 260};

int steps = 0;

// Each step moves the bar by one, or ten for a page, as a kind's would.
void StepBar(bool forward, bool page) {
  ++steps;
  const bool vertical = IsTrackingVerticalBar();
  const ScrollBarRecord* bar = ScrollBarOf(vertical);
  if (bar == nullptr) return;
  const int32_t by = (page ? 10 : 1) * (forward ? 1 : -1);
  SetScrollBarValue(std::clamp(bar->value + by, 0, bar->maximum), vertical);
}

class GtkScrollBars : public ProgramOnGtkTest {
 protected:
  void SetUp() override {
    ProgramOnGtkTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(InitWindowManager());
    ASSERT_TRUE(CreateScratchFile());
    ASSERT_TRUE(NewDocument());
    const CellId object = korvel::NamedObjectForTest("Data", kTableKind);
    const WindowRecordId record = OpenWindowRecordForTest(object, kWindowRect);
    SetActiveRecord(record);
    ASSERT_TRUE(RunUpdatePassesForTest());
    EnterWindowPort(object);
    PixelRect vertical;
    PixelRect horizontal;
    PixelRect content;
    SplitScrollBarRects(PixelRect{0, 0, 150, 200}, &vertical, &horizontal, &content);
    ASSERT_TRUE(AttachScrollBar(vertical, true, 50, 100));
    ASSERT_TRUE(AttachScrollBar(horizontal, false, 50, 100));
    ScrollRouting().stepScroll.Fill(kTableKind, StepBar);
    steps = 0;
  }
  void TearDown() override {
    ScrollRouting().stepScroll.Fill(kTableKind, nullptr);
    CloseDocument();
    CloseScratchFile();
    ProgramOnGtkTest::TearDown();
  }

  void RootOfLocal(int h, int v, int* x, int* y) {
    ClientOrigin(x, y);
    *x += kWindowRect.left + h;
    *y += kWindowRect.top + v;
  }

  // The pointer pressed at a local point, the press taken as the main window takes it.
  void PressAtLocal(int h, int v) {
    int rootX = 0;
    int rootY = 0;
    RootOfLocal(h, v, &rootX, &rootY);
    x().MovePointer(rootX, rootY);
    x().PressButton(1);
    std::vector<Event> events = GatherEventsUntil([](const std::vector<Event>& seen) {
      for (const Event& e : seen) {
        if (e.kind == EventKind::MouseDown) return true;
      }
      return false;
    });
    for (const Event& e : events) {
      if (e.kind == EventKind::MouseDown) RecordMouseState(e);
    }
    SetLocalMousePoint(PixelPoint{static_cast<int16_t>(v), static_cast<int16_t>(h)});
  }

  static gboolean Release(gpointer self) {
    static_cast<GtkScrollBars*>(self)->x().ReleaseButton(1);
    return G_SOURCE_REMOVE;
  }
};

TEST_F(GtkScrollBars, AHeldArrowADraggedThumbAndTheWheelMoveTheValue) {
  // The second arrow held for 300 ms: steps at once and 8, 14 and 18 ticks later at least.
  const uint32_t start = Milliseconds();
  PressAtLocal(193, 130);
  g_timeout_add(300, Release, this);
  ClickScrollingWindow();
  const uint32_t ticks = (Milliseconds() - start) / 16;
  EXPECT_GE(steps, 4);
  int expected = 0;  // the most steps the schedule allows in the time held
  for (uint32_t tick = 0, delay = 10;; ) {
    if (tick > ticks) break;
    ++expected;
    delay = delay > 2 ? delay - 2 : 0;
    tick += delay > 0 ? delay : 2;
  }
  EXPECT_LE(steps, expected);
  EXPECT_EQ(ScrollBarOf(true)->value, 50 + steps);
  EXPECT_EQ(ScrollBarOf(true)->pressedPart, 0);
  PresentAndSync();
  EXPECT_TRUE(ScreenShowsSurface());

  // The thumb dragged past the end pins the maximum.
  const ScrollBarParts parts = SplitScrollBarParts(*ScrollBarOf(true), true);
  const int thumbV = (parts.thumb.top + parts.thumb.bottom) / 2;
  PressAtLocal(193, thumbV);
  int rootX = 0;
  int rootY = 0;
  RootOfLocal(193, thumbV + 300, &rootX, &rootY);
  x().MovePointer(rootX, rootY);
  g_timeout_add(200, Release, this);
  ClickScrollingWindow();
  EXPECT_EQ(ScrollBarOf(true)->value, 100);
  PresentAndSync();
  EXPECT_TRUE(ScreenShowsSurface());

  // Three notches away from the user: nine steps back, as headless.
  steps = 0;
  RootOfLocal(80, 60, &rootX, &rootY);
  x().MovePointer(rootX, rootY);
  for (int i = 0; i < 3; ++i) {
    x().PressButton(4);
    x().ReleaseButton(4);
  }
  std::vector<Event> events = GatherEventsUntil([](const std::vector<Event>& seen) {
    int wheels = 0;
    for (const Event& e : seen) wheels += e.kind == EventKind::Wheel;
    return wheels >= 3;
  });
  for (const Event& e : events) {
    if (e.kind == EventKind::Wheel) MainWindowProc(e);
  }
  EXPECT_EQ(steps, 9);
  EXPECT_EQ(ScrollBarOf(true)->value, 91);
  PresentAndSync();
  EXPECT_TRUE(ScreenShowsSurface());
}

}  // namespace
}  // namespace korvel::os
