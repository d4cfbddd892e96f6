// The drops of icons: which moves the rules take, where the icons land, and that a move that
// cannot be made leaves every icon where it was.

#include "desktop/icon_drops.h"

#include <gtest/gtest.h>

#include <vector>

#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "desktop/icon_windows.h"
#include "desktop/variable_relations.h"
#include "foundation/handles.h"
#include "foundation/task_levels.h"
#include "platform/special_commands.h"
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

constexpr uint16_t kCorkboardKind = 12;
constexpr uint16_t kVariableKind = 25;
constexpr TaskLevel kCloseTrashedLevel = 21;
constexpr TaskLevel kFolderScrollBarLevel = 17;

// Packs the point separately from the code under test, so that an exchange of v and h there would
// show up as a mismatch.
int32_t PackedDesktopPointForTest(int16_t v, int16_t h) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(h)) << 16 |
                              static_cast<uint16_t>(v));
}

// Each test starts with an open desktop that holds a trash folder. The trash is placed by a real
// desktop drop, so a broken DropObjectOnDesktop stops the tests in SetUp. Properties are read by
// number: -2 is the holder, -6 the contents, -62 a variable's relation and -107 the desktop point.
class IconDrops : public WindowManagerTest {
 protected:
  void SetUp() override {
    WindowManagerTest::SetUp();
    desktop_ = OpenDesktopForTest();
    trash_ = NamedObjectForTest("Trash", kFolderKind);
    SetRoleObject(kTrashRole, trash_);
    ASSERT_TRUE(DropObjectOnDesktop(trash_, 200, 300));
  }

  // The holder is checked at once, so that a failed setup is reported under the object's name and
  // not as a wrong result of the drop.
  CellId In(CellId holder, const char* name, uint16_t kind = kFolderKind) {
    const CellId object = NamedObjectForTest(name, kind);
    MoveObjectToFolder(object, holder);
    EXPECT_EQ(GetPropertyOr(object, -2, kNoCell), holder) << name;
    return object;
  }

  CellId RelationIn(CellId holder, int32_t cases) {
    const CellId relation = RelationObjectForTest(cases);
    MoveObjectToFolder(relation, holder);
    return relation;
  }

  static std::vector<int32_t> Contents(CellId folder) { return IdsInProperty(folder, -6); }

  CellId desktop_ = kNoCell;
  CellId trash_ = kNoCell;
};

// The rules by the object's kind, each holder chain starting at the target itself.
TEST_F(IconDrops, TheRulesTakeOrRefuseByKindAndHolderChain) {
  // The tree has outer holding inner, plain beside it, and two relations, r and s, with a folder
  // in each. That gives targets inside, outside and across relations.
  const CellId outer = In(desktop_, "outer");
  const CellId inner = In(outer, "inner");
  const CellId plain = In(desktop_, "plain");
  const CellId r = RelationIn(desktop_, 2);
  const CellId s = RelationIn(desktop_, 3);
  const CellId inR = In(r, "in r");
  const CellId inS = In(s, "in s");
  const CellId variable = In(r, "v", kVariableKind);
  // Lying in r does not bind the variable to r; the rule reads this property. The variable w is
  // left without it, and so may enter s.
  ASSERT_TRUE(SetProperty(variable, -62, r));
  const CellId loose = In(desktop_, "w", kVariableKind);
  const CellId corkboard = In(desktop_, "board", kCorkboardKind);
  struct Case {
    const char* what;
    CellId object, target;
    bool taken;
  };
  // The cases come in pairs around a boundary: the folder in r is refused by the folder in s but
  // taken by r itself and by plain. Only the rules are asked here, so no icon moves and the cases
  // do not affect one another.
  const Case cases[] = {
      {"a folder onto itself", outer, outer, false},
      {"a folder into its own sub-folder", outer, inner, false},
      {"a folder elsewhere", inner, plain, true},
      {"a relation into another relation's folder", r, inS, false},
      {"a relation into a plain folder", r, plain, true},
      {"a folder between two relations", inR, inS, false},
      {"a folder out of its relation", inR, plain, true},
      {"a plain folder into a relation", plain, inS, true},
      {"a folder within its own relation", inR, r, true},
      {"a variable onto its relation's folder", variable, r, true},
      {"a variable into a folder of its relation", variable, inR, true},
      {"a variable out of every relation", variable, plain, true},
      {"a variable into another relation", variable, s, false},
      {"a variable into a folder of another relation", variable, inS, false},
      {"a variable of no relation into a relation", loose, s, true},
      {"a corkboard onto itself", corkboard, corkboard, false},
      {"anything onto no target", loose, kNoCell, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CanDropObject(DropRecord{c.object, c.target, DropMode::kIntoTarget, 0}), c.taken)
        << c.what;
  }
}

