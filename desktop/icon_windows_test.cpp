#include "desktop/icon_windows.h"

#include <gtest/gtest.h>

#include <vector>

#include "desktop/folder_windows.h"
#include "desktop/icon_geometry.h"
#include "foundation/error_state.h"
#include "platform/scroll_bars.h"
#include "platform/window_port.h"
#include "platform/window_scratch.h"
#include "store/current_window.h"
#include "store/icon_flags.h"
#include "store/id_lists.h"
#include "store/property_table.h"
#include "testing/window_manager_for_test.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

using IconWindows = WindowManagerTest;

// The scroll range is max(0, (count + 1) x 5 - width / 10) and the first cell drawn
// max(0, (left - (10 - 10s)) / 50), worked by hand from those formulas.
TEST(IconWindowFormulas, TheRangeAndTheFirstCellFollowTheFormulas) {
  struct Range {
    int32_t count, width, range;
  };
  for (const Range& c : {Range{0, 100, 0}, Range{1, 100, 0}, Range{10, 100, 45},
                         Range{100000, 400, 499965}, Range{3, 301, 0}, Range{-4, 100, 0}}) {
    EXPECT_EQ(FolderScrollRange(c.count, c.width), c.range) << c.count << " " << c.width;
  }
  struct First {
    int32_t left, scroll, first;
  };
  for (const First& c : {First{0, 0, 0}, First{59, 0, 0}, First{60, 0, 1}, First{0, 5, 0},
                         First{0, 6, 1}, First{40, 499965, 99993}, First{-30, 0, 0}}) {
    EXPECT_EQ(FirstFolderCellDrawn(c.left, c.scroll), c.first) << c.left << " " << c.scroll;
  }
}

class FolderWindowHook : public IconWindows {
 protected:
  void SetUp() override {
    IconWindows::SetUp();
    folder_ = NamedObjectForTest("folder", kFolderKind);
    for (int i = 0; i < 3; ++i) {
      icons_.push_back(NamedObjectForTest("v", 25));
      ASSERT_TRUE(AddIdToProperty(folder_, -6, icons_.back()));
      ASSERT_TRUE(SetProperty(icons_.back(), -2, folder_));
    }
    SetIconFlags(icons_[0], kIconSelectedBit | kIconYRoleBit, 0);
    SetIconFlags(icons_[2], kIconOpenLookBit, 0);
    ASSERT_NE(OpenWindowRecordForTest(folder_, PixelRect{40, 0, 140, 300}), kNoWindowRecord);
    EnterObjectWindow(folder_);
    ASSERT_EQ(GetCurrentWindow(), folder_);
  }

  void ExpectNothingKept() {
    for (CellId icon : icons_) EXPECT_EQ(GetDrawnIconFlags(icon), 0) << icon;
    EXPECT_EQ(ScrollBarHandle(false), kNoMemHandle);
    EXPECT_EQ(ScratchHandleOfObject(folder_), kNoMemHandle);
  }

  CellId folder_ = kNoCell;
  std::vector<CellId> icons_;
};

// Opening copies each flag word into the drawn word and attaches the bar along the bottom,
// 14 short of the right edge, with the folder's range; closing takes all of it away again.
TEST_F(FolderWindowHook, OpeningDrawsTheWordsAndClosingForgetsThem) {
  uint8_t open = 0;
  OpenCloseFolderWindow(&open);
  EXPECT_EQ(open, 1);
  for (CellId icon : icons_) EXPECT_EQ(GetDrawnIconFlags(icon), GetIconFlags(icon));
  const ScrollBarRecord* bar = ScrollBarOf(false);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->rect, (PixelRect{87, 0, 100, 286}));
  EXPECT_EQ(bar->maximum, 0);  // (3 + 1) x 5 - 30 is below 0
  EXPECT_NE(ScratchHandleOfObject(folder_), kNoMemHandle);
  FolderContentResized(PixelRect{0, 0, 60, 100});
  EXPECT_EQ(ScrollBarOf(false)->rect, (PixelRect{47, 0, 60, 86}));
  EXPECT_EQ(ScrollBarOf(false)->maximum, 10);
  OpenCloseFolderWindow(&open);
  EXPECT_EQ(open, 0);
  ExpectNothingKept();
}

