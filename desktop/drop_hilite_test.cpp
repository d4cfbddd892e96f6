// The drop highlight and the drag of icons, on the headless surface: mouse events wait on the
// queue for the trackers (a held button with nothing left queued is released where it last
// was), and the desktop's and folders' content clicks hand the drag phases to their routines.

#include "desktop/drop_hilite.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "desktop/folder_windows.h"
#include "desktop/icon_drags.h"
#include "desktop/icon_drops.h"
#include "desktop/icon_geometry.h"
#include "desktop/icon_selection.h"
#include "desktop/icon_windows.h"
#include "foundation/error_state.h"
#include "foundation/task_levels.h"
#include "os/headless/headless.h"
#include "os/window.h"
#include "platform/interface_palette.h"
#include "platform/main_window.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/port_geometry.h"
#include "platform/special_commands.h"
#include "platform/window_operations.h"
#include "platform/window_port.h"
#include "store/current_window.h"
#include "store/icon_flags.h"
#include "store/id_lists.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/update_passes_for_test.h"
#include "testing/window_manager_for_test.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

constexpr int32_t kWidth = 400;
constexpr int32_t kHeight = 300;
constexpr uint16_t kVariableKind = 25;
constexpr uint16_t kPlotKind = 22;

void PressAt(int32_t h, int32_t v) {
  os::PostEvent(os::LeftButtonEvent(os::EventKind::MouseDown, h, v, true));
  std::optional<os::Event> taken;
  do {
    taken = os::TakeEvent();
  } while (taken && taken->kind != os::EventKind::MouseDown);
  if (taken) RecordMouseState(*taken);
  SnapshotEventModifiers();
}

void MoveInSteps(int32_t fromH, int32_t fromV, int32_t toH, int32_t toV, int32_t steps) {
  for (int32_t step = 1; step <= steps; ++step) {
    os::PostEvent(os::LeftButtonEvent(os::EventKind::MouseMove,
                                      fromH + (toH - fromH) * step / steps,
                                      fromV + (toV - fromV) * step / steps, true));
  }
}

// The desktop's and a folder's content clicks, as far as the drag phases.
void DesktopClickForTest() {
  if (GetClickPhase() >= kDragOverPhase) DesktopDragPhase(LocalMousePoint());
}
void FolderClickForTest() {
  if (GetClickPhase() >= kDragOverPhase) FolderDragPhase(LocalMousePoint());
}

int32_t PackedForTest(int32_t v, int32_t h) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(h)) << 16 |
                              static_cast<uint16_t>(v));
}

class DropHiliteTest : public WindowManagerTest {
 protected:
  void SetUp() override {
    os::Headless().SetScreenSize(kWidth, kHeight);
    WindowManagerTest::SetUp();
    ASSERT_TRUE(CreateInterfacePalette());
    WindowOperations& operations = WindowKindRoutines().operations;
    operations.drawContent.Fill(kDesktopKind, DrawDesktop);
    operations.drawContent.Fill(kFolderKind, DrawFolderContent);
    operations.clickContent.Fill(kDesktopKind, DesktopClickForTest);
    operations.clickContent.Fill(kFolderKind, FolderClickForTest);
    desktop_ = OpenDesktopForTest();
    os::Headless().SetClockStep(0);
    folder_ = OnDesktop("Folder", kFolderKind, 40, 200);
    other_ = OnDesktop("Other", kFolderKind, 40, 300);
    icon_ = OnDesktop("x", kVariableKind, 150, 40);
    SelectIconAsY(icon_);
    ASSERT_TRUE(RunUpdatePassesForTest());
    EnterObjectWindow(desktop_);
  }

  CellId OnDesktop(const char* name, uint16_t kind, int16_t v, int16_t h) {
    const CellId object = NamedObjectForTest(name, kind);
    EXPECT_TRUE(DropObjectOnDesktop(object, v, h));
    return object;
  }

  // The desktop's local point in main-window coordinates.
  static int32_t MainH(int32_t h) { return h + GetPortGeometry().originH; }
  static int32_t MainV(int32_t v) { return v + GetPortGeometry().originV; }

