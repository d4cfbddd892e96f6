// Opening and closing windows: corkboards with their members, close walks, and the loops a
// damaged datafile can make of corkboards.

#include "platform/window_opening.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/error_state.h"
#include "foundation/hooks.h"
#include "foundation/preferences_store.h"
#include "os/headless/headless.h"
#include "platform/kind_switchboard.h"
#include "platform/palette_records.h"
#include "platform/update_passes.h"
#include "platform/window_activation.h"
#include "platform/window_closing.h"
#include "platform/window_corkboards.h"
#include "platform/window_drops.h"
#include "platform/window_geometry.h"
#include "platform/window_manager.h"
#include "platform/window_operations.h"
#include "platform/window_ordering.h"
#include "platform/window_port.h"
#include "platform/window_tracking.h"
#include "store/current_window.h"
#include "store/damage_flags.h"
#include "store/front_window.h"
#include "store/id_lists.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/object_store.h"
#include "testing/update_passes_for_test.h"
#include "testing/window_manager_for_test.h"

namespace korvel {
namespace {

class WindowOpening : public WindowManagerTest {
 protected:
  void SetUp() override {
    WindowManagerTest::SetUp();
    OpenDesktopForTest();
  }

  static CellId Closed(const char* name, const PixelRect& rect, uint16_t kind = 22) {
    const CellId object = NamedObjectForTest(name, kind);
    SetSavedObjectViewRect(object, rect);
    return object;
  }
  static WindowRecordId RecordOf(CellId object) {
    WindowRecordId record = kNoWindowRecord;
    GetObjectWindowRecord(object, &record);
    return record;
  }
  static std::vector<CellId> Owners() {
    std::vector<CellId> owners;
    for (WindowRecordId record : ListRecordsForTest()) {
      owners.push_back(WindowRecordOf(record)->owner);
    }
    return owners;
  }
  CellId Desktop() const { return WindowRecordOf(DesktopRecord())->owner; }

  // A corkboard at {20, 20, 320, 420} holding two plots.
  void MakeCorkboard() {
    board_ = Closed("Board", {20, 20, 320, 420}, kCorkboardKind);
    first_ = Closed("First", {40, 40, 140, 200});
    second_ = Closed("Second", {60, 220, 160, 400});
    ASSERT_TRUE(AddToCorkboard(first_, board_));
    ASSERT_TRUE(AddToCorkboard(second_, board_));
  }