// A pending error or cancel stops the opening: the window is refused and nothing it made
// stays behind, above all not the scratch handle, which would keep the folder for ever.
TEST_F(FolderWindowHook, AnOpeningStoppedByAnErrorKeepsNothing) {
  PostError(700);
  uint8_t open = 0;
  OpenCloseFolderWindow(&open);
  ClearError();
  EXPECT_EQ(open, 0);
  ExpectNothingKept();
}

// A folder of 100 icons in a window 300 wide: range (100 + 1) x 5 - 30 = 475; the arrows
// step 2 units, the pages 29; the position stays within 0 and the range, the bar follows,
// and the icons are found where the scrolled window draws them.
TEST_F(FolderWindowHook, TheStepsScrollWithinTheRange) {
  for (int i = 3; i < 100; ++i) {
    icons_.push_back(NamedObjectForTest("v", 25));
    ASSERT_TRUE(AddIdToProperty(folder_, -6, icons_.back()));
    ASSERT_TRUE(SetProperty(icons_.back(), -2, folder_));
  }
  uint8_t open = 0;
  OpenCloseFolderWindow(&open);
  ASSERT_EQ(open, 1);
  EXPECT_EQ(ScrollBarOf(false)->maximum, 475);
  struct Step {
    int32_t units;  // 0: the forward arrow, 1: the forward page, -1: the page back
    int32_t position;
  };
  const Step steps[] = {{0, 2}, {1, 31}, {10000, 475}, {1, 475}, {-1, 446}, {-1000, 0}, {-1, 0}};
  for (const Step& step : steps) {
    if (step.units == 0 || step.units == 1 || step.units == -1) {
      FolderStepScroll(step.units >= 0, step.units != 0);
    } else {
      ScrollFolderBy(step.units);
    }
    EXPECT_EQ(FolderScrollPosition(folder_), step.position) << step.units;
    EXPECT_EQ(ScrollBarOf(false)->value, step.position) << step.units;
  }
  ScrollFolderBy(31);
  CellId window = kNoCell;
  PixelRect picture;
  ASSERT_TRUE(FindIconPicture(icons_[10], &window, &picture));
  EXPECT_EQ(picture.left, 19 + 500 - 310);
  OpenCloseFolderWindow(&open);
  ExpectNothingKept();
}

// The icon's picture in main-window coordinates; an object in a closed folder is shown by
// that folder's icon; nothing shown, or holders that loop, answer false.
TEST_F(IconWindows, TheShownIconIsTheObjectsOrItsNearestHolders) {
  const CellId folder = NamedObjectForTest("folder", kFolderKind);
  const CellId first = NamedObjectForTest("first", 25);
  const CellId inner = NamedObjectForTest("inner", kFolderKind);
  const CellId deep = NamedObjectForTest("deep", 25);
  for (CellId icon : {first, inner}) {
    ASSERT_TRUE(AddIdToProperty(folder, -6, icon));
    ASSERT_TRUE(SetProperty(icon, -2, folder));
  }
  ASSERT_TRUE(AddIdToProperty(inner, -6, deep));
  ASSERT_TRUE(SetProperty(deep, -2, inner));
  PixelRect shown;
  EXPECT_FALSE(ShownIconRect(deep, &shown));
  ASSERT_NE(OpenWindowRecordForTest(folder, PixelRect{40, 60, 140, 400}), kNoWindowRecord);
  // Position 1: h = 19 + 50, v = 10 in the content at (60, 40).
  ASSERT_TRUE(ShownIconRect(inner, &shown));
  EXPECT_EQ(shown, (PixelRect{50, 129, 82, 161}));
  ASSERT_TRUE(ShownIconRect(deep, &shown));
  EXPECT_EQ(shown, (PixelRect{50, 129, 82, 161}));
  ASSERT_TRUE(ShownIconRect(first, &shown));
  EXPECT_EQ(shown, (PixelRect{50, 79, 82, 111}));
  EXPECT_FALSE(ShownIconRect(folder, &shown));
  // Two folders holding each other, neither shown: the walk ends.
  const CellId a = NamedObjectForTest("a", kFolderKind);
  const CellId b = NamedObjectForTest("b", kFolderKind);
  ASSERT_TRUE(SetProperty(a, -2, b));
  ASSERT_TRUE(SetProperty(b, -2, a));
  EXPECT_FALSE(ShownIconRect(a, &shown));
}

}  // namespace
}  // namespace korvel
