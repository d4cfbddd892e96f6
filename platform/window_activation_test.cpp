// Activation, ordering and window geometry over windows opened as the program opens them.

#include "platform/window_activation.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/task_levels.h"
#include "platform/desktop_icon_area.h"
#include "platform/kind_placement.h"
#include "platform/main_window_geometry.h"
#include "platform/menu_handlers.h"
#include "platform/pixel_rects.h"
#include "platform/placement_grids.h"
#include "platform/window_closing.h"
#include "platform/update_passes.h"
#include "platform/window_corkboards.h"
#include "platform/window_frames.h"
#include "platform/window_geometry.h"
#include "platform/window_manager.h"
#include "platform/window_opening.h"
#include "platform/window_ordering.h"
#include "platform/window_port.h"
#include "store/current_window.h"
#include "store/front_window.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/slot_lists.h"
#include "testing/object_store.h"
#include "testing/window_manager_for_test.h"

namespace korvel {
namespace {

class WindowActivation : public WindowManagerTest {
 protected:
  // The desktop is opened before each test, which is why the expected orders end with Desktop().
  void SetUp() override {
    WindowManagerTest::SetUp();
    OpenDesktopForTest();
  }

  // A closed object of the kind whose saved rect (desktop-relative) is the rect.
  static CellId ClosedWindow(const char* name, const PixelRect& rect, uint16_t kind = 22) {
    const CellId object = NamedObjectForTest(name, kind);
    SetSavedObjectViewRect(object, rect);
    return object;
  }
  // Looks the record up anew on each call, so the tests hold on to the object and not to a record
  // id across closing and reopening; a closed object gives kNoWindowRecord.
  static WindowRecordId RecordOf(CellId object) {
    WindowRecordId record = kNoWindowRecord;
    GetObjectWindowRecord(object, &record);
    return record;
  }
  static std::vector<CellId> OwnersFrontToBack() {
    std::vector<CellId> owners;
    for (WindowRecordId record : ListRecordsForTest()) owners.push_back(WindowRecordOf(record)->owner);
    return owners;
  }
  CellId Desktop() const { return WindowRecordOf(DesktopRecord())->owner; }
};

TEST_F(WindowActivation, ThreeOpenedWindowsLieFrontToBackWithOnlyTheLastActive) {
  const CellId a = ClosedWindow("A", {30, 40, 130, 240});
  const CellId b = ClosedWindow("B", {60, 80, 160, 280});
  const CellId c = ClosedWindow("C", {90, 120, 190, 320});
  // Each window opens in front of the earlier ones and takes the activation from them, so opening
  // a, b, c gives c, b, a, with the desktop last.
  for (CellId object : {a, b, c}) OpenOrSelectObjectWindow(object, true);
  EXPECT_EQ(OwnersFrontToBack(), (std::vector<CellId>{c, b, a, Desktop()}));
  EXPECT_EQ(ActiveWindowRecord(), RecordOf(c));
  const PixelPoint offset = DesktopOffset();
  // The saved rect is relative to the desktop and the record's rect is not, so the vertical offset
  // is added to top and bottom and the horizontal one to left and right.
  EXPECT_EQ(WindowRecordOf(RecordOf(b))->rect,
            (PixelRect{static_cast<int16_t>(60 + offset.v), static_cast<int16_t>(80 + offset.h),
                       static_cast<int16_t>(160 + offset.v), static_cast<int16_t>(280 + offset.h)}));
  EXPECT_EQ(WindowRecordOf(RecordOf(a))->highlighted, 0);
  EXPECT_EQ(WindowRecordOf(RecordOf(b))->highlighted, 0);
  EXPECT_EQ(WindowRecordOf(RecordOf(c))->highlighted, 1);

  // Selecting the backmost brings it forward, active, the others keeping their order.
  SelectWindowRecord(RecordOf(a));
  EXPECT_EQ(OwnersFrontToBack(), (std::vector<CellId>{a, c, b, Desktop()}));
  EXPECT_EQ(ActiveWindowRecord(), RecordOf(a));
  EXPECT_EQ(WindowRecordOf(RecordOf(c))->highlighted, 0);
  // Selection also enters the window: the current record is a as well as the active one, and the
  // send-behind command below works on the current window.
  EXPECT_EQ(CurrentWindowRecord(), RecordOf(a));

  // Send Window Behind puts the current window in front of the desktop and activates the
  // next front window.
  SendCurrentWindowBehind();
  // From a, c, b the window a goes behind b, just in front of the desktop, which leaves c in front
  // to be activated.
  EXPECT_EQ(OwnersFrontToBack(), (std::vector<CellId>{c, b, a, Desktop()}));
  EXPECT_EQ(ActiveWindowRecord(), RecordOf(c));

  // The Windows submenu's second entry is the second window from the front.
  SelectWindowFromMenu((51 << 16) | 2);
  EXPECT_EQ(OwnersFrontToBack(), (std::vector<CellId>{b, c, a, Desktop()}));
  EXPECT_EQ(ActiveWindowRecord(), RecordOf(b));
}

TEST_F(WindowActivation, LosingTheFocusDeactivatesAndRegainingItSelectsTheFrontDocument) {
  const CellId a = ClosedWindow("A", {30, 40, 130, 240});
  OpenOrSelectObjectWindow(a, true);
  MainWindowActivationChanged(false);
  EXPECT_EQ(ActiveWindowRecord(), kNoWindowRecord);
  EXPECT_EQ(WindowRecordOf(RecordOf(a))->highlighted, 0);
  // Selecting does nothing for a record that is active already. The window is activated and
  // highlighted again here only because the loss of focus had cleared the active record.
  MainWindowActivationChanged(true);
  EXPECT_EQ(ActiveWindowRecord(), RecordOf(a));
  EXPECT_EQ(WindowRecordOf(RecordOf(a))->highlighted, 1);
}

TEST_F(WindowActivation, AWindowClosedAndReopenedComesBackWhereItWas) {
  const CellId a = ClosedWindow("A", {30, 40, 130, 240});
  OpenOrSelectObjectWindow(a, true);
  MoveWindowRecordBy(RecordOf(a), 15, 7);
  // Copied before the close, since the record it is read from goes away with the window; the
  // reopened window is then compared with the moved rect and not with the one first saved.
  const PixelRect moved = WindowRecordOf(RecordOf(a))->rect;
  CloseObjectWindow(a);
  EXPECT_FALSE(ObjectHasWindow(a));
  OpenOrSelectObjectWindow(a, true);
  ASSERT_NE(RecordOf(a), kNoWindowRecord);
  EXPECT_EQ(WindowRecordOf(RecordOf(a))->rect, moved);
}

TEST_F(WindowActivation, AnEmptySavedRectTakesTheKindsDefaultAndSkipsThePlacementCheck) {
  const CellId placed = ClosedWindow("Placed", {30, 40, 130, 240});
  // No rect is saved for this object, unlike the one made by ClosedWindow, so opening has to
  // choose a place by kind.
  const CellId fresh = NamedObjectForTest("Fresh", 22);
  OpenOrSelectObjectWindow(placed, true);
  OpenOrSelectObjectWindow(fresh, true);
  // A plot takes the first free cell of the large grid: the placed window fills none.
  PixelRect area;
  GetDesktopIconArea(&area);
  EXPECT_EQ(WindowRecordOf(RecordOf(fresh))->rect,
            FrameToContentRectPlain(GridCellRect(MakeLargeGrid(area), 0, 0)));
  // Both windows have just been opened, but only the one with a saved rect is marked for the
  // placement check.
  EXPECT_EQ(WindowRecordOf(RecordOf(fresh))->dirty & kDirtyPlacement, 0);
  EXPECT_NE(WindowRecordOf(RecordOf(placed))->dirty & kDirtyPlacement, 0);
  EXPECT_NE(WindowRecordOf(RecordOf(fresh))->dirty & kDirtyJustOpened, 0);
}

TEST_F(WindowActivation, KeepInsideRectMovesTheFrameTheLeastOrToTheLimitsTopLeft) {
  struct Case {
    PixelRect content;  // kind 13 (a note), frame style 0: the frame is 15 higher, 1 wider
    PixelRect limit;
    PixelRect frameAfter;
  };
  // Rects run top, left, bottom, right. In the second case the content 10, -20, 60, 40 has the
  // frame -5, -21, 61, 41, which moves 25 down and 31 right to 20, 10, 86, 72. In the third the
  // frame's right edge is 451, so it moves 51 left to end at 400. In the fourth the frame is 452
  // wide against a limit of 400, so its left goes from 49 to 0 and its right edge stays outside,
  // at 452.
  const Case cases[] = {
      // Inside: nothing moves.
      {{100, 100, 200, 200}, {0, 0, 400, 400}, {85, 99, 201, 201}},
      // Past the left and top: moved to them.
      {{10, -20, 60, 40}, {20, 10, 400, 400}, {20, 10, 86, 72}},
      // Past the right and bottom: moved back inside.
      {{300, 350, 380, 450}, {0, 0, 400, 400}, {285, 298, 381, 400}},
      // Wider than the limit: put at its left.
      {{100, 50, 150, 500}, {0, 0, 400, 400}, {85, 0, 151, 452}},
  };
  for (const Case& c : cases) {
    const CellId note = NamedObjectForTest("Note", 13);
    const PixelPoint offset = DesktopOffset();
    // The cases are given in main-window coordinates; taking the desktop offset away first makes
    // the opened window land exactly on them.
    SetSavedObjectViewRect(note, ShiftedRect(c.content, -offset.h, -offset.v));
    OpenOrSelectObjectWindow(note, false);
    KeepInsideRect(c.limit, note);
    PixelRect frame;
    FrameRectOfObject(note, &frame);
    EXPECT_EQ(frame, c.frameAfter) << c.content.top << "," << c.content.left;
    CloseObjectWindow(note);
  }
}

TEST_F(WindowActivation, GrowingTheMainWindowMovesOnlyTheWindowsNearItsOldRightEdge) {
  PixelRect client;
  GetMainClientRect(&client);
  const PixelPoint offset = DesktopOffset();
  const int16_t right = client.right;
  // Content rects in main-window coordinates: one whose frame starts 100 pixels before the
  // old right edge, one 200 pixels before.
  const CellId near = NamedObjectForTest("Near", 22);
  const CellId far = NamedObjectForTest("Far", 22);
  // The content starts one pixel right of the frame, so right - 99 puts the frame 100 pixels
  // before the edge, and right - 199 below puts it 200 before.
  SetSavedObjectViewRect(near, ShiftedRect(PixelRect{100, static_cast<int16_t>(right - 99), 150,
                                                             static_cast<int16_t>(right - 10)},
                                                   -offset.h, -offset.v));
  SetSavedObjectViewRect(far, ShiftedRect(PixelRect{100, static_cast<int16_t>(right - 199), 150,
                                                            static_cast<int16_t>(right - 150)},
                                                  -offset.h, -offset.v));
  OpenOrSelectObjectWindow(near, false);
  OpenOrSelectObjectWindow(far, false);
  const PixelRect nearBefore = WindowRecordOf(RecordOf(near))->rect;
  const PixelRect farBefore = WindowRecordOf(RecordOf(far))->rect;
  PixelRect grown = client;
  grown.right = static_cast<int16_t>(client.right + 60);
  // Works from the two rects passed in: the right edge moves by 60, so the near window moves 60 to
  // the right and keeps its distance from the edge. The far one stays put but is marked for the
  // placement check.
  FollowMainWindowEdges(client, grown);
  EXPECT_EQ(WindowRecordOf(RecordOf(near))->rect, ShiftedRect(nearBefore, 60, 0));
  EXPECT_EQ(WindowRecordOf(RecordOf(far))->rect, farBefore);
  EXPECT_NE(WindowRecordOf(RecordOf(far))->dirty & kDirtyPlacement, 0);
  // The desktop does not follow.
  EXPECT_EQ(WindowRecordOf(DesktopRecord())->rect.left, client.left);
}

TEST_F(WindowActivation, ResizingPinsIntoTheKindsLimitsAndZoomLimitsToTheIconArea) {
  const CellId slider = ClosedWindow("Slider", {30, 40, 100, 240}, 34);
  OpenOrSelectObjectWindow(slider, true);
  EnterWindowPort(slider);
  // The result is 45 wide and 95 high, so neither 10 nor 500 is taken as given; both are pinned to
  // the kind's limits.
  ResizeCurrentWindow(10, 500);
  PixelRect local;
  GetCurrentWindowLocalRect(&local);
  EXPECT_EQ(local, (PixelRect{0, 0, 95, 45}));
  // A copy of the record's rect, so the zoom is worked out without changing the window. The frame
  // around the result has to stay between the icon area's left and right, while the height remains
  // 95.
  PixelRect big = WindowRecordOf(RecordOf(slider))->rect;
  ZoomRectByKind(&big);
  PixelRect area;
  GetDesktopIconArea(&area);
  const PixelRect frame = ContentToFrameRect(big);
  EXPECT_GE(frame.left, area.left);
  EXPECT_LE(frame.right, area.right);
  EXPECT_EQ(big.bottom - big.top, 95);
}

// A stream's common property 10 and a formula's frame both give the window that frame.
TEST_F(WindowActivation, AFrameGivenToAnOpenOrClosedWindowBecomesItsFrame) {
  const CellId open = ClosedWindow("Open", {30, 40, 130, 240});
  OpenOrSelectObjectWindow(open, true);
  const PixelRect frame{50, 60, 250, 400};
  // The rect given is the outer frame, so it is compared with frameRect and not with the content
  // rect.
  SetObjectWindowFrame(open, frame);
  EXPECT_EQ(WindowRecordOf(RecordOf(open))->frameRect, frame);
  const CellId closed = ClosedWindow("Closed", {30, 40, 130, 240});
  // The object has no window yet, so the frame has to be kept with it until the opening that
  // follows.
  SetObjectWindowFrame(closed, frame);
  OpenOrSelectObjectWindow(closed, true);
  EXPECT_EQ(WindowRecordOf(RecordOf(closed))->frameRect, frame);
  // As a formula sets it: relative to the desktop.
  const PixelPoint offset = DesktopOffset();
  // Unlike the frames above, this one gets the desktop offset added: top 10 becomes 10 + offset.v
  // and left 20 becomes 20 + offset.h.
  SetObjectWindowFrameFromValue(open, PixelRect{10, 20, 110, 220});
  EXPECT_EQ(WindowRecordOf(RecordOf(open))->frameRect, ShiftedRect(PixelRect{10, 20, 110, 220}, offset.h, offset.v));
}

}  // namespace
}  // namespace korvel