TEST_F(IconDrops, ARefusedDropMovesNothing) {
  const CellId outer = In(desktop_, "outer");
  const CellId inner = In(outer, "inner");
  // The whole list is compared, not just the holder, so a placeholder left behind or a changed
  // order would fail as well.
  const std::vector<int32_t> before = Contents(desktop_);
  EXPECT_FALSE(DropObjectOnTarget(outer, inner));
  EXPECT_EQ(GetPropertyOr(outer, -2, kNoCell), desktop_);
  EXPECT_EQ(Contents(desktop_), before);
  EXPECT_TRUE(Contents(inner).empty());
}

// The target's list grows before the icon leaves its holder: when it cannot grow, the icon
// stays held where it was, so that the orphan check never sees it unheld.
TEST_F(IconDrops, ADropWhoseRoomCannotBeMadeLeavesTheIconWhereItWas) {
  const CellId from = In(desktop_, "from");
  const CellId to = In(desktop_, "to");
  // A variable without a relation passes the rules for this target, so the refusal below comes
  // from the failed allocation alone.
  const CellId icon = In(from, "icon", kVariableKind);
  FailAllocationsAfter(0);
  const bool moved = DropObjectOnTarget(icon, to);
  ClearAllocationFailures();
  EXPECT_FALSE(moved);
  EXPECT_EQ(GetPropertyOr(icon, -2, kNoCell), from);
  EXPECT_EQ(Contents(from), std::vector<int32_t>{icon});
  EXPECT_TRUE(Contents(to).empty());
  // The same drop succeeds once memory is back, and the target then lists just the icon, so the
  // failed attempt left no slot behind.
  EXPECT_TRUE(DropObjectOnTarget(icon, to));
  EXPECT_EQ(GetPropertyOr(icon, -2, kNoCell), to);
  EXPECT_TRUE(Contents(from).empty());
  EXPECT_EQ(Contents(to), std::vector<int32_t>{icon});
}

TEST_F(IconDrops, IconsDroppedTogetherOnTheDesktopLandOnOnePoint) {
  const CellId folder = In(desktop_, "folder");
  const CellId a = In(folder, "a", kVariableKind);
  const CellId b = In(folder, "b", kVariableKind);
  // The second icon is given the point the first one has, and keeps it: the drop does not look for
  // a free place.
  EXPECT_TRUE(DropObjectOnDesktop(a, 120, 80));
  EXPECT_TRUE(DropObjectOnDesktop(b, 120, 80));
  for (CellId icon : {a, b}) {
    EXPECT_EQ(GetPropertyOr(icon, -2, kNoCell), desktop_);
    EXPECT_EQ(GetPropertyOr(icon, -107, 0), PackedDesktopPointForTest(120, 80));
  }
  EXPECT_TRUE(Contents(folder).empty());
  // Dropped again where it lies, an icon only moves to its new point.
  EXPECT_TRUE(DropObjectOnDesktop(a, 10, 20));
  // The desktop is both the old and the new holder here. The new slot is made before the old entry
  // goes, so a count of 2 would mean that the old entry was kept.
  const std::vector<int32_t> contents = Contents(desktop_);
  EXPECT_EQ(std::count(contents.begin(), contents.end(), a), 1);
  EXPECT_EQ(GetPropertyOr(a, -107, 0), PackedDesktopPointForTest(10, 20));
}

