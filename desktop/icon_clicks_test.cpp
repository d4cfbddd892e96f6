#include "desktop/icon_clicks.h"

#include <gtest/gtest.h>

#include <vector>

#include "desktop/desktop.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_geometry.h"
#include "desktop/icon_selection.h"
#include "desktop/icon_windows.h"
#include "platform/event_queue.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/shell_state.h"
#include "platform/window_manager.h"
#include "platform/window_port.h"
#include "store/current_window.h"
#include "store/icon_flags.h"
#include "store/block_content.h"
#include "store/id_lists.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/window_manager_for_test.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

int32_t Packed(int16_t v, int16_t h) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(h)) << 16 |
                              static_cast<uint16_t>(v));
}

PixelPoint At(int64_t h, int64_t v) {
  return PixelPoint{static_cast<int16_t>(v), static_cast<int16_t>(h)};
}

class DesktopClicks : public WindowManagerTest {
 protected:
  void SetUp() override {
    WindowManagerTest::SetUp();
    desktop_ = OpenDesktopForTest();
    EnterObjectWindow(desktop_);
    ASSERT_EQ(GetCurrentWindow(), desktop_);
  }

  CellId OnDesktop(const char* name, int16_t v, int16_t h) {
    const CellId icon = NamedObjectForTest(name, 25);
    EXPECT_TRUE(AddIdToProperty(desktop_, -6, icon));
    EXPECT_TRUE(SetProperty(icon, -2, desktop_));
    EXPECT_TRUE(SetProperty(icon, -107, Packed(v, h)));
    return icon;
  }

  // A single press at the point: far from the last click, so never a double one.
  void Press(int32_t h, int32_t v) {
    SetClickPhase(kMouseDownPhase);
    SetLocalMousePoint(At(h, v));
    MutableEventModifiers().eventPoint = At(h, v);
    MutableShellState().lastClickPoint = At(-1000, -1000);
    // The pointer, in main-window coordinates, has not moved since the press.
    const PixelPoint offset = DesktopOffset();
    MutableInputState().mousePoint = At(h + offset.h, v + offset.v);
    ClickDesktop();
  }

  CellId desktop_ = kNoCell;
};

// A variable's picture takes clicks from 9 to 23 across and the whole 32 down; its label is
// centred under it. Of two overlapping pictures the later one in the list is hit.
TEST_F(DesktopClicks, TheLastIconWhosePictureHoldsTheMouseIsHit) {
  const CellId a = OnDesktop("a", 100, 100);
  const CellId b = OnDesktop("b", 100, 110);
  const CellId c = OnDesktop("c", 200, 300);
  struct Case {
    PixelPoint mouse;
    CellId icon;
    IconHitPart part;
  };
  const Case cases[] = {
      {At(120, 110), b, IconHitPart::kPicture},  // in both sensitive rects
      {At(112, 100), a, IconHitPart::kPicture},  // a's top-left sensitive corner is (109, 100)
      {At(108, 110), kNoCell, IconHitPart::kNone},  // left of a's sensitive rect
      {At(132, 131), b, IconHitPart::kPicture},  // b's from 119 to 133, 100 to 132: the last pixel
      {At(133, 131), kNoCell, IconHitPart::kNone},
      {At(316, 236), c, IconHitPart::kLabel},  // c's label starts one below the picture
      {At(316, 232), kNoCell, IconHitPart::kNone},  // the row between picture and label
  };
  for (const Case& k : cases) {
    const IconHit hit = HitTestIcons(k.mouse);
    EXPECT_EQ(hit.icon, k.icon) << k.mouse.h << "," << k.mouse.v;
    EXPECT_EQ(hit.part, k.part) << k.mouse.h << "," << k.mouse.v;
  }
}

