// The whole-store passes over the name table, the role slots, the constant cells and the
// slot caches.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "desktop/trash.h"
#include "foundation/error_state.h"
#include "store/cell_constructors.h"
#include "store/cell_space_passes.h"
#include "store/constant_cells.h"
#include "store/damage_flags.h"
#include "store/id_lists.h"
#include "store/name_index.h"
#include "store/name_table.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "store/slot_lists.h"
#include "store/store_passes.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"
#include "testing/random_store.h"

namespace korvel {
namespace {

class NamePasses : public ObjectStoreTest {
 protected:
  // A named object with a tag, held by the roots or by nothing.
  CellId Named(const std::string& name, bool rooted) {
    const CellId object = NamedObjectForTest(name);
    RemoveFromDiscardQueue(object);
    EXPECT_TRUE(AddProperty(object, kTagKey, next_++));
    if (rooted) {
      EXPECT_TRUE(AddIdToProperty(SingleCaseRelation(), kRootsKey, object));
    }
    return object;
  }
  // The name of every live tagged object, by tag.
  static std::map<int32_t, std::string> NamesByTag() {
    std::map<int32_t, std::string> names;
    for (CellId id : LiveCells()) {
      int32_t tag = 0;
      if (IsObjectCell(id) && GetProperty(id, kTagKey, &tag)) names[tag] = NameOfObjectForTest(id);
    }
    return names;
  }

  int32_t next_ = 1;
};

// What nothing reaches loses its name record, which the sweep frees; compaction removes the
// free records and their strings; every object keeps its name.
TEST_F(NamePasses, AfterASweepAndCompactionEveryNameIsUnchanged) {
  std::map<int32_t, std::string> expected;
  for (int i = 0; i < 30; ++i) {
    const std::string name = i % 4 == 0 ? "" : "Name" + std::to_string(i);
    const bool rooted = i % 3 != 1;
    Named(name, rooted);
    if (rooted) expected[next_ - 1] = name;
  }
  // Freed records among the used ones.
  const CellId gone = Named("Gone", true);
  int32_t record = -1;
  ASSERT_TRUE(GetNameRecordIndex(gone, &record));
  FreeNameRecord(record);
  RemoveProperty(gone, kNameRecordKey);
  expected[next_ - 1] = "\xA5";
  ASSERT_TRUE(EnsureNameIndex());
  PrepareWholeStorePass();
  EXPECT_FALSE(GetNameIndexState().present);
  ClearDamageFlags();
  ASSERT_TRUE(FindStoreOrphans());
  EXPECT_TRUE(GetDamageFlags().damaged);  // the unreached records were freed
  ASSERT_TRUE(CompactStore());
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(NamesByTag(), expected);
  EXPECT_EQ(GetNameTableState().count, static_cast<int32_t>(expected.size()) - 1);
  EXPECT_EQ(GetNameTableState().freeHead, -1);
  EXPECT_EQ(NamePoolStringCount(), GetNameTableState().count);
  // The compacted table takes new names.
  const CellId later = Named("Later", true);
  EXPECT_EQ(NameOfObjectForTest(later), "Later");
}

// Marking from the role slots and the constants keeps what they hold; the recount counts
// each constant once and no role; compaction renumbers both tables.
TEST_F(NamePasses, RoleSlotsAndConstantsAreRootsCountedAndRenumbered) {
  Named("garbage", false);
  const CellId root = Named("Desktop", false);
  SetRoleObject(kRootFolderRole, root);
  CellId one = kNoCell;
  ASSERT_TRUE(GetConstantCell(kConstantOne, &one));
  ASSERT_TRUE(FindStoreOrphans());
  ASSERT_TRUE(CompactStore());
  CellId movedRoot = kNoCell;
  ASSERT_TRUE(GetRoleObject(kRootFolderRole, &movedRoot));
  EXPECT_EQ(NameOfObjectForTest(movedRoot), "Desktop");
  EXPECT_EQ(GetPropertyOr(movedRoot, kRoleBitsKey, 0), 1 << kRootFolderRole);
  CellId movedOne = kNoCell;
  ASSERT_TRUE(GetConstantCell(kConstantOne, &movedOne));
  EXPECT_LT(movedOne, one);
  EXPECT_EQ(GetCellKind(movedOne), CellKind::KindNumber);
  EXPECT_EQ(GetCellNumber(movedOne), 1.0);
  ClearDamageFlags();
  ASSERT_TRUE(RecountStoreReferences());
  EXPECT_FALSE(GetDamageFlags().damaged);
  EXPECT_EQ(GetCellRefCount(movedOne), 1);
  EXPECT_EQ(GetCellRefCount(movedRoot), 1);
}

// Slots read from a file may name anything: validation cuts what names no cell.
TEST_F(NamePasses, ValidationCutsRoleAndConstantSlotsNamingNoCell) {
  const CellId kept = Named("kept", true);
  SetRoleObject(kTrashRole, kept);
  SetRoleObject(kRootFolderRole, GetCellSpaceState().cellCount + 5);
  RunConstantCellPass([](CellId* id) { *id = 123456; });
  ClearDamageFlags();
  CheckStoreTables();
  EXPECT_TRUE(GetDamageFlags().damaged);
  ClearError();
  EXPECT_TRUE(IsRoleObject(kTrashRole, kept));
  EXPECT_FALSE(IsRoleSet(kRootFolderRole));
  for (CellId cell : GetConstantCellState().cells) EXPECT_EQ(cell, kNoCell);
}

// The slot caches are written back before a pass frees or renumbers cells, and forget
// their owners, so that no cache names a freed cell or another object afterwards.
TEST_F(NamePasses, ThePassesEmptyTheSlotCaches) {
  const CellId owner = Named("Owner", true);
  Named("garbage", false);
  CellId value = kNoCell;
  const double x = 2.5;
  ASSERT_TRUE(NewNumberCell(&x, &value));
  {
    CurrentObjectScope scope(owner);
    EXPECT_EQ(SetCellSlot(2, value), value);
  }
  ReleaseCell(value);
  ASSERT_TRUE(FindStoreOrphans());
  EXPECT_EQ(GetSlotListState().caches[static_cast<size_t>(SlotListKind::Cells)].owner, kNoCell);
  EXPECT_EQ(IdCountInProperty(owner, kCellSlotsKey), 3);
  ASSERT_TRUE(CompactStore());
  CellId moved = kNoCell;
  for (CellId id : LiveCells()) {
    if (IsObjectCell(id) && GetPropertyOr(id, kTagKey, 0) == 1) moved = id;
  }
  ASSERT_NE(moved, kNoCell);
  CurrentObjectScope scope(moved);
  CellId cell = kNoCell;
  ASSERT_TRUE(GetCellSlot(2, &cell));
  EXPECT_EQ(GetCellNumber(cell), 2.5);
  EXPECT_EQ(GetCellRefCount(cell), 1);
}

}  // namespace
}  // namespace korvel
