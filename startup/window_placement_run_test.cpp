// Placement, zoom and grow limits in whole runs of the program on a 1920 by 1080 client area,
// on the fake clock, each gesture queued as the mouse would give it when the run goes idle:
// plots without a saved place fill the large grid in order, a zoom with Control held and no
// printer is bounded by the fallback page, and growing stops at the kind's limits.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "desktop/folder_windows.h"
#include "os/headless/headless.h"
#include "platform/desktop_icon_area.h"
#include "platform/dialog_templates.h"
#include "platform/event_queue.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/placement_grids.h"
#include "platform/window_frames.h"
#include "platform/window_invalidation.h"
#include "platform/window_operations.h"
#include "platform/window_port.h"
#include "platform/window_records.h"
#include "platform/window_regions.h"
#include "startup/startup.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/role_slots.h"
#include "testing/object_store.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
constexpr uint16_t kPlotKind = 22;
constexpr uint16_t kFolderKind = 11;
constexpr uint16_t kSliderKind = 34;
constexpr int16_t kDontSave = 3;

struct Gesture {
  os::EventKind kind;
  int32_t h;
  int32_t v;
  bool control = false;
  bool held = true;  // the left button, for a move
};

void Queue(const Gesture& gesture) {
  os::Event event;
  event.kind = gesture.kind;
  event.h = static_cast<int16_t>(gesture.h);
  event.v = static_cast<int16_t>(gesture.v);
  event.controlDown = gesture.control;
  event.leftDown = gesture.kind == os::EventKind::MouseDown ||
                   (gesture.kind == os::EventKind::MouseMove && gesture.held);
  event.button = gesture.kind == os::EventKind::MouseMove ? os::MouseButton::None
                                                          : os::MouseButton::Left;
  os::Headless().QueueEvent(event);
}

// A pointer nudge, so that the loop runs another turn.
void Nudge() { Queue({os::EventKind::MouseMove, 1, 1, false, false}); }

// Runs the program; each step runs when the run goes idle, the last one's turn included.
void RunSteps(std::vector<std::function<void()>> steps) {
  os::HeadlessBackend& headless = os::Headless();
  headless.SetScreenSize(kWidth, kHeight);
  // Filing the plots changed the document: the closing question is answered Don't Save.
  headless.Dialogs().Script(kSaveChangesTemplate, {os::DialogAction::Click(kDontSave)});
  headless.SetClockStep(1);
  size_t turn = 0;
  headless.SetIdleHook([&] {
    if (turn < steps.size()) {
      steps[turn]();
      Nudge();
    }
    ++turn;
  });
  EXPECT_EQ(ProgramEntry({}), 0);
  headless.SetIdleHook(nullptr);
  EXPECT_GE(turn, steps.size());
}

// A plot window object as its command would make it, filed on the desktop.
CellId NewPlotOnDesktop() {
  CellId plot = kNoCell;
  EXPECT_TRUE(NewObjectCell(&plot));
  std::vector<uint8_t> state(64, 0);
  state[0] = static_cast<uint8_t>(kPlotKind);
  EXPECT_TRUE(CreateObjectWindow(plot, kPlotKind, state));
  CellId desktop = kNoCell;
  EXPECT_TRUE(GetRoleObject(kRootFolderRole, &desktop));
  MoveObjectToFolder(plot, desktop);
  return plot;
}

PixelRect FrameOf(CellId object) {
  WindowRecordId record = kNoWindowRecord;
  if (!GetObjectWindowRecord(object, &record)) return PixelRect{};
  return WindowRecordOf(record)->frameRect;
}

PixelRect ContentOf(CellId object) {
  WindowRecordId record = kNoWindowRecord;
  if (!GetObjectWindowRecord(object, &record)) return PixelRect{};
  return WindowRecordOf(record)->rect;
}

// The icon area {1, 1, 1079, 1817}: 7 by 5 cells of 259 by 215.
TEST(WindowPlacementRun, ThirtyFivePlotsFillTheLargeGridAndTheNextTakesTheBackmostsCell) {
  std::vector<CellId> plots;
  std::vector<PixelRect> frames;
  PixelRect extra{};
  RunSteps({
      [&] {
        for (int i = 0; i < 35; ++i) plots.push_back(NewPlotOnDesktop());
        for (CellId plot : plots) QueueObjectUpdate(plot);
      },
      [&] {
        for (CellId plot : plots) frames.push_back(FrameOf(plot));
        plots.push_back(NewPlotOnDesktop());
        QueueObjectUpdate(plots.back());
      },
      [&] { extra = FrameOf(plots.back()); },
  });
  ASSERT_EQ(frames.size(), 35u);
  for (int32_t i = 0; i < 35; ++i) {
    const int32_t top = 1 + (i / 7) * 215;
    const int32_t left = 1 + (i % 7) * 259;
    EXPECT_EQ(frames[static_cast<size_t>(i)],
              (PixelRect{static_cast<int16_t>(top), static_cast<int16_t>(left),
                         static_cast<int16_t>(top + 214), static_cast<int16_t>(left + 258)}))
        << i;
  }
  // The first opened lies furthest back: its cell, the first, is taken again.
  EXPECT_EQ(extra, frames[0]);
}