// In the current folder's window: before an icon, at the end, and from elsewhere; the icon
// that leaves an open window forgets its drawn word and the window its bar's range.
TEST_F(IconDrops, DropsInTheCurrentFolderKeepItsOrder) {
  const CellId folder = In(desktop_, "folder");
  const CellId a = In(folder, "a", kVariableKind);
  const CellId b = In(folder, "b", kVariableKind);
  const CellId c = In(folder, "c", kVariableKind);
  const CellId other = In(desktop_, "other");
  const CellId x = In(other, "x", kVariableKind);
  // The window must be open and current before the drops, because two of the modes take their
  // folder from the current window.
  ASSERT_NE(OpenWindowRecordForTest(folder, PixelRect{40, 0, 140, 300}), kNoWindowRecord);
  EnterObjectWindow(folder);
  uint8_t open = 0;
  OpenCloseFolderWindow(&open);
  ASSERT_EQ(open, 1);
  SetIconFlags(x, kIconSelectedBit | kIconYRoleBit, 0);

  // c already lies in this folder: the slot goes in at 0, c leaves index 3, and {a, b, c} becomes
  // {c, a, b}.
  EXPECT_TRUE(DropObjectBefore(c, a));
  EXPECT_EQ(Contents(folder), (std::vector<int32_t>{c, a, b}));
  // Here the slot itself moves: it is reserved at 3 and lies at 2 once c has left the front.
  EXPECT_TRUE(DropObjectInCurrentFolder(c));
  EXPECT_EQ(Contents(folder), (std::vector<int32_t>{a, b, c}));
  // The earlier drops may have posted the task and set the bytes. Both are cleared, so that what
  // is checked below comes from the drop of x.
  ClearTask(kFolderScrollBarLevel);
  std::span<uint8_t> scratch = ScratchRecordOfObject(folder);
  scratch[0] = scratch[1] = 0;
  EXPECT_TRUE(DropObjectBefore(x, b));
  EXPECT_EQ(Contents(folder), (std::vector<int32_t>{a, x, b, c}));
  EXPECT_EQ(GetPropertyOr(x, -2, kNoCell), folder);
  EXPECT_TRUE(Contents(other).empty());
  // Arriving in the open window brings the drawn word level with the flags set on x above.
  EXPECT_EQ(GetDrawnIconFlags(x), GetIconFlags(x));
  scratch = ScratchRecordOfObject(folder);
  EXPECT_EQ(scratch[0], 1);
  EXPECT_EQ(scratch[1], 1);
  EXPECT_TRUE(TaskIsPending(kFolderScrollBarLevel));

  // The way out is checked too: x leaves the open window for a folder without one, and its drawn
  // word goes back to 0.
  EXPECT_TRUE(DropObjectOnTarget(x, other));
  EXPECT_EQ(GetDrawnIconFlags(x), 0);
  EXPECT_EQ(Contents(folder), (std::vector<int32_t>{a, b, c}));
  OpenCloseFolderWindow(&open);
}

// Dropping the selection on the trash: each icon moves in, role 9 is cleared, and level 21
// closes the windows of what now lies in the trash, but not the trash's own.
TEST_F(IconDrops, TheSelectionDroppedOnTheTrashClosesItsWindows) {
  // Three windows are opened to tell the cases apart: a goes into the trash, kept stays in its
  // folder, and the trash holds the others without lying in itself.
  const CellId folder = In(desktop_, "folder");
  const CellId a = In(folder, "a", kVariableKind);
  const CellId b = In(desktop_, "b", kVariableKind);
  const CellId kept = In(folder, "kept", kVariableKind);
  ASSERT_NE(OpenWindowRecordForTest(a, PixelRect{40, 10, 140, 200}), kNoWindowRecord);
  ASSERT_NE(OpenWindowRecordForTest(kept, PixelRect{40, 210, 140, 400}), kNoWindowRecord);
  ASSERT_NE(OpenWindowRecordForTest(trash_, PixelRect{150, 10, 250, 300}), kNoWindowRecord);
  // One icon is selected in each of the two roles, and both must move. The expected contents of
  // the trash, a before b, also fix the order of the walk.
  SelectIconAsY(a);
  SelectIconAsX(b);

  DropSelectionOnIcon(trash_);
  EXPECT_EQ(PendingSpecialCommand(), 5);
  CellId target = kNoCell;
  EXPECT_TRUE(GetRoleObject(kMoveTargetRole, &target));
  EXPECT_EQ(target, trash_);
  // Called directly in place of the posted command, which has so far only been recorded.
  DropSelectedIconsOnTarget();
  EXPECT_EQ(Contents(trash_), (std::vector<int32_t>{a, b}));
  EXPECT_EQ(Contents(folder), std::vector<int32_t>{kept});
  EXPECT_FALSE(GetRoleObject(kMoveTargetRole, &target));
  // The windows are not closed by the drop itself; it leaves a pending task, which the test then
  // runs by hand.
  ASSERT_TRUE(TaskIsPending(kCloseTrashedLevel));

  CloseTrashedWindows();
  EXPECT_FALSE(TaskIsPending(kCloseTrashedLevel));
  EXPECT_FALSE(ObjectHasWindow(a));
  EXPECT_TRUE(ObjectHasWindow(kept));
  EXPECT_TRUE(ObjectHasWindow(trash_));
}

}  // namespace
}  // namespace korvel