  static std::vector<uint32_t> Pixels() { return os::ClientSurface().pixels; }

  // A press on the icon's picture at (h, v), dragged to (toH, toV), all desktop-local.
  void DragIcon(int32_t h, int32_t v, int32_t toH, int32_t toV) {
    PressAt(MainH(h), MainV(v));
    MoveInSteps(MainH(h), MainV(v), MainH(toH), MainV(toV), 10);
    DragSelectedIcons(icon_, PixelPoint{static_cast<int16_t>(v), static_cast<int16_t>(h)});
  }

  CellId desktop_ = kNoCell;
  CellId folder_ = kNoCell;
  CellId other_ = kNoCell;
  CellId icon_ = kNoCell;
};

// One highlight at a time, drawn by inverting: the same icon twice shows it once, another
// icon takes it over, and clearing leaves the desktop as it was drawn.
TEST_F(DropHiliteTest, OneIconHighlightAtATime) {
  const std::vector<uint32_t> before = Pixels();
  const uint16_t word = GetDrawnIconFlags(folder_);
  HiliteIcon(folder_);
  EXPECT_TRUE(GetDropHiliteState().touched);
  EXPECT_EQ(GetDrawnIconFlags(folder_), word ^ 0x0101);
  const std::vector<uint32_t> shown = Pixels();
  EXPECT_FALSE(shown == before);
  HiliteIcon(folder_);
  EXPECT_EQ(GetDrawnIconFlags(folder_), word ^ 0x0101);
  EXPECT_TRUE(Pixels() == shown);
  HiliteIcon(other_);
  EXPECT_EQ(GetDrawnIconFlags(folder_), word);
  EXPECT_EQ(GetDrawnIconFlags(other_), GetDrawnIconFlags(folder_) ^ 0x0101);
  EXPECT_EQ(GetDropHiliteState().hilite.icon, other_);
  ClearDropHilite();
  EXPECT_EQ(GetDropHiliteState().hilite.mode, DropHiliteMode::kNone);
  EXPECT_EQ(GetDrawnIconFlags(other_), word);
  EXPECT_TRUE(Pixels() == before);
}

TEST_F(DropHiliteTest, AWindowAndARectAreFramedAndInvertedOnce) {
  const std::vector<uint32_t> before = Pixels();
  HiliteCurrentWindowAsDropTarget();
  const std::vector<uint32_t> framed = Pixels();
  EXPECT_FALSE(framed == before);
  EXPECT_EQ(GetDropHiliteState().hilite.mode, DropHiliteMode::kFramedRect);
  HiliteCurrentWindowAsDropTarget();
  EXPECT_TRUE(Pixels() == framed);
  HiliteDropRect(PixelRect{100, 100, 120, 140});
  EXPECT_EQ(GetDropHiliteState().hilite.mode, DropHiliteMode::kInvertedRect);
  HiliteDropRect(PixelRect{100, 100, 120, 140});
  const std::vector<uint32_t> inverted = Pixels();
  int32_t changed = 0;
  for (size_t at = 0; at < before.size(); ++at) changed += inverted[at] != before[at] ? 1 : 0;
  EXPECT_EQ(changed, 20 * 40);
  ClearDropHilite();
  EXPECT_TRUE(Pixels() == before);
}

// Over the folder the drag highlights it, and the release drops the selection on it through
// special command 5; nothing of the drag stays on the screen.
TEST_F(DropHiliteTest, IconsDraggedOverAFolderAreDroppedOnIt) {
  const std::vector<uint32_t> before = Pixels();
  DragIcon(56, 170, 216, 60);
  EXPECT_TRUE(WasDropTaken());
  EXPECT_EQ(GetDropHiliteState().hilite.mode, DropHiliteMode::kNone);
  EXPECT_EQ(GetDropHiliteState().sourceWindow, kNoCell);
  EXPECT_EQ(GetClickPhase(), kMouseDownPhase);
  EXPECT_TRUE(Pixels() == before);
  EXPECT_EQ(PendingSpecialCommand(), 5);
  EXPECT_EQ(GetErrorState().errorCode, 0);
  EXPECT_EQ(CountSelectedIcons(), 1);
  EXPECT_EQ(GetIconFlags(icon_) & kIconSelectedBit, 1);
  DropSelectedIconsOnTarget();
  EXPECT_EQ(IdsInProperty(folder_, -6), std::vector<int32_t>{icon_});
  EXPECT_EQ(GetPropertyOr(icon_, -2, kNoCell), folder_);
}

