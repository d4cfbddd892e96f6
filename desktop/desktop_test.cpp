// The desktop a document is made with, its section of the state block saved and read back
// (the icons' places, the remembered rect, the selector button, folder order), a desktop
// reopened smaller moving its icons, and what closing the desktop leaves.

#include "desktop/desktop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/desktop_roles.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "desktop/icon_window_passes.h"
#include "desktop/icon_windows.h"
#include "foundation/error_state.h"
#include "foundation/task_levels.h"
#include "os/headless/headless.h"
#include "platform/window_manager.h"
#include "store/document.h"
#include "store/icon_flags.h"
#include "store/id_lists.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/document_for_test.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

constexpr PropertyKey kDesktopPositionKey = -107;
constexpr TaskLevel kDesktopResizedLevel = 6;

// {v, h} as -107 holds it: v in the low half.
int32_t Packed(int16_t v, int16_t h) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(h)) << 16 |
                              static_cast<uint16_t>(v));
}

class DesktopDocument : public NewDocumentTest {
 protected:
  void SetUp() override {
    NewDocumentTest::SetUp();
    ASSERT_TRUE(GetRoleObject(kTrashRole, &trash_));
  }
  CellId OnDesktop(const char* name, int16_t v, int16_t h) {
    const CellId icon = NamedObjectForTest(name, 25);
    MoveObjectToFolder(icon, desktop_);
    EXPECT_TRUE(SetProperty(icon, kDesktopPositionKey, Packed(v, h)));
    return icon;
  }
  // Saved with the desktop it has, reopened on one of the size.
  void SaveAndReopen(int32_t width, int32_t height) {
    MarkDocumentDirty();
    os::Headless().SetClientSize(width, height);
    ResetTasks();
    ASSERT_TRUE(SaveAsAndReopenForTest(folder_.PathOf("desk.kvl")));
    ASSERT_FALSE(ErrorPending()) << GetErrorState().errorCode;
  }
  static int32_t PositionOf(CellId icon) { return GetPropertyOr(icon, kDesktopPositionKey, 0); }

  CellId trash_ = kNoCell;
};

// The trash of a 640 by 480 desktop lies at {480 - 52, 640 - 63}; both buttons are off and
// the icon windows' state starts afresh.
TEST_F(DesktopDocument, ANewDesktopHasItsTrashAtTheBottomRight) {
  EXPECT_EQ(GetDesktopState().rect, (PixelRect{0, 0, 480, 640}));
  EXPECT_EQ(IdsInProperty(desktop_, kFolderContentsKey), std::vector<int32_t>{trash_});
  EXPECT_EQ(PositionOf(trash_), Packed(428, 577));
  EXPECT_EQ(NameOfObjectForTest(trash_), "Trash");
  EXPECT_FALSE(GetDesktopState().selectorButton);
  EXPECT_FALSE(GetDesktopState().groupButton);
  EXPECT_TRUE(IsDesktopWindowOpen());

  MutableIconWindowState().dragWindow = trash_;
  MutableIconWindowState().dragGrab = PixelPoint{-3, -4};
  SetGroupButton(true);
  CloseDocument();
  ASSERT_TRUE(NewDocument());
  EXPECT_EQ(GetIconWindowState().dragWindow, kNoCell);
  EXPECT_EQ(GetIconWindowState().dragGrab, (PixelPoint{0, 0}));
  EXPECT_FALSE(GetDesktopState().groupButton);
}