  CellId board_ = kNoCell;
  CellId first_ = kNoCell;
  CellId second_ = kNoCell;
};

TEST_F(WindowOpening, OpeningAMemberOpensItsCorkboardWithAllMembersAndActivatesTheMember) {
  MakeCorkboard();
  OpenOrSelectObjectWindow(first_, true);
  ASSERT_TRUE(ObjectHasWindow(board_));
  ASSERT_TRUE(ObjectHasWindow(second_));
  // The members lie in front of the corkboard, the last of the member list in front.
  EXPECT_EQ(Owners(), (std::vector<CellId>{second_, first_, board_, Desktop()}));
  EXPECT_EQ(WindowRecordOf(RecordOf(first_))->enclosing, RecordOf(board_));
  EXPECT_EQ(WindowRecordOf(RecordOf(second_))->enclosing, RecordOf(board_));
  EXPECT_EQ(WindowRecordOf(RecordOf(first_))->noBoxes, 1);
  EXPECT_EQ(ActiveWindowRecord(), RecordOf(first_));
  // The corkboard around the waiting member shows the active look too.
  EXPECT_EQ(WindowRecordOf(RecordOf(board_))->highlighted, 1);
  EXPECT_EQ(WindowRecordOf(RecordOf(second_))->highlighted, 0);
  // Members opening inside a corkboard skip the placement check.
  EXPECT_EQ(WindowRecordOf(RecordOf(first_))->dirty & kDirtyPlacement, 0);

  // Bringing a member forward moves it to the front of the group and the end of the list.
  SelectWindowRecord(RecordOf(first_));
  BringGroupForward(RecordOf(first_));
  EXPECT_EQ(Owners(), (std::vector<CellId>{first_, second_, board_, Desktop()}));
  EXPECT_EQ(IdsInProperty(board_, kCorkboardMembersKey), (std::vector<int32_t>{second_, first_}));
}

TEST_F(WindowOpening, SendingBehindInsideACorkboardKeepsTheGroupAndTheOnlyMemberStays) {
  MakeCorkboard();
  OpenOrSelectObjectWindow(first_, true);
  SendBehind(RecordOf(second_));
  EXPECT_EQ(Owners(), (std::vector<CellId>{first_, second_, board_, Desktop()}));
  EXPECT_EQ(IdsInProperty(board_, kCorkboardMembersKey), (std::vector<int32_t>{second_, first_}));
  EXPECT_EQ(ActiveWindowRecord(), RecordOf(first_));
  // The only member of a corkboard is not moved.
  const CellId lone = Closed("Lone", {20, 500, 200, 700}, kCorkboardKind);
  const CellId member = Closed("Member", {30, 510, 100, 600});
  ASSERT_TRUE(AddToCorkboard(member, lone));
  OpenOrSelectObjectWindow(member, true);
  const std::vector<CellId> before = Owners();
  SendBehind(RecordOf(member));
  EXPECT_EQ(Owners(), before);
}

TEST_F(WindowOpening, ClosingACorkboardClosesItsMembersAndAMemberAloneLeavesItOpen) {
  MakeCorkboard();
  OpenOrSelectObjectWindow(first_, true);
  CloseObjectWindow(second_);
  EXPECT_FALSE(ObjectHasWindow(second_));
  EXPECT_TRUE(ObjectHasWindow(board_));
  EXPECT_TRUE(ObjectHasWindow(first_));
  CloseObjectWindow(board_);
  EXPECT_FALSE(ObjectHasWindow(board_));
  EXPECT_FALSE(ObjectHasWindow(first_));
  EXPECT_EQ(Owners(), (std::vector<CellId>{Desktop()}));
}

TEST_F(WindowOpening, MovingAClosedCorkboardMovesItsClosedMembersSavedRects) {
  MakeCorkboard();
  MoveObjectBy(board_, 10, 5);
  PixelRect rect;
  ASSERT_TRUE(GetSavedObjectViewRect(board_, &rect));
  EXPECT_EQ(rect, (PixelRect{25, 30, 325, 430}));
  ASSERT_TRUE(GetSavedObjectViewRect(first_, &rect));
  EXPECT_EQ(rect, (PixelRect{45, 50, 145, 210}));
  ASSERT_TRUE(GetSavedObjectViewRect(second_, &rect));
  EXPECT_EQ(rect, (PixelRect{65, 230, 165, 410}));
}

TEST_F(WindowOpening, ResizingACorkboardKeepsItsMembersInsideAfterThePlacementPass) {
  MakeCorkboard();
  OpenOrSelectObjectWindow(board_, true);
  EnterWindowPort(board_);
  ResizeCurrentWindow(200, 150);
  EXPECT_NE(WindowRecordOf(RecordOf(second_))->dirty & kDirtyPlacement, 0);
  ASSERT_TRUE(RunUpdatePassesForTest());
  const PixelRect board = WindowRecordOf(RecordOf(board_))->rect;
  for (CellId member : {first_, second_}) {
    const PixelRect frame = WindowRecordOf(RecordOf(member))->frameRect;
    EXPECT_GE(frame.left, board.left) << member;
    EXPECT_GE(frame.top, board.top) << member;
    EXPECT_LE(frame.right, board.right) << member;
    EXPECT_LE(frame.bottom, board.bottom) << member;
  }
}

int commitCalls = 0;
CellId refusing = kNoCell;
bool CountCommit() {
  ++commitCalls;
  return GetCurrentWindow() != refusing;
}
bool Every(CellId /*object*/) { return true; }
void RefuseOpening(uint8_t* /*open*/) {}

TEST_F(WindowOpening, ClosingTheDocumentClosesEveryWindowWithoutAskingOrSelecting) {
  MakeCorkboard();
  const CellId plain = Closed("Plain", {300, 300, 400, 500});
  OpenOrSelectObjectWindow(first_, true);
  OpenOrSelectObjectWindow(plain, true);
  ASSERT_TRUE(OpenPaletteRecord(2, PixelRect{100, 100, 150, 160}));
  commitCalls = 0;
  const SwappedRow commit(Switchboard().commitBeforeClose, 22, CountCommit);
  CloseWindowsWhere(Every, CloseWalkFlags{.closingDocument = true, .noFrontSelection = true});
  EXPECT_EQ(commitCalls, 0);
  // Only the palette and the desktop are left, and nothing was selected.
  EXPECT_EQ(Owners(), (std::vector<CellId>{2, Desktop()}));
  for (CellId object : {board_, first_, second_, plain}) EXPECT_FALSE(ObjectHasWindow(object));
  EXPECT_EQ(ActiveWindowRecord(), kNoWindowRecord);
}

CellId kept = kNoCell;
bool AllButKept(CellId object) { return object != kept; }

// A run of adjacent windows closes whole or not at all; runs closed before a refusal stay
// closed.
TEST_F(WindowOpening, ARefusedCommitEndsTheWalkWithTheRefusedRunOpen) {
  const CellId front = Closed("Front", {30, 40, 130, 240});
  const CellId separator = Closed("Separator", {45, 60, 145, 260});
  const CellId middle = Closed("Middle", {60, 80, 160, 280});
  const CellId back = Closed("Back", {90, 120, 190, 320});
  for (CellId object : {back, middle, separator, front}) OpenOrSelectObjectWindow(object, true);
  commitCalls = 0;
  refusing = back;
  kept = separator;
  const SwappedRow commit(Switchboard().commitBeforeClose, 22, CountCommit);
  CloseWindowsWhere(AllButKept);
  EXPECT_FALSE(ObjectHasWindow(front));
  EXPECT_TRUE(ObjectHasWindow(separator));
  EXPECT_TRUE(ObjectHasWindow(middle));
  EXPECT_TRUE(ObjectHasWindow(back));
  // Front alone, then middle and back as one run.
  EXPECT_EQ(commitCalls, 3);
  // Closing all: one run, refused at its last window, closes nothing.
  commitCalls = 0;
  CloseAllWindows();
  EXPECT_EQ(commitCalls, 3);
  EXPECT_TRUE(ObjectHasWindow(separator));
  EXPECT_TRUE(ObjectHasWindow(back));
  refusing = kNoCell;
  kept = kNoCell;
  // With nothing refusing, everything closes.
  CloseAllWindows();
  EXPECT_FALSE(ObjectHasWindow(middle));
  // The front window left, the desktop, is selected.
  EXPECT_EQ(ActiveWindowRecord(), DesktopRecord());
}

TEST_F(WindowOpening, AKindThatRefusesLeavesNoRecordBehind) {
  {
  const SwappedRow refuse(WindowKindRoutines().openCloseHook, 13, RefuseOpening);
  const CellId note = Closed("Note", {30, 40, 130, 240}, 13);
  const std::vector<WindowRecordId> before = ListRecordsForTest();
  OpenOrSelectObjectWindow(note, true);
  EXPECT_FALSE(ObjectHasWindow(note));
  EXPECT_EQ(ListRecordsForTest(), before);
  }
  // The desktop kind and the unused kinds never open this way.
  const CellId unused = Closed("Unused", {30, 40, 130, 240}, 30);
  OpenOrSelectObjectWindow(unused, true);
  EXPECT_FALSE(ObjectHasWindow(unused));
}

TEST_F(WindowOpening, DroppingACorkboardIntoOneItHoldsOnlyBeeps) {
  MakeCorkboard();
  const CellId inner = Closed("Inner", {50, 50, 150, 150}, kCorkboardKind);
  ASSERT_TRUE(AddToCorkboard(inner, board_));
  SetRoleObject(9, inner);
  DropWindowOnTarget(board_);
  EXPECT_FALSE(HasProperty(board_, kWindowParentKey));
  // A plain window dropped on an open corkboard moves into it and inside it.
  const CellId loose = Closed("Loose", {500, 600, 560, 700});
  OpenOrSelectObjectWindow(board_, true);
  OpenOrSelectObjectWindow(loose, true);
  SetRoleObject(9, board_);
  DropWindowOnTarget(loose);
  int32_t parent = kNoCell;
  ASSERT_TRUE(GetProperty(loose, kWindowParentKey, &parent));
  EXPECT_EQ(parent, board_);
  EXPECT_EQ(WindowRecordOf(RecordOf(loose))->enclosing, RecordOf(board_));
  const PixelRect board = WindowRecordOf(RecordOf(board_))->rect;
  const PixelRect frame = WindowRecordOf(RecordOf(loose))->frameRect;
  EXPECT_LE(frame.right, board.right);
  EXPECT_LE(frame.bottom, board.bottom);
  // Taken out again, it lies in front of the corkboard's group, outside it.
  EXPECT_TRUE(TakeWindowOutOfCorkboard(loose));
  EXPECT_EQ(WindowRecordOf(RecordOf(loose))->enclosing, kNoWindowRecord);
  EXPECT_FALSE(HasProperty(loose, kWindowParentKey));
  EXPECT_EQ(Owners().front(), loose);
}

// A damaged datafile whose two corkboards hold each other: every walk ends, the document is
// marked damaged, and 712 is posted.
TEST_F(WindowOpening, CorkboardsThatHoldEachOtherOpenComeForwardAndCloseWithoutHanging) {
  const CellId one = Closed("One", {20, 20, 300, 400}, kCorkboardKind);
  const CellId two = Closed("Two", {40, 40, 200, 300}, kCorkboardKind);
  ASSERT_TRUE(AddProperty(one, kWindowParentKey, two));
  ASSERT_TRUE(AddProperty(two, kWindowParentKey, one));
  ASSERT_TRUE(AddIdToProperty(one, kCorkboardMembersKey, two));
  ASSERT_TRUE(AddIdToProperty(two, kCorkboardMembersKey, one));
  ClearDamageFlags();
  OpenOrSelectObjectWindow(one, true);
  EXPECT_TRUE(GetDamageFlags().damaged);
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
  ClearError();
  EXPECT_TRUE(ObjectHasWindow(one));
  EXPECT_TRUE(ObjectHasWindow(two));
  // No record lies inside itself.
  for (WindowRecordId record : ListRecordsForTest()) {
    EXPECT_FALSE(RecordLiesInside(record, record)) << record;
  }
  OpenOrSelectObjectWindow(two, true);
  BringGroupForward(RecordOf(one));
  MoveObjectBy(one, 5, 5);
  ClearError();
  SetRoleObject(9, one);
  DropWindowOnTarget(two);
  ClearError();
  CloseAllWindows();
  EXPECT_FALSE(ObjectHasWindow(one));
  EXPECT_FALSE(ObjectHasWindow(two));
  ClearError();
}

// Where the icon windows would say the icon is shown, and which objects were asked.
std::vector<CellId> iconAsked;
bool IconShownAt(CellId object, PixelRect* out) {
  iconAsked.push_back(object);
  *out = PixelRect{200, 300, 216, 332};
  return true;
}

// An opening after a request animates from the icon; closing it animates back, once; closing
// the document animates nothing.
TEST_F(WindowOpening, ARequestedOpeningAndAClosingAnimateBetweenTheIconAndTheWindow) {
  SetWordPreference(4, 1);  // five ticks
  ShownIconRectUpcall().Set(IconShownAt);
  iconAsked.clear();
  const CellId plot = Closed("Plot", {40, 40, 140, 200});
  const uint32_t slept = os::Headless().SleptMilliseconds();
  RequestZoomAnimation();
  OpenOrSelectObjectWindow(plot, true);
  ASSERT_NE(RecordOf(plot), kNoWindowRecord);
  EXPECT_EQ(iconAsked, std::vector<CellId>{plot});
  EXPECT_GT(os::Headless().SleptMilliseconds(), slept);

  // Opened again without a request: no animation.
  CloseObjectWindow(plot);
  EXPECT_EQ(iconAsked, (std::vector<CellId>{plot, plot}));
  OpenOrSelectObjectWindow(plot, true);
  EXPECT_EQ(iconAsked.size(), 2u);

  CloseWindowsWhereInList([](CellId) { return true; },
                          CloseWalkFlags{.closingDocument = true, .noFrontSelection = true});
  EXPECT_EQ(RecordOf(plot), kNoWindowRecord);
  EXPECT_EQ(iconAsked.size(), 2u);
  ShownIconRectUpcall().Clear();
}

}  // namespace
}  // namespace korvel
