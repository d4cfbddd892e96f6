#include "store/object_references.h"

#include <gtest/gtest.h>

#include <vector>

#include "store/cell_constructors.h"
#include "store/id_lists.h"
#include "store/property_table.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using ObjectReferences = ObjectStoreTest;

TEST_F(ObjectReferences, EachReferenceListsItsUserOnce) {
  const CellId user = ObjectCellForTest();
  const CellId other = ObjectCellForTest();
  const CellId target = ObjectCellForTest();
  ASSERT_TRUE(LinkReference(user, target, -36));
  ASSERT_TRUE(LinkReference(other, target, -36));
  ASSERT_TRUE(LinkReference(user, target, -36));
  EXPECT_EQ(IdsInProperty(target, kUsersListKey), (std::vector<int32_t>{user, other, user}));

  ASSERT_TRUE(UnlinkReference(user, -36));
  EXPECT_EQ(IdsInProperty(target, kUsersListKey), (std::vector<int32_t>{user, other}));
  EXPECT_TRUE(HasProperty(user, -36));                // the older of its two references
  EXPECT_TRUE(HasProperty(target, kDiscardMarkKey));  // queued for the orphan check

  ASSERT_TRUE(UnlinkReference(user, -36));
  ASSERT_TRUE(UnlinkReference(other, -36));
  EXPECT_FALSE(HasProperty(target, kUsersListKey));  // the emptied list is gone
  EXPECT_FALSE(HasProperty(user, -36));
}

TEST_F(ObjectReferences, UnlinkingAKeyThatIsAbsentChangesNothing) {
  const CellId user = ObjectCellForTest();
  const CellId target = ObjectCellForTest();
  ASSERT_TRUE(SetComputedObject(user, target));
  EXPECT_TRUE(UnlinkReference(user, -37));
  EXPECT_EQ(IdCountInProperty(target, kUsersListKey), 1);
  EXPECT_FALSE(HasProperty(target, kDiscardMarkKey));
  EXPECT_FALSE(RemoveIdFromProperty(target, kUsersListKey, target));
  EXPECT_EQ(IdCountInProperty(target, kUsersListKey), 1);
}

}  // namespace
}  // namespace korvel
