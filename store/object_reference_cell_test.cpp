/*
 * Checks that requests for an object's reference share one counted cell, that the object forgets
 * it with the last release, and that cells which are not objects are refused.
 */
#include "store/object_reference_cell.h"

#include <gtest/gtest.h>

#include "foundation/error_state.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using ObjectReferenceCell = ObjectStoreTest;

TEST_F(ObjectReferenceCell, OneCellPerObjectCountedByItsUsers) {
  const CellId object = ObjectCellForTest();
  CellId first = kNoCell;
  CellId second = kNoCell;
  ASSERT_TRUE(GetObjectReference(object, &first));
  ASSERT_TRUE(GetObjectReference(object, &second));
  EXPECT_EQ(first, second);
  EXPECT_EQ(GetCellKind(first), CellKind::KindRefObj);
  EXPECT_EQ(GetCellFcar(first), object);
  // Two requests give two counts; the property that remembers the cell adds none.
  EXPECT_EQ(GetCellRefCount(first), 2);
  EXPECT_EQ(GetPropertyOr(object, kOwnReferenceKey, kNoCell), first);
  ReleaseCell(first);
  EXPECT_TRUE(HasProperty(object, kOwnReferenceKey));
  // One user still holds the cell until here, so this release drops the count from 1 to 0 and
  // takes the property along.
  ReleaseCell(second);
  EXPECT_FALSE(HasProperty(object, kOwnReferenceKey));
  // A later request makes a new one.
  CellId third = kNoCell;
  ASSERT_TRUE(GetObjectReference(object, &third));
  EXPECT_EQ(GetCellRefCount(third), 1);
  ReleaseCell(third);
  EXPECT_FALSE(ErrorPending());
}

TEST_F(ObjectReferenceCell, OnlyObjectsHaveOne) {
  const CellId number = IntegerCellForTest(3);
  CellId out = kNoCell;
  EXPECT_FALSE(GetObjectReference(number, &out));
  EXPECT_FALSE(GetObjectReference(kNoCell, &out));
  EXPECT_TRUE(ErrorPending());
  ClearError();
}

}  // namespace
}  // namespace korvel
