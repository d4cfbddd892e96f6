// The mouse in whole runs of the program: the pointer moved over the parts of windows
// chooses their cursors at the idle step, and a press reaches the active window's kind,
// through the message pump and the main loop.

#include <gtest/gtest.h>

#include <vector>

#include "os/headless/headless.h"
#include "platform/cursors.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/window_operations.h"
#include "platform/window_port.h"
#include "platform/window_records.h"
#include "platform/window_regions.h"
#include "startup/startup.h"
#include "store/current_window.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "testing/object_store.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

constexpr uint16_t kPlotKind = 22;
constexpr uint16_t kPictureKind = 33;

struct Step {
  os::EventKind kind;
  int16_t v;
  int16_t h;
  bool shift = false;
  bool control = false;
  bool right = false;
};

struct PressSeen {
  int calls = 0;
  CellId window = kNoCell;
  PixelPoint local;
};
PressSeen pressSeen;

// A plot's content chooses the cursor of its part 2 and records a press.
void PlotContentClick() {
  if (GetClickPhase() == kCursorPhase) {
    SetCursorForPart(2);
    return;
  }
  if (GetClickPhase() != kMouseDownPhase) return;
  ++pressSeen.calls;
  pressSeen.window = GetCurrentWindow();
  pressSeen.local = LocalMousePoint();
}

void QueueStep(const Step& step) {
  os::Event event;
  event.kind = step.kind;
  event.v = step.v;
  event.h = step.h;
  event.shiftDown = step.shift;
  event.controlDown = step.control;
  const bool held = step.kind != os::EventKind::MouseUp;
  event.rightDown = step.right && held;
  event.leftDown = !step.right && step.kind != os::EventKind::MouseMove && held;
  event.button = step.kind == os::EventKind::MouseMove ? os::MouseButton::None
                 : step.right                         ? os::MouseButton::Right
                                                      : os::MouseButton::Left;
  os::Headless().QueueEvent(event);
}

// The plot {40, 60, 200, 300} is the active window, with an update box: its bar
// {26, 60, 39, 300} holds, with the close box on the right as the preferences start, the
// update box at 60-72, the selection box at 259-271, the zoom box at 273-285 and the close
// box at 287-299. Then a thin-framed picture {250, 60, 350, 200} becomes active, whose content drags
// or grows it: with the right button held, the work cursor of the title's popup, and the
// arrow in the grow corner. Each step's event is queued when the run goes idle, and its
// cursor read at the next idle.
TEST(MouseRun, PointerMovesOverTitleBoxesGrowCornerAndContentGiveTheirCursors) {
  pressSeen = PressSeen{};
  using os::EventKind;
  const std::vector<Step> plotSteps = {
      {EventKind::MouseMove, 100, 150},
      {EventKind::MouseMove, 32, 150},
      {EventKind::MouseMove, 120, 150},
      {EventKind::MouseMove, 32, 265, true},
      {EventKind::MouseMove, 120, 150},
      {EventKind::MouseMove, 32, 265, false, true},
      {EventKind::MouseMove, 32, 66},
      {EventKind::MouseMove, 120, 150},
      {EventKind::MouseMove, 32, 290},
      {EventKind::MouseMove, 120, 150},
      {EventKind::MouseMove, 32, 280},
      {EventKind::MouseDown, 123, 77},
      {EventKind::MouseUp, 123, 77},
  };
  const std::vector<CursorId> plotCursors = {1024, 1039, 1024, 1040, 1024, 1041, 1039,
                                             1024, 1039, 1024, 1039, 1024, 1024};
  const std::vector<Step> pictureSteps = {
      {EventKind::MouseDown, 300, 100, false, false, true},
      {EventKind::MouseMove, 300, 110, false, false, true},
      {EventKind::MouseMove, 343, 193, false, false, true},
      {EventKind::MouseMove, 300, 120, false, false, true},
      {EventKind::MouseMove, 336, 186, false, false, true},
      {EventKind::MouseUp, 336, 186, false, false, true},
  };
  const std::vector<CursorId> pictureCursors = {1042, 1042, 1039, 1042, 1039, 1039};
  std::vector<CursorId> seen;
  WindowRecordId plotRecord = kNoWindowRecord;
  os::HeadlessBackend& headless = os::Headless();
  headless.SetClockStep(1);
  int idles = 0;
  headless.SetIdleHook([&] {
    ++idles;
    if (idles == 1) {
      WindowKindRoutines().operations.clickContent.Fill(kPlotKind, PlotContentClick);
      WindowKindRoutines().operations.clickContent.Fill(kPictureKind, DragOrGrowFromContent);
      plotRecord = OpenFrontWindowForTest(NamedObjectForTest("plot", kPlotKind));
      MutableWindowRecordOf(plotRecord)->updateBox = 0;
    } else {
      seen.push_back(GetCursorState().lastCursorId);
    }
    const size_t step = static_cast<size_t>(idles - 1);
    if (step < plotSteps.size()) {
      QueueStep(plotSteps[step]);
      return;
    }
    if (step == plotSteps.size()) {
      const CellId picture = NamedObjectForTest("picture", kPictureKind);
      SetProperty(picture, kFrameStyleKey, kThinFrame);
      const WindowRecordId record = OpenFrontWindowForTest(picture);
      HideCurrentWindowRecord(record);
      MutableWindowRecordOf(record)->rect = PixelRect{250, 60, 350, 200};
      MutableWindowRecordOf(record)->frameStyle = kThinFrame;
      ShowCurrentWindowRecord(record);
      RefreshPortPlacement();
    }
    if (step - plotSteps.size() < pictureSteps.size()) {
      QueueStep(pictureSteps[step - plotSteps.size()]);
    }
  });
  EXPECT_EQ(ProgramEntry({}), 0);
  std::vector<CursorId> expected = plotCursors;
  expected.insert(expected.end(), pictureCursors.begin(), pictureCursors.end());
  EXPECT_EQ(seen, expected);
  // The press in the plot's content reached its ClickContent with the point in its port.
  EXPECT_EQ(pressSeen.calls, 1);
  EXPECT_NE(plotRecord, kNoWindowRecord);
  EXPECT_EQ(pressSeen.local, (PixelPoint{83, 17}));
}

}  // namespace
}  // namespace korvel
