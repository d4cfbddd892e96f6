// The constant cells and the role slots.

#include "store/role_slots.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "desktop/desktop_roles.h"
#include "foundation/byte_streams.h"
#include "numeric/special_values.h"
#include "store/block_content.h"
#include "store/cell_space_loading.h"
#include "store/constant_cells.h"
#include "store/object_types.h"
#include "store/document.h"
#include "store/property_table.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using enum CellKind;

// Pairs {slot, id} laid out as the document state block holds them: a 16-bit slot number
// at an even position, the 32-bit id at a multiple of 4, the list ended by a negative slot.
BlockId PairBlock(const std::vector<std::pair<int16_t, int32_t>>& pairs, int16_t end = -1) {
  std::vector<uint8_t> bytes;
  auto put = [&](const void* data, size_t size) {
    const auto* from = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), from, from + size);
  };
  for (const auto& [slot, id] : pairs) {
    put(&slot, 2);
    bytes.resize(bytes.size() + 2);
    put(&id, 4);
  }
  put(&end, 2);
  BlockId block = kNoBlock;
  EXPECT_TRUE(NewBlockFromBytes(bytes, static_cast<int32_t>(bytes.size()), &block));
  return block;
}

// The state block of a current file: little-endian.
void ReadFromBlock(BlockId block, void (*reader)()) {
  SetStreamByteOrder(kLittleEndianInput);
  RunReaderOnBlock(reader, +[](void (*read)()) { read(); }, block);
}

using ConstantCells = ObjectStoreTest;

TEST_F(ConstantCells, EachConstantIsMadeOnceAndShared) {
  const struct {
    int32_t index;
    CellKind kind;
  } cases[] = {
      {kConstantZero, KindNumber},      {kConstantOne, KindNumber},
      {kConstantFalse, KindBoolean},    {kConstantTrue, KindBoolean},
      {kConstantEmptyVector, KindTypedVector}, {kConstantNoCases, KindRelation},
      {kConstantOneCase, KindRelation}, {kConstantMissing, KindNumber},
  };
  for (const auto& c : cases) {
    CellId cell = kNoCell;
    ASSERT_TRUE(GetConstantCell(c.index, &cell)) << c.index;
    EXPECT_EQ(GetCellKind(cell), c.kind) << c.index;
    EXPECT_EQ(GetCellRefCount(cell), 1) << c.index;  // the table's own reference
  }
  CellId cell = kNoCell;
  ASSERT_TRUE(GetConstantCell(kConstantOne, &cell));
  EXPECT_EQ(GetCellNumber(cell), 1.0);
  ASSERT_TRUE(GetConstantCell(kConstantMissing, &cell));
  EXPECT_EQ(std::bit_cast<uint64_t>(GetCellNumber(cell)), kMissingValueBits);
  ASSERT_TRUE(GetConstantCell(kConstantTrue, &cell));
  EXPECT_EQ(GetCellByte(cell), 1);
  ASSERT_TRUE(GetConstantCell(kConstantEmptyVector, &cell));
  EXPECT_EQ(GetCellFcar(cell), 0);
  EXPECT_EQ(GetCellSubtype(cell), 11);
  ASSERT_TRUE(GetConstantCell(kConstantOneCase, &cell));
  EXPECT_EQ(RelationCaseCount(cell), 1);
  EXPECT_NE(cell, SingleCaseRelation());
}

TEST_F(ConstantCells, RetainingGivesTheSameCellAndAReferencePerCall) {
  CellId first = kNoCell;
  CellId second = kNoCell;
  ASSERT_TRUE(RetainConstantCell(kConstantTrue, &first));
  ASSERT_TRUE(RetainConstantCell(kConstantTrue, &second));
  EXPECT_EQ(first, second);
  EXPECT_EQ(GetCellRefCount(first), 3);
  ReleaseCell(first);
  ReleaseCell(second);
}

