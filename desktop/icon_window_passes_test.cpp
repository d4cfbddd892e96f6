#include "desktop/icon_window_passes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_geometry.h"
#include "desktop/icon_windows.h"
#include "foundation/task_levels.h"
#include "os/headless/headless.h"
#include "platform/desktop_icon_area.h"
#include "platform/scroll_bars.h"
#include "platform/window_frames.h"
#include "platform/window_manager.h"
#include "platform/window_port.h"
#include "platform/window_scratch.h"
#include "store/current_window.h"
#include "store/icon_flags.h"
#include "store/id_lists.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/window_manager_for_test.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

PixelPoint At(int32_t h, int32_t v) {
  return PixelPoint{static_cast<int16_t>(v), static_cast<int16_t>(h)};
}

int32_t Packed(int32_t v, int32_t h) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(h)) << 16 |
                              static_cast<uint16_t>(v));
}

// From {0, 0, 480, 640} the limits are h 577 and v 428; to {0, 0, 300, 400} they are 337 and
// 248; a desktop 60 wide has the floor of 20. Each expected point worked by hand from the
// rules: at the old limit to the new; else moved with the left or top edge, held to the new
// limit, and brought to edge + 63 (or + 52) when it fell before the edge.
TEST(DesktopFollowsItsRect, EachIconMovesByTheEdgeItBelongsTo) {
  const PixelRect big{0, 0, 480, 640};
  const PixelRect small{0, 0, 300, 400};
  const PixelRect moved{100, 200, 500, 700};
  const PixelRect narrow{0, 0, 300, 60};
  struct Case {
    PixelRect from, to;
    PixelPoint at, expected;
  };
  const Case cases[] = {
      {big, small, At(577, 428), At(337, 248)},
      {big, small, At(100, 100), At(100, 100)},
      {big, small, At(500, 400), At(337, 248)},
      {small, big, At(337, 248), At(577, 428)},
      {small, big, At(336, 247), At(336, 247)},
      {big, moved, At(10, 10), At(210, 110)},     // both edges moved by the change
      {moved, big, At(210, 110), At(10, 10)},
      {moved, big, At(150, 60), At(63, 52)},      // before the edges once moved back
      {small, narrow, At(100, 100), At(20, 100)},  // the right limit's floor
      {narrow, small, At(20, 100), At(337, 100)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MovedDesktopPoint(c.at, c.from, c.to), c.expected) << c.at.h << "," << c.at.v;
  }
}

class IconWindowPasses : public WindowManagerTest {
 protected:
  void OpenFolderOf(int32_t count, int16_t width) {
    folder_ = NamedObjectForTest("folder", kFolderKind);
    for (int32_t i = 0; i < count; ++i) {
      icons_.push_back(NamedObjectForTest("v", 25));
      ASSERT_TRUE(AddIdToProperty(folder_, -6, icons_.back()));
      ASSERT_TRUE(SetProperty(icons_.back(), -2, folder_));
    }
    ASSERT_NE(OpenWindowRecordForTest(folder_, PixelRect{40, 0, 140, width}), kNoWindowRecord);
    EnterObjectWindow(folder_);
    uint8_t open = 0;
    OpenCloseFolderWindow(&open);
    ASSERT_EQ(open, 1);
  }

  CellId folder_ = kNoCell;
  std::vector<CellId> icons_;
};

// Shrunk below 128 pixels either way the desktop leaves its icons and its remembered rect;
// at 400 by 300 the icon at the old right limit goes to the new one.
TEST_F(IconWindowPasses, ADesktopBelow128PixelsMovesNothing) {
  const CellId desktop = OpenDesktopForTest();
  const CellId icon = NamedObjectForTest("i", 25);
  ASSERT_TRUE(AddIdToProperty(desktop, -6, icon));
  ASSERT_TRUE(SetProperty(icon, -2, desktop));
  RememberDesktopRect(PixelRect{0, 0, 480, 640});
  ASSERT_TRUE(SetProperty(icon, -107, Packed(100, 577)));
  for (const auto& [width, height] : {std::pair{120, 300}, std::pair{400, 127}}) {
    os::Headless().SetClientSize(width, height);
    DesktopResized();
    EXPECT_EQ(GetPropertyOr(icon, -107, 0), Packed(100, 577)) << width << "x" << height;
    EXPECT_EQ(GetDesktopState().rect, (PixelRect{0, 0, 480, 640}));
  }
  os::Headless().SetClientSize(400, 300);
  ResetTasks();
  PostTask(6);
  DesktopResized();
  EXPECT_FALSE(TaskIsPending(6));
  EXPECT_EQ(GetPropertyOr(icon, -107, 0), Packed(100, 337));
  EXPECT_EQ(GetDesktopState().rect, (PixelRect{0, 0, 300, 400}));
}