// A press on an unselected icon selects it alone as Y; a press on the selected icon with no
// modifier keeps the selection; a press elsewhere with no modifier and no drag deselects.
TEST_F(DesktopClicks, APressSelectsAndAPressOnNothingDeselects) {
  const CellId a = OnDesktop("a", 100, 100);
  const CellId b = OnDesktop("b", 100, 200);
  SelectIconAsY(b);
  Press(115, 110);
  EXPECT_EQ(SelectedIcons(), (std::vector<CellId>{a}));
  EXPECT_EQ(GetIconFlags(a) & (kIconSelectedBit | kIconYRoleBit),
            kIconSelectedBit | kIconYRoleBit);
  SelectIconAsX(b);
  Press(215, 110);
  EXPECT_EQ(SelectedIcons(), (std::vector<CellId>{a, b}));
  // No button is held: the band ends where it began, having met nothing.
  Press(400, 300);
  EXPECT_TRUE(SelectedIcons().empty());
}

// The selector box takes the press while the selector role is set, and toggles the button;
// without the role the press falls through to the desktop.
TEST_F(DesktopClicks, TheSelectorBoxTogglesItsButtonOnlyWhileTheRoleIsSet) {
  PixelRect local;
  GetCurrentWindowLocalRect(&local);
  const PixelRect box = SelectorBoxRect(local);
  EXPECT_EQ(box, (PixelRect{static_cast<int16_t>(local.bottom - 22), 15,
                            static_cast<int16_t>(local.bottom - 5), 165}));
  EXPECT_EQ(GroupBoxRect(local), (PixelRect{static_cast<int16_t>(local.bottom - 22), 170,
                                            static_cast<int16_t>(local.bottom - 5), 319}));
  SetClickPhase(kMouseDownPhase);
  SetLocalMousePoint(At(20, box.top + 2));
  ClickDesktop();
  EXPECT_FALSE(GetDesktopState().selectorButton);
  const CellId selector = OnDesktop("s", 50, 50);
  SetRoleObject(kSelectorRole, selector);
  ClickDesktop();
  EXPECT_TRUE(GetDesktopState().selectorButton);
  MutableShellState().lastClickTimeMs = 0;
  ClickDesktop();
  EXPECT_FALSE(GetDesktopState().selectorButton);
  EXPECT_FALSE(GetDesktopState().groupButton);
}

// Open queues each selected icon's main view, or the icon itself; with Shift each queued
// object first waits for its default place.
TEST_F(DesktopClicks, OpenQueuesTheMainViewsOfTheSelection) {
  const CellId a = OnDesktop("a", 100, 100);
  const CellId b = OnDesktop("b", 100, 200);
  const CellId view = NamedObjectForTest("view", 22);
  ASSERT_TRUE(SetProperty(b, -33, view));
  SelectIconAsY(a);
  SelectIconAsX(b);
  MutableEventModifiers().xModifier = true;
  OpenSelectedIcons();
  MutableEventModifiers().xModifier = false;
  const std::span<const int32_t> queued = PendingUpdateIds();
  EXPECT_EQ(std::vector<int32_t>(queued.begin(), queued.end()), (std::vector<int32_t>{a, view}));
  EXPECT_EQ(GetPropertyOr(a, kWaitsForDefaultPlaceKey, 0), 1);
  EXPECT_EQ(GetPropertyOr(view, kWaitsForDefaultPlaceKey, 0), 1);
  EXPECT_FALSE(HasProperty(b, kWaitsForDefaultPlaceKey));
}