TEST_F(ConstantCells, OnlyTheEightDefinedConstantsOfAnOpenDocumentExist) {
  CellId cell = kNoCell;
  EXPECT_FALSE(GetConstantCell(8, &cell));
  EXPECT_FALSE(GetConstantCell(16, &cell));
  EXPECT_FALSE(GetConstantCell(-1, &cell));
  EXPECT_FALSE(MakeConstantCell(8, &cell));
  SetDocumentOpen(false);
  EXPECT_FALSE(GetConstantCell(kConstantZero, &cell));
  SetDocumentOpen(true);
}

// Slot numbers outside the table are skipped; a merged file's ids are shifted past the
// document's cells.
TEST_F(ConstantCells, ListsFromTheStateBlockFillTheirSlots) {
  const CellId cell = IntegerCellForTest(5);
  ReadFromBlock(PairBlock({{3, cell}, {16, 77}, {200, 78}, {7, -1}}), ReadConstantCells);
  EXPECT_EQ(GetConstantCellState().cells[3], cell);
  EXPECT_EQ(GetConstantCellState().cells[7], -1);
  for (size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(GetConstantCellState().cells[i], i == 3 ? cell : kNoCell) << i;
  }
  const int32_t base = GetCellSpaceState().cellCount;
  SetCellMergeBase();
  MutableCellSpaceState().merge.merged = 4;
  ReadFromBlock(PairBlock({{1, 2}}), ReadPendingConstantCells);
  EXPECT_EQ(GetConstantCellState().pending[1], base + 2);
  MutableCellSpaceState().merge = CellMergeState{};
  ClearPendingConstantCells();
}

using RoleSlots = ObjectStoreTest;

TEST_F(RoleSlots, ARoleMovesItsBitFromTheOldHolderToTheNew) {
  const CellId x = ObjectCellForTest();
  const CellId y = ObjectCellForTest();
  SetRoleObject(kSelectorRole, y);
  SetRoleObject(kGroupRole, y);
  EXPECT_EQ(GetPropertyOr(y, kRoleBitsKey, 0), 3);
  SetRoleObject(kSelectorRole, x);
  EXPECT_EQ(GetPropertyOr(y, kRoleBitsKey, 0), 2);
  EXPECT_EQ(GetPropertyOr(x, kRoleBitsKey, 0), 1);
  SetRoleObject(kGroupRole, kNoCell);
  EXPECT_FALSE(HasRoleBits(y));  // its only bit gone, the property goes
  EXPECT_TRUE(IsRoleSet(kSelectorRole));
  EXPECT_TRUE(IsRoleObject(kSelectorRole, x));
  EXPECT_FALSE(IsRoleSet(kGroupRole));
  SetRoleObject(kMarkedSlideRole, x);
  SetRoleObject(kCurrentSlideRole, x);
  EXPECT_TRUE(SameRoleObject(kMarkedSlideRole, kCurrentSlideRole));
  CellId object = kNoCell;
  EXPECT_FALSE(GetRoleObject(kTrashRole, &object));
  EXPECT_EQ(object, kNoCell);
  // Roles outside the table change nothing.
  SetRoleObject(16, y);
  SetRoleObject(-1, y);
  EXPECT_FALSE(HasRoleBits(y));
  EXPECT_FALSE(IsRoleSet(16));
  SetDocumentOpen(false);
  EXPECT_FALSE(IsRoleSet(kSelectorRole));
  SetDocumentOpen(true);
}

// Forgetting an object's roles empties each slot that holds it, the desktop's roles through
// the desktop, and leaves the object without role bits.
TEST_F(RoleSlots, ForgettingAnObjectsRolesEmptiesEverySlotItHolds) {
  const CellId x = ObjectCellForTest();
  const CellId other = ObjectCellForTest();
  for (int32_t role : {kSelectorRole, kGroupRole, kCurrentSlideRole, kResultsFolderRole,
                       kLibraryFolderRole, kEnvironmentRole}) {
    SetRoleObject(role, x);
  }
  SetRoleObject(kTrashRole, other);
  ForgetObjectRoles(x);
  for (int32_t role = 0; role < kRoleSlotCount; ++role) {
    EXPECT_EQ(IsRoleObject(role, x), false) << role;
  }
  EXPECT_FALSE(HasRoleBits(x));
  EXPECT_TRUE(IsRoleObject(kTrashRole, other));
}

