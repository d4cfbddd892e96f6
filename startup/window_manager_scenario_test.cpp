// What the window manager's scenario does beyond its pictures: which windows are open, active
// and where, that a drag leaves nothing behind, and what a close keeps and a locked corkboard
// says. Each check runs the scenario to its step and looks while the program still runs.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/error_state.h"
#include "os/headless/headless.h"
#include "os/window.h"
#include "platform/kind_placement.h"
#include "platform/pixel_rects.h"
#include "platform/window_activation.h"
#include "platform/window_manager.h"
#include "platform/window_port.h"
#include "platform/window_records.h"
#include "store/front_window.h"
#include "testing/object_store.h"
#include "testing/program_scenario.h"
#include "testing/window_manager_for_test.h"
#include "testing/window_manager_scenario.h"

namespace korvel {
namespace {

// Looks up windows by object or list order, and checks them across separate runs of one scripted
// scenario. A test passes a step number and a callback; the callback copies rects, names or error
// state into locals while the program is still running, and the expectations follow once the run
// has returned. Steps build on one another, so a later number includes the effects of the earlier
// gestures: the window dragged in step 3 is the one zoomed in steps 5 and 6 and closed in step 8.
// Comparing two steps therefore means two runs. RectOf gives nullopt for an object without a
// window record, which is how a closed window is told from an open one.
std::optional<PixelRect> RectOf(CellId object) {
  WindowRecordId record = kNoWindowRecord;
  if (!GetObjectWindowRecord(object, &record)) return std::nullopt;
  return WindowRecordOf(record)->rect;
}

// With no active record this returns the text "(none)", so a failed comparison shows that nothing
// was active.
std::string ActiveName() {
  const OpenWindowRecord* active = WindowRecordOf(ActiveWindowRecord());
  return active != nullptr ? NameOfObjectForTest(active->owner) : std::string("(none)");
}

// The document windows' names front to back, the desktop left out.
std::vector<std::string> OpenNames() {
  // The layer test drops records outside the document layer; the desktop has to be excluded by its
  // record id. The order is that of ListRecordsForTest, which the tests read as front to back.
  std::vector<std::string> names;
  for (WindowRecordId record : ListRecordsForTest()) {
    const OpenWindowRecord* open = WindowRecordOf(record);
    if (open->layer == kDocumentLayer && record != GetWindowManagerState().desktopRecord) {
      names.push_back(NameOfObjectForTest(open->owner));
    }
  }
  return names;
}

// Call this inside a run's callback, so that the ids belong to the run that is being looked at.
const WindowManagerScenarioObjects& Made() { return WindowManagerScenarioObjectsMade(); }

TEST(WindowManagerScenario, TheQueuedWindowsOpenInOrderAndOnlyTheLastIsActive) {
  std::vector<std::string> names;
  std::string active;
  RunWindowManagerScenario(1, [&] {
    names = OpenNames();
    active = ActiveName();
  });
  // Each window opens in front of the one before, so First, Second, Third read front to back in
  // reverse, with the File folder behind them.
  EXPECT_EQ(names, (std::vector<std::string>{"Third", "Second", "First", "File"}));
  EXPECT_EQ(active, "Third");
}

TEST(WindowManagerScenario, ATitleClickActivatesAndTheDragMovesByItsOffsetLeavingNoTrace) {
  std::optional<PixelRect> before;
  RunWindowManagerScenario(2, [&] { before = RectOf(Made().first); });
  std::optional<PixelRect> after;
  std::string active;
  std::vector<std::string> names;
  const os::Surface dragged = RunWindowManagerScenario(3, [&] {
    after = RectOf(Made().first);
    active = ActiveName();
    names = OpenNames();
  });
  ASSERT_TRUE(before && after);
  // PixelRect is ordered top, left, bottom, right. Both edges of each pair shift equally, 40 down
  // and 120 across, so a drag that also resized the window would fail here. The casts are needed
  // because int16_t sums are promoted to int, which braces will not narrow.
  EXPECT_EQ(*after, (PixelRect{static_cast<int16_t>(before->top + 40),
                               static_cast<int16_t>(before->left + 120),
                               static_cast<int16_t>(before->bottom + 40),
                               static_cast<int16_t>(before->right + 120)}));
  EXPECT_EQ(active, "First");
  EXPECT_EQ(names.front(), "First");

  // The whole client area painted again after the drag draws exactly what the drag left.
  std::vector<ScenarioStep> steps(WindowManagerScenarioActs().begin(),
                                  WindowManagerScenarioActs().begin() + 3);
  // A fourth step follows the scenario's first three, so this run repeats the drag and then queues
  // a paint of the full client area. Anything the drag failed to erase or redraw would show as a
  // pixel difference.
  steps.push_back([] {
    os::Event paint;
    paint.kind = os::EventKind::Paint;
    paint.area = os::EventRect{0, 0, kWindowManagerScenarioHeight, kWindowManagerScenarioWidth};
    os::Headless().QueueEvent(paint);
  });
  const os::Surface repainted = RunProgramScenario(
      kWindowManagerScenarioWidth, kWindowManagerScenarioHeight, steps, steps.size());
  EXPECT_TRUE(dragged.pixels == repainted.pixels);

  // Past the edge the drag is cancelled.
  std::optional<PixelRect> cancelled;
  const os::Surface unchanged =
      RunWindowManagerScenario(4, [&] { cancelled = RectOf(Made().first); });
  // The rect after step 3 is already known to be present, so this equality cannot be met by two
  // missing windows.
  EXPECT_EQ(cancelled, after);
  EXPECT_TRUE(unchanged.pixels == dragged.pixels);
}

TEST(WindowManagerScenario, ZoomingTwiceReturnsToTheStandardRect) {
  std::optional<PixelRect> standard;
  std::optional<PixelRect> zoomed;
  std::optional<PixelRect> back;
  // Step 4 is the cancelled drag, so this is the place where step 3 left the window. The second
  // zoom must come back to that moved rect, not to the one the window opened with.
  RunWindowManagerScenario(4, [&] { standard = RectOf(Made().first); });
  RunWindowManagerScenario(5, [&] { zoomed = RectOf(Made().first); });
  RunWindowManagerScenario(6, [&] { back = RectOf(Made().first); });
  ASSERT_TRUE(standard && zoomed && back);
  EXPECT_NE(*zoomed, *standard);
  EXPECT_EQ(*back, *standard);
}

TEST(WindowManagerScenario, TheCloseBoxClosesOnlyWhenReleasedInsideAndTheRectIsSaved) {
  std::optional<PixelRect> stays;
  PixelRect offsetRect;
  RunWindowManagerScenario(7, [&] {
    stays = RectOf(Made().first);
    // The saved rect is kept relative to the desktop, so the offset is taken off the open window's
    // rect here, while the window still exists, to give the value expected after the close.
    const PixelPoint offset = DesktopOffset();
    if (stays) offsetRect = ShiftedRect(*stays, -offset.h, -offset.v);
  });
  ASSERT_TRUE(stays);
  // Starts with a value, so that EXPECT_FALSE below holds only if the callback ran and found no
  // record.
  std::optional<PixelRect> gone = PixelRect{};
  PixelRect saved;
  bool haveSaved = false;
  std::string active;
  RunWindowManagerScenario(8, [&] {
    gone = RectOf(Made().first);
    haveSaved = GetSavedObjectViewRect(Made().first, &saved);
    active = ActiveName();
  });
  EXPECT_FALSE(gone);
  ASSERT_TRUE(haveSaved);
  EXPECT_EQ(saved, offsetRect);
  // Activating First in step 3 left the order First, Third, Second, File, so closing First
  // uncovers Third.
  EXPECT_EQ(active, "Third");
}

TEST(WindowManagerScenario, AGrowBelowTheMinimumStopsThere) {
  std::optional<PixelRect> grown;
  WindowSizeLimits limits;
  RunWindowManagerScenario(9, [&] {
    grown = RectOf(Made().third);
    const SavedWindowState saved;
    // MinimumWindowSize is not told which window is meant, so the third window's port is entered
    // first.
    EnterWindowPort(Made().third);
    MinimumWindowSize(&limits);
  });
  ASSERT_TRUE(grown);
  EXPECT_EQ(grown->right - grown->left, limits.minimumWidth);
  EXPECT_EQ(grown->bottom - grown->top, limits.minimumHeight);
}

TEST(WindowManagerScenario, SendBehindThenTheSecondWindowsEntry) {
  std::vector<std::string> names;
  std::string active;
  RunWindowManagerScenario(10, [&] {
    names = OpenNames();
    active = ActiveName();
  });
  // First was closed in step 8. Sending Third behind turns Third, Second, File into Second, File,
  // Third.
  EXPECT_EQ(names, (std::vector<std::string>{"Second", "File", "Third"}));
  EXPECT_EQ(active, "Second");
  RunWindowManagerScenario(11, [&] {
    names = OpenNames();
    active = ActiveName();
  });
  // File was second in that order. It comes to the front and the other two keep their order.
  EXPECT_EQ(names, (std::vector<std::string>{"File", "Second", "Third"}));
  EXPECT_EQ(active, "File");
}

TEST(WindowManagerScenario, ACorkboardMemberIsPinnedAtItsEdgeAndLostFurtherOut) {
  std::optional<PixelRect> pinned;
  PixelRect boardContent;
  PixelRect memberFrame;
  RunWindowManagerScenario(13, [&] {
    pinned = RectOf(Made().pinned);
    WindowRecordId board = kNoWindowRecord;
    WindowRecordId member = kNoWindowRecord;
    if (GetObjectWindowRecord(Made().corkboard, &board)) boardContent = WindowRecordOf(board)->rect;
    if (GetObjectWindowRecord(Made().pinned, &member)) {
      memberFrame = WindowRecordOf(member)->frameRect;
    }
  });
  ASSERT_TRUE(pinned);
  // The member's outer frame, not its content rect, is what stops at the right edge of the board's
  // content.
  EXPECT_EQ(memberFrame.right, boardContent.right);
  std::optional<PixelRect> lost;
  RunWindowManagerScenario(14, [&] { lost = RectOf(Made().pinned); });
  // The drag further out changes nothing: the member is still open, at the rect it was pinned at.
  EXPECT_EQ(lost, pinned);
}

TEST(WindowManagerScenario, AGrowInALockedCorkboardIsRefusedWithItsMessage) {
  std::optional<PixelRect> before;
  // Step 14 is the last state before the refused grow, so any change of the rect would come from
  // step 15 alone.
  RunWindowManagerScenario(14, [&] { before = RectOf(Made().locked); });
  std::optional<PixelRect> after;
  ErrorState error;
  RunWindowManagerScenario(15, [&] {
    after = RectOf(Made().locked);
    error = GetErrorState();
  });
  ASSERT_TRUE(before);
  EXPECT_EQ(after, before);
  // The error state was copied during the run. The number is checked along with the code, so
  // another listed error would not pass.
  EXPECT_EQ(error.lastReportedCode, kListedError);
  EXPECT_EQ(error.listedErrorNumber, 4);
}

}  // namespace
}  // namespace korvel