// The zoom box of a plot at {100, 200, 400, 600} pressed and released with Control held:
// (1024 + 45) x 93 / 100 by (1024 + 16) x 93 / 100 is
// 994 by 967; the second click, Control held again, finds the window at its zoom rect and
// puts it back at the standard rect.
TEST(WindowPlacementRun, AZoomWithControlAndNoPrinterIsBoundByTheFallbackPage) {
  CellId plot = kNoCell;
  const PixelRect start{100, 200, 400, 600};
  PixelRect zoomed{};
  PixelRect standard{};
  PixelRect back{};
  // A Control-click on the zoom box where the plot's frame now has it.
  auto clickZoomBox = [&] {
    WindowRecordId record = kNoWindowRecord;
    ASSERT_TRUE(GetObjectWindowRecord(plot, &record));
    const PixelRect box = TitleBarPartsOf(*WindowRecordOf(record)).zoomBox;
    const int32_t h = (box.left + box.right) / 2;
    const int32_t v = (box.top + box.bottom) / 2;
    Queue({os::EventKind::MouseDown, h, v, true});
    Queue({os::EventKind::MouseUp, h, v, true});
  };
  RunSteps({
      [&] {
        plot = NamedObjectForTest("plot", kPlotKind);
        const WindowRecordId record = OpenFrontWindowForTest(plot);
        HideCurrentWindowRecord(record);
        MutableWindowRecordOf(record)->rect = start;
        MutableWindowRecordOf(record)->standardRect = start;
        ShowCurrentWindowRecord(record);
        RefreshPortPlacement();
      },
      clickZoomBox,
      [&] {
        zoomed = ContentOf(plot);
        EnterWindowPort(plot);
        GetStandardRect(&standard);
        clickZoomBox();
      },
      [&] { back = ContentOf(plot); },
  });
  EXPECT_EQ(zoomed.right - zoomed.left, 994);
  EXPECT_EQ(zoomed.bottom - zoomed.top, 967);
  EXPECT_EQ(standard, start);
  EXPECT_EQ(back, start);
}

// Windows without a title bar grow from their content's bottom right corner; here a folder
// and a slider are given that click. The folder stays 80 high both ways; the slider stops
// at 95 going down and keeps its width's change.
TEST(WindowPlacementRun, GrowingStopsAtTheKindsLimits) {
  CellId folder = kNoCell;
  CellId slider = kNoCell;
  std::vector<int32_t> folderHeights;
  std::vector<int32_t> sliderHeights;
  auto open = [](CellId object, const PixelRect& rect) {
    const WindowRecordId record = OpenFrontWindowForTest(object);
    HideCurrentWindowRecord(record);
    MutableWindowRecordOf(record)->rect = rect;
    ShowCurrentWindowRecord(record);
    RefreshPortPlacement();
  };
  auto grow = [](const PixelRect& rect, int32_t dh, int32_t dv) {
    const int32_t h = rect.right - 5;
    const int32_t v = rect.bottom - 5;
    Queue({os::EventKind::MouseDown, h, v});
    Queue({os::EventKind::MouseMove, h + dh / 2, v + dv / 2});
    Queue({os::EventKind::MouseMove, h + dh, v + dv});
    Queue({os::EventKind::MouseUp, h + dh, v + dv});
  };
  RunSteps({
      [&] {
        WindowKindRoutines().operations.clickContent.Fill(kFolderKind, DragOrGrowFromContent);
        WindowKindRoutines().operations.clickContent.Fill(kSliderKind, DragOrGrowFromContent);
        folder = NamedObjectForTest("folder", kFolderKind);
        open(folder, PixelRect{100, 100, 180, 400});
      },
      [&] { grow(ContentOf(folder), 30, 120); },
      [&] {
        folderHeights.push_back(ContentOf(folder).bottom - ContentOf(folder).top);
        grow(ContentOf(folder), 0, -60);
      },
      [&] {
        folderHeights.push_back(ContentOf(folder).bottom - ContentOf(folder).top);
        slider = NamedObjectForTest("slider", kSliderKind);
        open(slider, PixelRect{300, 100, 370, 400});
      },
      [&] { grow(ContentOf(slider), 0, 200); },
      [&] {
        sliderHeights.push_back(ContentOf(slider).bottom - ContentOf(slider).top);
        grow(ContentOf(slider), 0, -40);
      },
      [&] { sliderHeights.push_back(ContentOf(slider).bottom - ContentOf(slider).top); },
  });
  EXPECT_EQ(folderHeights, (std::vector<int32_t>{80, 80}));
  EXPECT_EQ(sliderHeights, (std::vector<int32_t>{95, 55}));
}

}  // namespace
}  // namespace korvel