TEST_F(RoleSlots, TheRoleFoldersHaveTheirNames) {
  const struct {
    int32_t role;
    const char* name;
  } cases[] = {
      {kActionsFolderRole, "Actions"}, {kDerivedFolderRole, "Derived"},
      {kResultsFolderRole, "Results"}, {kLibraryFolderRole, "Library"},
      {kSlideShowFolderRole, "Slide Show"}, {kFileFolderRole, "File"},
      {kDataFolderRole, "Data"},       {kTrashRole, "unchanged"},
  };
  for (const auto& c : cases) {
    CountedString name = fixtures::Counted("unchanged");
    RoleFolderName(c.role, &name);
    EXPECT_EQ(fixtures::TextOf(name), c.name) << c.role;
  }
}

TEST_F(RoleSlots, AListEndingAtOnceLeavesEveryRoleEmpty) {
  const CellId x = ObjectCellForTest();
  ReadFromBlock(PairBlock({}), ReadRoleSlots);
  for (CellId role : GetRoleSlotState().roles) EXPECT_EQ(role, kNoCell);
  ReadFromBlock(PairBlock({{kRootFolderRole, x}, {kTrashRole, x}, {40, x}}), ReadRoleSlots);
  EXPECT_TRUE(IsRoleObject(kRootFolderRole, x));
  EXPECT_TRUE(IsRoleObject(kTrashRole, x));
  // A list cut short by the block's end stops there.
  ReadFromBlock(PairBlock({{kDataFolderRole, x}}, 0), ReadRoleSlots);
  EXPECT_TRUE(IsRoleObject(kDataFolderRole, x));
}

// A merged file's selector and trash are not adopted; its Actions folder is when the
// document has none, its Derived folder not when the document has one; its current slide
// becomes the slide shown.
TEST_F(RoleSlots, PendingRolesAreAdoptedOnlyWhereTheRulesAllow) {
  const CellId ownDerived = ObjectCellForTest();
  SetRoleObject(kDerivedFolderRole, ownDerived);
  const CellId selector = ObjectCellForTest();
  const CellId actions = ObjectCellForTest();
  const CellId derived = ObjectCellForTest();
  CellId slide = kNoCell;
  ASSERT_TRUE(NewObjectOfType(27, &slide));
  const CellId trash = ObjectCellForTest();
  SetPendingRoleSlot(kSelectorRole, selector);
  SetPendingRoleSlot(kActionsFolderRole, actions);
  SetPendingRoleSlot(kDerivedFolderRole, derived);
  SetPendingRoleSlot(kCurrentSlideRole, slide);
  SetPendingRoleSlot(kTrashRole, trash);
  SetPendingRoleSlot(40, trash);
  AdoptPendingRoleSlots();
  EXPECT_FALSE(IsRoleSet(kSelectorRole));
  EXPECT_TRUE(IsRoleObject(kActionsFolderRole, actions));
  EXPECT_EQ(GetPropertyOr(actions, kRoleBitsKey, 0), 1 << kActionsFolderRole);
  EXPECT_TRUE(IsRoleObject(kDerivedFolderRole, ownDerived));
  EXPECT_TRUE(IsRoleObject(kCurrentSlideRole, slide));
  EXPECT_FALSE(IsRoleSet(kTrashRole));
}

// The merged file's objects lose the role bits of their own file as their roles are read.
TEST_F(RoleSlots, PendingRolesAreShiftedAndClearTheMergedObjectsBits) {
  const int32_t base = GetCellSpaceState().cellCount;
  const CellId x = ObjectCellForTest();
  ASSERT_TRUE(AddProperty(x, kRoleBitsKey, 1 << kSelectorRole));
  SetCellMergeBase();
  MutableCellSpaceState().merge.base = 0;
  MutableCellSpaceState().merge.merged = base + 1;
  ReadFromBlock(PairBlock({{kSelectorRole, x}}), ReadPendingRoleSlots);
  EXPECT_EQ(GetRoleSlotState().pending[kSelectorRole], x);
  EXPECT_FALSE(HasRoleBits(x));
  MutableCellSpaceState().merge = CellMergeState{};
}

}  // namespace
}  // namespace korvel
