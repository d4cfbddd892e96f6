#include "platform/mouse_down_dispatch.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/preferences_store.h"
#include "os/window.h"
#include "platform/cursors.h"
#include "platform/main_window.h"
#include "platform/palette_records.h"
#include "platform/screen_regions.h"
#include "platform/shell_state.h"
#include "platform/window_operations.h"
#include "platform/window_port.h"
#include "platform/window_records.h"
#include "store/current_window.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "testing/object_store.h"
#include "testing/window_manager_for_test.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

constexpr uint16_t kPlotKind = 22;
constexpr uint16_t kPictureKind = 33;

// What a content click saw.
struct ClickSeen {
  int calls = 0;
  int16_t phase = -1;
  CellId window = kNoCell;
  PixelPoint local;
};
ClickSeen clickSeen;
ClickSeen frameClickSeen;

void RecordClick(ClickSeen* seen) {
  ++seen->calls;
  seen->phase = GetClickPhase();
  seen->window = GetCurrentWindow();
  seen->local = LocalMousePoint();
}
void RecordContentClick() { RecordClick(&clickSeen); }
void RecordFrameClick() { RecordClick(&frameClickSeen); }
// A kind that chooses its own cursor in the cursor phase, as plots do.
void ContentChoosesCursor() {
  RecordContentClick();
  if (GetClickPhase() == kCursorPhase) SetCursorForPart(2);
}

using Routines = WindowKindTable<WindowRoutine>;

class MouseDispatch : public WindowManagerTest {
 protected:
  void SetUp() override {
    WindowManagerTest::SetUp();
    clickSeen = ClickSeen{};
    frameClickSeen = ClickSeen{};
    SetFlagPreference(65, false);
  }

  // The cursor the dispatch chose for the mouse at (v, h) with the modifiers; 0 when it chose
  // none.
  static CursorId CursorAt(int16_t v, int16_t h, bool shift = false, bool control = false,
                           bool right = false) {
    MutableInputState().mousePoint = PixelPoint{v, h};
    EventModifiers& modifiers = MutableEventModifiers();
    modifiers.xModifier = shift;
    modifiers.yModifier = control;
    modifiers.rightButtonModifier = right;
    modifiers.eventPoint = PixelPoint{v, h};
    ForgetShownCursor();
    ClearCursorChosen();
    SetCursorByHit();
    ClearEventModifiers();
    return CursorWasChosen() ? GetCursorState().lastCursorId : CursorId{0};
  }

  static void PressAt(int16_t v, int16_t h, int16_t phase = kMouseDownPhase) {
    MutableInputState().mousePoint = PixelPoint{v, h};
    MutableEventModifiers().eventPoint = PixelPoint{v, h};
    if (phase == kMouseDownPhase) {
      MouseDownDispatch();
    } else {
      SetClickPhase(phase);
      HitDispatch();
    }
  }
};

// The cursor table of the plot and layout part codes; every other code is the arrow.
TEST(CursorForPart, EachPartCodeHasItsCursor) {
  struct Case {
    int16_t part;
    CursorId cursor;
  };
  const Case cases[] = {
      {-9, 1044}, {-8, 1042}, {-7, 1045}, {-6, 2047}, {-5, 1036}, {-4, 1046}, {-3, 1030},
      {-2, 1031}, {0, 1026},  {1, 1025},  {2, 1024},  {3, 1027},  {4, 1034},  {5, 1035},
      {7, 1033},  {8, 1036},  {9, 1037},  {10, 2},    {11, 1028},
      // Others.
      {-1, 1039}, {6, 1039},  {12, 1039}, {-10, 1039}, {32767, 1039},
  };
  for (const Case& c : cases) {
    ForgetShownCursor();
    ClearCursorChosen();
    SetCursorForPart(c.part);
    EXPECT_TRUE(CursorWasChosen()) << c.part;
    EXPECT_EQ(GetCursorState().lastCursorId, c.cursor) << c.part;
  }
}