// An icon whose flag word changed takes it into its drawn word; the others are untouched.
TEST_F(IconWindowPasses, TheUpdatePassCopiesTheChangedWords) {
  OpenFolderOf(3, 300);
  SetIconFlags(icons_[1], kIconSelectedBit | kIconXRoleBit, 0);
  EXPECT_EQ(GetDrawnIconFlags(icons_[1]), 0);
  IconUpdatePass();
  EXPECT_EQ(GetDrawnIconFlags(icons_[1]), kIconSelectedBit | kIconXRoleBit);
  EXPECT_EQ(GetDrawnIconFlags(icons_[0]), 0);
}

// Icon 50 of a 300-wide window lies at h = 19 + 2500: (2519 + (2551 - 300)) / 20 = 238 units
// bring it to 139, its centre 155 near the window's 150. One in view does not scroll.
TEST_F(IconWindowPasses, RevealCentresAnIconOutOfView) {
  OpenFolderOf(100, 300);
  RevealIconInFolder(icons_[2]);
  EXPECT_EQ(FolderScrollPosition(folder_), 0);
  RevealIconInFolder(icons_[50]);
  EXPECT_EQ(FolderScrollPosition(folder_), 238);
  RevealIconInFolder(icons_[0]);
  EXPECT_EQ(FolderScrollPosition(folder_), 0);  // (19 - 2380 + 51 - 2380 - 300) / 20 < -238
}

// A folder scrolled to the end of 100 icons (475) that lost half of them: the refresh
// brings it back to the new range, (50 + 1) x 5 - 30 = 225, and the bar follows.
TEST_F(IconWindowPasses, TheScrollRefreshKeepsThePositionInTheRange) {
  OpenFolderOf(100, 300);
  ScrollFolderBy(475);
  ASSERT_EQ(FolderScrollPosition(folder_), 475);
  for (size_t i = 50; i < icons_.size(); ++i) RemoveIdFromProperty(folder_, -6, icons_[i]);
  ScratchRecordOfObject(folder_)[0] = 1;
  ResetTasks();
  FolderScrollRefresh();
  EXPECT_EQ(FolderScrollPosition(folder_), 225);
  EXPECT_EQ(ScrollBarOf(false)->maximum, 225);
  EXPECT_EQ(ScrollBarOf(false)->value, 225);
  EXPECT_EQ(ScratchRecordOfObject(folder_)[0], 0);
}

// A plain folder takes the general rect {40, 20, 290, 390} moved 2 right, its bottom 40
// higher and 80 high; "File" a content of 110 by 80 whose frame touches the desktop's
// top-right corner less one pixel.
TEST_F(IconWindowPasses, TheFolderDefaultRects) {
  const CellId desktop = OpenDesktopForTest();
  (void)desktop;
  const CellId plain = NamedObjectForTest("plain", kFolderKind);
  ASSERT_NE(OpenWindowRecordForTest(plain, PixelRect{40, 0, 140, 300}), kNoWindowRecord);
  EnterObjectWindow(plain);
  PixelRect rect;
  FolderDefaultWindowRect(&rect);
  const PixelPoint offset = DesktopOffset();
  EXPECT_EQ(rect, (PixelRect{static_cast<int16_t>(offset.v + 170),
                             static_cast<int16_t>(offset.h + 22),
                             static_cast<int16_t>(offset.v + 250),
                             static_cast<int16_t>(offset.h + 392)}));
  const CellId file = NamedObjectForTest("File", kFolderKind);
  SetRoleObject(kFileFolderRole, file);
  ASSERT_NE(OpenWindowRecordForTest(file, PixelRect{40, 0, 140, 300}), kNoWindowRecord);
  EnterObjectWindow(file);
  FolderDefaultWindowRect(&rect);
  EXPECT_EQ(rect.right - rect.left, 110);
  EXPECT_EQ(rect.bottom - rect.top, 80);
  const PixelRect frame = ContentToFrameRect(rect);
  int32_t width = 0;
  int32_t height = 0;
  GetDesktopSize(&width, &height);
  EXPECT_EQ(frame.top, offset.v + 1);
  EXPECT_EQ(frame.right, offset.h + width - 1);
}

}  // namespace
}  // namespace korvel