class FolderClicks : public WindowManagerTest {
 protected:
  void OpenFolderOf(int32_t count, int16_t width) {
    folder_ = NamedObjectForTest("folder", kFolderKind);
    icons_.clear();
    for (int32_t i = 0; i < count; ++i) {
      icons_.push_back(i < 10 ? NamedObjectForTest("v", 25) : ObjectCellForTest());
      if (i < 10) {
        ASSERT_TRUE(SetProperty(icons_.back(), -2, folder_));
      }
    }
    // The list made at once: appending a hundred thousand ids one by one would take long.
    if (count > 0) {
      const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(icons_.data()),
                                           icons_.size() * sizeof(int32_t));
      BlockId block = kNoBlock;
      ASSERT_TRUE(NewBlockFromBytes(bytes, static_cast<int32_t>(bytes.size()), &block));
      ASSERT_TRUE(AddProperty(folder_, -6, block));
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

// At scrolls from 0 to the range's end, every icon shown in a 300-pixel window is the one
// hit at the corners and the centre of its sensitive rect, the picture at
// h = 19 + 50n - 10s, v = 10 (the layout's formula, not the code's).
TEST_F(FolderClicks, TheIconShownAtEachPlaceIsTheOneHitThere) {
  for (const int32_t count : {0, 1, 7, 100000}) {
    OpenFolderOf(count, 300);
    const int32_t range = FolderScrollRange(count, 300);
    for (const int32_t target : {0, 1, 7, range / 2, range - 1, range}) {
      ScrollFolderBy(target - FolderScrollPosition(folder_));
      const int32_t s = FolderScrollPosition(folder_);
      ASSERT_EQ(s, std::clamp(target, 0, range));
      int32_t checked = 0;
      for (int64_t n = 0; n < count; ++n) {
        const int64_t h = 19 + 50 * n - 10 * int64_t{s};
        if (h + 32 <= 0) continue;
        if (h >= 300) break;
        const CellId icon = icons_[static_cast<size_t>(n)];
        // Unnamed plain cells take clicks from 4 to 29 across; variables from 9 to 23.
        const int32_t left = n < 10 ? 9 : 4;
        const int32_t right = n < 10 ? 23 : 29;
        for (const PixelPoint& p : {At(h + left, 10), At(h + right - 1, 10), At(h + left, 41),
                                    At(h + right - 1, 41), At(h + (left + right) / 2, 26)}) {
          if (p.h < 0 || p.h >= 300) continue;
          const IconHit hit = FolderIconAt(p);
          EXPECT_EQ(hit.icon, icon) << count << " s=" << s << " n=" << n << " h=" << p.h;
          EXPECT_EQ(hit.part, IconHitPart::kPicture);
          ++checked;
        }
        // Just outside the sensitive rect, in the same cell: nothing.
        if (h + left - 1 >= 0) {
          EXPECT_EQ(FolderIconAt(At(h + left - 1, 20)).icon, kNoCell);
        }
      }
      if (count > 0) {
        EXPECT_GT(checked, 0) << count << " s=" << s;
      }
    }
    uint8_t open = 1;
    OpenCloseFolderWindow(&open);
  }
}

// Select All with no modifier: the first icon Y and the rest X; with Shift all X; Control
// is taken as up and every modifier comes back afterwards.
TEST_F(FolderClicks, SelectAllMakesTheFirstYAndTheRestX) {
  OpenFolderOf(3, 300);
  struct Case {
    bool shift, control;
    uint16_t first, rest;
  };
  constexpr uint16_t kY = kIconSelectedBit | kIconYRoleBit;
  constexpr uint16_t kX = kIconSelectedBit | kIconXRoleBit;
  for (const Case& c : {Case{false, false, kY, kX}, Case{true, false, kX, kX},
                        Case{false, true, kY, kX}}) {
    DeselectAllIcons();
    MutableEventModifiers().xModifier = c.shift;
    MutableEventModifiers().yModifier = c.control;
    SelectAllInFolder();
    EXPECT_EQ(GetIconFlags(icons_[0]) & 7, c.first) << c.shift << c.control;
    EXPECT_EQ(GetIconFlags(icons_[1]) & 7, c.rest) << c.shift << c.control;
    EXPECT_EQ(GetIconFlags(icons_[2]) & 7, c.rest) << c.shift << c.control;
    EXPECT_EQ(GetEventModifiers().xModifier, c.shift);
    EXPECT_EQ(GetEventModifiers().yModifier, c.control);
  }
  MutableEventModifiers() = EventModifiers{};
}

}  // namespace
}  // namespace korvel