// The cursor over each part of the active titled window {40, 60, 200, 300}: the arrow on the
// title and the boxes, the work cursor for the right button on the title and close box, the
// add cursors by the modifiers on the selection box; the content's kind chooses its own.
TEST_F(MouseDispatch, EachPartOfATitledWindowChoosesItsCursor) {
  OpenDesktopForTest();
  const CellId plot = NamedObjectForTest("plot", kPlotKind);
  const WindowRecordId record = OpenFrontWindowForTest(plot);
  MutableWindowRecordOf(record)->updateBox = 0;
  const SwappedRow<Routines, WindowRoutine> click(WindowKindRoutines().operations.clickContent,
                                                  kPlotKind, ContentChoosesCursor);
  // Bar {26, 60, 39, 300}: close 60-72, update 74-86, selection 273-285, zoom 287-299.
  EXPECT_EQ(CursorAt(32, 150), kArrowCursor);
  EXPECT_EQ(CursorAt(32, 150, false, false, true), kWorkCursor);
  EXPECT_EQ(CursorAt(32, 150, true, false, true), kWorkCursor);
  EXPECT_EQ(CursorAt(32, 65), kArrowCursor);
  EXPECT_EQ(CursorAt(32, 65, false, false, true), kWorkCursor);
  EXPECT_EQ(CursorAt(32, 290, false, false, true), kArrowCursor);
  EXPECT_EQ(CursorAt(32, 80, false, false, true), kArrowCursor);
  EXPECT_EQ(CursorAt(32, 280), kArrowCursor);
  EXPECT_EQ(CursorAt(32, 280, true), 1040);
  EXPECT_EQ(CursorAt(32, 280, false, true), 1041);
  EXPECT_EQ(CursorAt(32, 280, true, true), kArrowCursor);
  EXPECT_EQ(clickSeen.calls, 0);
  EXPECT_EQ(CursorAt(100, 150), 1024);
  EXPECT_EQ(clickSeen.calls, 1);
  EXPECT_EQ(clickSeen.phase, kCursorPhase);
  EXPECT_EQ(clickSeen.local, (PixelPoint{60, 90}));
  EXPECT_EQ(GetWindowManagerState().hitRecord, record);
  // The first content row still belongs to the title bar.
  EXPECT_EQ(CursorAt(40, 150, false, false, true), kWorkCursor);
  EXPECT_EQ(CursorAt(41, 150, false, false, true), 1024);
}

// A press in the active window's content reaches its ClickContent with the point in port
// coordinates, and one in its update box its FrameClick.
TEST_F(MouseDispatch, APressInTheActiveWindowReachesItsKind) {
  OpenDesktopForTest();
  const CellId plot = NamedObjectForTest("plot", kPlotKind);
  const WindowRecordId record = OpenFrontWindowForTest(plot);
  MutableWindowRecordOf(record)->updateBox = 1;
  const SwappedRow<Routines, WindowRoutine> click(WindowKindRoutines().operations.clickContent,
                                                  kPlotKind, RecordContentClick);
  const SwappedRow<Routines, WindowRoutine> frame(WindowKindRoutines().operations.frameClick,
                                                  kPlotKind, RecordFrameClick);
  PressAt(123, 77);
  EXPECT_EQ(clickSeen.calls, 1);
  EXPECT_EQ(clickSeen.phase, kMouseDownPhase);
  EXPECT_EQ(clickSeen.window, plot);
  EXPECT_EQ(clickSeen.local, (PixelPoint{83, 17}));
  EXPECT_EQ(LocalMousePoint(), PixelPoint{});  // restored after the dispatch
  PressAt(30, 80);
  EXPECT_EQ(frameClickSeen.calls, 1);
  EXPECT_EQ(frameClickSeen.window, plot);
  EXPECT_EQ(clickSeen.calls, 1);
}

// Windows behind the active one: the arrow for the cursor, nothing for a press until
// activation exists; dragged icons (phases 2 and 3) reach their content without activating
// them, and the previous window comes back.
// The drag phases reach an inactive window's content without activating it; a press
// activates it, and a click-through kind's content sees the press only while the button is
// still down.
TEST_F(MouseDispatch, InactiveWindowsTakeTheDragPhasesAndAPressActivates) {
  OpenDesktopForTest();
  const CellId back = NamedObjectForTest("back", kPlotKind);
  const CellId front = NamedObjectForTest("front", kPlotKind);
  const WindowRecordId backRecord = OpenWindowRecordForTest(back, PixelRect{40, 60, 200, 300});
  const WindowRecordId frontRecord = OpenFrontWindowForTest(front);
  MutableWindowRecordOf(frontRecord)->rect = PixelRect{40, 400, 200, 600};
  MutableWindowRecordOf(frontRecord)->frameRect = PixelRect{25, 399, 201, 601};
  const SwappedRow<Routines, WindowRoutine> click(WindowKindRoutines().operations.clickContent,
                                                  kPlotKind, ContentChoosesCursor);
  EXPECT_EQ(CursorAt(100, 150), kArrowCursor);
  EXPECT_EQ(GetWindowManagerState().activeRecord, frontRecord);
  for (int16_t phase : {kDragOverPhase, kDropPhase}) {
    clickSeen = ClickSeen{};
    PressAt(100, 150, phase);
    EXPECT_EQ(clickSeen.calls, 1) << phase;
    EXPECT_EQ(clickSeen.window, back) << phase;
    EXPECT_EQ(clickSeen.local, (PixelPoint{60, 90})) << phase;
    EXPECT_EQ(GetCurrentWindow(), front) << phase;
    EXPECT_EQ(GetWindowManagerState().activeRecord, frontRecord) << phase;
  }
  // The frame parts of windows take no drag phase.
  clickSeen = ClickSeen{};
  PressAt(32, 150, kDropPhase);
  EXPECT_EQ(clickSeen.calls, 0);

  // A press with the button already up activates the click-through plot and clicks nothing.
  clickSeen = ClickSeen{};
  PressAt(100, 150);
  EXPECT_EQ(GetWindowManagerState().hitRecord, backRecord);
  EXPECT_EQ(GetWindowManagerState().activeRecord, backRecord);
  EXPECT_EQ(GetCurrentWindow(), back);
  EXPECT_EQ(clickSeen.calls, 0);
}