TEST_F(DesktopDocument, PlacesTheRectTheSelectorButtonAndFolderOrderSurviveAReopen) {
  const CellId a = OnDesktop("a", 50, 100);
  const CellId b = OnDesktop("b", 300, 420);
  const CellId folder = NamedObjectForTest("folder", kFolderKind);
  MoveObjectToFolder(folder, desktop_);
  std::vector<CellId> inside;
  for (const char* name : {"z", "m", "a"}) {
    inside.push_back(NamedObjectForTest(name, 25));
    MoveObjectToFolder(inside.back(), folder);
  }
  const std::vector<int32_t> desktopOrder = IdsInProperty(desktop_, kFolderContentsKey);
  AssignSelectorRole(a);
  SetGroupButton(true);
  ASSERT_TRUE(GetDesktopState().selectorButton);

  SaveAndReopen(640, 480);
  EXPECT_EQ(GetDesktopState().rect, (PixelRect{0, 0, 480, 640}));
  EXPECT_TRUE(GetDesktopState().selectorButton);
  EXPECT_FALSE(GetDesktopState().groupButton);  // the group button starts off
  CellId selector = kNoCell;
  EXPECT_TRUE(GetRoleObject(kSelectorRole, &selector));
  EXPECT_EQ(selector, a);
  EXPECT_EQ(PositionOf(a), Packed(50, 100));
  EXPECT_EQ(PositionOf(b), Packed(300, 420));
  EXPECT_EQ(PositionOf(trash_), Packed(428, 577));
  EXPECT_EQ(IdsInProperty(desktop_, kFolderContentsKey), desktopOrder);
  EXPECT_EQ(IdsInProperty(folder, kFolderContentsKey),
            (std::vector<int32_t>{inside[0], inside[1], inside[2]}));
  // Each desktop icon is drawn as its flag word is now; at the same size nothing moves.
  for (const int32_t icon : desktopOrder) {
    EXPECT_EQ(GetDrawnIconFlags(icon), GetIconFlags(icon)) << icon;
  }
  EXPECT_TRUE(TaskIsPending(kDesktopResizedLevel));
  DesktopResized();
  EXPECT_EQ(PositionOf(a), Packed(50, 100));
  EXPECT_EQ(PositionOf(trash_), Packed(428, 577));
}

// Reopened at 400 by 300, level 6 moves the icons: the limits go from 577 and 428 to
// 400 - 63 = 337 and 300 - 52 = 248; an icon at the old limit goes to the new one, one
// beyond the new limit is held there, one inside stays.
TEST_F(DesktopDocument, ReopenedSmallerTheIconsFollowTheEdges) {
  const CellId inside = OnDesktop("inside", 50, 100);
  const CellId beyond = OnDesktop("beyond", 400, 500);
  const CellId corner = OnDesktop("corner", 428, 577);
  SaveAndReopen(400, 300);
  EXPECT_EQ(GetDesktopState().rect, (PixelRect{0, 0, 480, 640}));  // until level 6 runs
  ASSERT_TRUE(TaskIsPending(kDesktopResizedLevel));
  DesktopResized();
  EXPECT_FALSE(TaskIsPending(kDesktopResizedLevel));
  EXPECT_EQ(PositionOf(inside), Packed(50, 100));
  EXPECT_EQ(PositionOf(beyond), Packed(248, 337));
  EXPECT_EQ(PositionOf(corner), Packed(248, 337));
  EXPECT_EQ(PositionOf(trash_), Packed(248, 337));
  EXPECT_EQ(GetDesktopState().rect, (PixelRect{0, 0, 300, 400}));
}

TEST_F(DesktopDocument, ClosingTheDesktopForgetsWhatItsWindowShowed) {
  const CellId a = OnDesktop("a", 50, 100);
  SelectIconAsY(a);
  CopyFlagsIntoDrawnWord(a);  // as the icon update pass draws it
  ASSERT_NE(GetDrawnIconFlags(a), 0);
  AssignSelectorRole(a);
  SetGroupButton(true);
  MutableIconWindowState().dragWindow = a;
  CloseDesktop();
  EXPECT_EQ(CountSelectedIcons(), 0);
  EXPECT_FALSE(IsDesktopWindowOpen());
  for (const CellId icon : {a, trash_}) {
    EXPECT_EQ(GetDrawnIconFlags(icon), 0);
    EXPECT_FALSE(HasProperty(icon, kDesktopPositionKey));
  }
  EXPECT_FALSE(GetDesktopState().selectorButton);
  EXPECT_FALSE(GetDesktopState().groupButton);
  EXPECT_EQ(GetIconWindowState().dragWindow, kNoCell);
}

// A damaged file's desktop lists ids of no object among its icons: the desktop reads and
// closes past them, posting nothing.
TEST_F(DesktopDocument, IdsOfNoObjectAmongTheIconsAreReadAndClosedPast) {
  const CellId a = OnDesktop("a", 50, 100);
  ASSERT_TRUE(AddIdToProperty(desktop_, kFolderContentsKey, IntegerCellForTest(5)));
  ASSERT_TRUE(AddIdToProperty(desktop_, kFolderContentsKey, 1 << 30));
  SaveAndReopen(640, 480);
  EXPECT_EQ(PositionOf(a), Packed(50, 100));
  CloseDesktop();
  EXPECT_FALSE(ErrorPending()) << GetErrorState().errorCode;
  EXPECT_FALSE(HasProperty(a, kDesktopPositionKey));
}

}  // namespace
}  // namespace korvel