// Released on the empty desktop, the icon lies where the outline was: the release point plus
// the grab offset (the picture's corner 16 left of and 20 above the press).
TEST_F(DropHiliteTest, AnIconReleasedOnTheDesktopKeepsTheGrabOffset) {
  DragIcon(56, 170, 300, 200);
  EXPECT_TRUE(WasDropTaken());
  EXPECT_EQ(GetDropHiliteState().grabH, -16);
  EXPECT_EQ(GetDropHiliteState().grabV, -20);
  EXPECT_EQ(GetPropertyOr(icon_, -107, 0), PackedForTest(180, 284));
  EXPECT_EQ(PendingSpecialCommand(), kNoSpecialCommand);
}

// A window that takes no drops under the release: the outline flies back, nothing moves and
// nothing of it stays on the screen.
TEST_F(DropHiliteTest, ARefusedDropFliesBackAndMovesNothing) {
  const CellId plot = NamedObjectForTest("plot", kPlotKind);
  ASSERT_NE(OpenWindowRecordForTest(plot, PixelRect{120, 200, 280, 380}), kNoWindowRecord);
  ASSERT_TRUE(RunUpdatePassesForTest());
  EnterObjectWindow(desktop_);
  const std::vector<uint32_t> before = Pixels();
  const int32_t position = GetPropertyOr(icon_, -107, 0);
  DragIcon(56, 170, 300, 200);
  EXPECT_FALSE(WasDropTaken());
  EXPECT_EQ(GetPropertyOr(icon_, -107, 0), position);
  EXPECT_EQ(GetPropertyOr(icon_, -2, kNoCell), desktop_);
  EXPECT_TRUE(Pixels() == before);
}

// Dropped in a folder's window, the icons go before the icon at slot (h + 10s + 15) / 50, or
// at the end past the last; the folder's own icons are the slots.
TEST_F(DropHiliteTest, AFolderDropGoesToTheSlotOfTheFormula) {
  std::vector<int32_t> contents;
  for (int i = 0; i < 20; ++i) {
    const CellId content = NamedObjectForTest("v", kVariableKind);
    MoveObjectToFolder(content, other_);
    contents.push_back(content);
  }
  ASSERT_NE(OpenWindowRecordForTest(other_, PixelRect{60, 20, 160, 320}), kNoWindowRecord);
  EnterObjectWindow(other_);
  uint8_t open = 0;
  OpenCloseFolderWindow(&open);
  ASSERT_EQ(open, 1);
  struct Case {
    int32_t scroll, h, index;  // the dropped icon's place in the folder afterwards
  };
  // (34 + 15) / 50 = 0; (35 + 15) / 50 = 1; (5 + 30 + 15) / 50 = 1; (290 + 15) / 50 = 6;
  // (290 + 750 + 15) / 50 = 21, past the 20 icons: the end.
  const Case cases[] = {{0, 34, 0}, {0, 35, 1}, {3, 5, 1}, {0, 290, 6}, {75, 290, 20}};
  for (const Case& c : cases) {
    ScrollFolderBy(c.scroll - FolderScrollPosition(other_));
    ASSERT_EQ(FolderScrollPosition(other_), c.scroll);
    SetClickPhase(kDropPhase);
    FolderDragPhase(PixelPoint{70, static_cast<int16_t>(c.h)});
    SetClickPhase(kMouseDownPhase);
    int32_t index = -1;
    EXPECT_TRUE(FindIdInProperty(other_, -6, icon_, &index));
    EXPECT_EQ(index, c.index) << c.scroll << " " << c.h;
    EXPECT_TRUE(DropObjectOnDesktop(icon_, 150, 40));
    EXPECT_EQ(IdsInProperty(other_, -6), contents);
  }
  OpenCloseFolderWindow(&open);
}

}  // namespace
}  // namespace korvel