// The front-most frame wins: a palette over a window takes the press; a hidden record takes
// nothing; outside every frame nothing happens.
TEST_F(MouseDispatch, TheFrontMostShownFrameTakesThePoint) {
  const CellId plot = NamedObjectForTest("plot", kPlotKind);
  const WindowRecordId plotRecord = OpenFrontWindowForTest(plot);
  ASSERT_TRUE(OpenPaletteRecord(2, PixelRect{100, 100, 150, 160}));
  const SwappedRow<Routines, WindowRoutine> click(WindowKindRoutines().operations.clickContent,
                                                  kPlotKind, ContentChoosesCursor);
  EXPECT_EQ(CursorAt(120, 130), kArrowCursor);
  EXPECT_EQ(GetWindowManagerState().hitRecord, PaletteRecord(2));
  EXPECT_EQ(clickSeen.calls, 0);
  EXPECT_EQ(PortRecord(), plotRecord);  // the palette was the port only for its click
  EXPECT_EQ(CursorAt(120, 200), 1024);
  EXPECT_EQ(GetWindowManagerState().hitRecord, plotRecord);
  // A hidden palette is in no hit test.
  MutableWindowRecordOf(PaletteRecord(2))->shown = 0;
  EXPECT_EQ(CursorAt(120, 130), 1024);
  // Outside every frame (no desktop here): no record is hit and no cursor chosen.
  SetHitRecord(kNoWindowRecord);
  clickSeen = ClickSeen{};
  EXPECT_EQ(CursorAt(300, 700), 0);
  PressAt(300, 700);
  EXPECT_EQ(GetWindowManagerState().hitRecord, kNoWindowRecord);
  EXPECT_EQ(clickSeen.calls, 0);
}

// A thin frame's outline is its close box (the work cursor with the right button); a content
// click that drags or grows: the bottom-right 14 x 14 corner grows, the rest drags, and with
// both add modifiers the selection box's click runs with them cleared.
TEST_F(MouseDispatch, ThinFramesDragOrGrowFromTheirContent) {
  OpenDesktopForTest();
  const CellId picture = NamedObjectForTest("picture", kPictureKind);
  ASSERT_TRUE(SetProperty(picture, kFrameStyleKey, kThinFrame));
  const WindowRecordId record = OpenFrontWindowForTest(picture);
  MutableWindowRecordOf(record)->frameStyle = kThinFrame;
  MutableWindowRecordOf(record)->frameRect = PixelRect{39, 59, 201, 301};
  const SwappedRow<Routines, WindowRoutine> click(WindowKindRoutines().operations.clickContent,
                                                  kPictureKind, [] {
                                                    RecordContentClick();
                                                    DragOrGrowFromContent();
                                                  });
  EXPECT_EQ(CursorAt(39, 150, false, false, true), kWorkCursor);
  EXPECT_EQ(CursorAt(120, 300, false, false, true), kWorkCursor);
  EXPECT_EQ(clickSeen.calls, 0);
  EXPECT_EQ(CursorAt(120, 150, false, false, true), kWorkCursor);
  EXPECT_EQ(CursorAt(186, 286, false, false, true), kArrowCursor);  // the grow corner
  EXPECT_EQ(CursorAt(185, 286, false, false, true), kWorkCursor);
  EXPECT_EQ(CursorAt(186, 285, false, false, true), kWorkCursor);
  EXPECT_EQ(CursorAt(120, 150, true, false), kArrowCursor);
  EXPECT_EQ(clickSeen.calls, 5);
  // Both add modifiers: the selection box's click sees them cleared, and they come back.
  MutableInputState().mousePoint = PixelPoint{120, 150};
  EventModifiers& modifiers = MutableEventModifiers();
  modifiers.xModifier = true;
  modifiers.yModifier = true;
  modifiers.eventPoint = PixelPoint{120, 150};
  ForgetShownCursor();
  SetCursorByHit();
  EXPECT_EQ(GetCursorState().lastCursorId, kArrowCursor);
  EXPECT_TRUE(GetEventModifiers().xModifier);
  EXPECT_TRUE(GetEventModifiers().yModifier);
  ClearEventModifiers();
}

// Choosing the cursor over every point of a crowded screen leaves the list, every record's
// state and regions, the port and the pixels as they were.
TEST_F(MouseDispatch, TheCursorPhaseChangesNothing) {
  OpenDesktopForTest();
  const CellId back = NamedObjectForTest("back", kPlotKind);
  const CellId front = NamedObjectForTest("front", kPlotKind);
  OpenWindowRecordForTest(back, PixelRect{40, 60, 200, 300});
  OpenFrontWindowForTest(front);
  ASSERT_TRUE(OpenPaletteRecord(1, PixelRect{100, 100, 150, 160}));
  const SwappedRow<Routines, WindowRoutine> click(WindowKindRoutines().operations.clickContent,
                                                  kPlotKind, ContentChoosesCursor);
  struct Snapshot {
    std::vector<WindowRecordId> list;
    std::vector<uint16_t> dirty;
    std::vector<os::Region> regions;
    WindowRecordId port = kNoWindowRecord;
    WindowRecordId active = kNoWindowRecord;
    std::vector<uint32_t> pixels;
  };
  auto snapshot = [] {
    Snapshot taken;
    taken.list = ListRecordsForTest();
    for (WindowRecordId id : taken.list) {
      const OpenWindowRecord* record = WindowRecordOf(id);
      taken.dirty.push_back(record->dirty);
      for (ScreenRegion region : {record->visibleRegion, record->frameRegion,
                                  record->uncoveredRegion, record->updateRegion}) {
        taken.regions.push_back(*RegionPixels(region));
      }
    }
    taken.port = PortRecord();
    taken.active = GetWindowManagerState().activeRecord;
    taken.pixels = os::ClientSurface().pixels;
    return taken;
  };
  const Snapshot before = snapshot();
  for (int16_t v = 0; v < 260; v += 3) {
    for (int16_t h = 0; h < 340; h += 3) {
      CursorAt(v, h, (v & 1) != 0, (h & 1) != 0, (v + h) % 5 == 0);
    }
  }
  const Snapshot after = snapshot();
  EXPECT_EQ(after.list, before.list);
  EXPECT_EQ(after.dirty, before.dirty);
  EXPECT_TRUE(after.regions == before.regions);
  EXPECT_EQ(after.port, before.port);
  EXPECT_EQ(after.active, before.active);
  EXPECT_TRUE(after.pixels == before.pixels);
  EXPECT_GT(clickSeen.calls, 0);
}

}  // namespace
}  // namespace korvel

namespace korvel {
namespace {

ClickSeen titlePopupSeen;
ClickSeen closePopupSeen;
void RecordTitlePopup() { RecordClick(&titlePopupSeen); }
void RecordClosePopup() { RecordClick(&closePopupSeen); }

// A right-button press on an inactive window's title bar selects it and asks for its title
// popup with it current; on its close box, for the close-box popup, closing nothing.
TEST_F(MouseDispatch, RightPressesOnTheTitleAndCloseBoxAskForTheirPopups) {
  OpenDesktopForTest();
  titlePopupSeen = ClickSeen{};
  closePopupSeen = ClickSeen{};
  FramePopups().title.Set(RecordTitlePopup);
  FramePopups().closeBox.Set(RecordClosePopup);
  const CellId back = NamedObjectForTest("back", kPlotKind);
  const CellId front = NamedObjectForTest("front", kPlotKind);
  // The back window's bar is {226, 60, 239, 300}, its close box 60-72.
  ASSERT_NE(OpenWindowRecordForTest(back, PixelRect{240, 60, 300, 300}), kNoWindowRecord);
  ASSERT_NE(OpenFrontWindowForTest(front), kNoWindowRecord);
  MutableEventModifiers().rightButtonModifier = true;
  PressAt(232, 150);
  EXPECT_EQ(titlePopupSeen.calls, 1);
  EXPECT_EQ(titlePopupSeen.window, back);
  PressAt(232, 65);
  EXPECT_EQ(closePopupSeen.calls, 1);
  EXPECT_EQ(closePopupSeen.window, back);
  EXPECT_TRUE(ObjectHasWindow(back));
  ClearEventModifiers();
  ResetFramePopups();
}

}  // namespace
}  // namespace korvel
