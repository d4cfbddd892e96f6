/*
 * Checks through the one-argument opener that a new object keeps its argument, is filed in the
 * right folder and is queued once.
 */
#include "desktop/new_object_windows.h"

#include <gtest/gtest.h>

#include "desktop/desktop.h"
#include "platform/event_queue.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

// The desktop is made for each test because the chain of folders checked below ends at it.
class NewObjectWindows : public ObjectStoreTest {
 protected:
  void SetUp() override {
    ObjectStoreTest::SetUp();
    ASSERT_TRUE(NewDesktop());
  }
};

TEST_F(NewObjectWindows, ANewFolderWithAnArgumentIsFiledAndQueued) {
  const CellId argument = NamedObjectForTest("X", 25);
  // The opener does not hand back the object it makes. Emptying the queue first means that the
  // single id found afterwards is the new folder.
  ClearPendingUpdates();
  ASSERT_TRUE(OpenNewObjectWithArgument(0, argument, kNoCell));
  ASSERT_EQ(PendingUpdateIds().size(), 1u);
  const CellId folder = PendingUpdateIds()[0];
  int32_t linked = kNoCell;
  ASSERT_TRUE(GetProperty(folder, kFirstArgumentKey, &linked));
  EXPECT_EQ(linked, argument);
  // kNoCell was passed as the selector, which must leave the property out altogether.
  EXPECT_FALSE(HasProperty(folder, kSelectorKey));
  // Filed in "Results", which is made in "File", which lies on the desktop.
  CellId results = kNoCell;
  CellId file = kNoCell;
  CellId desktop = kNoCell;
  ASSERT_TRUE(GetRoleObject(kResultsFolderRole, &results));
  ASSERT_TRUE(GetRoleObject(kFileFolderRole, &file));
  ASSERT_TRUE(GetRoleObject(kRootFolderRole, &desktop));
  EXPECT_EQ(GetPropertyOr(folder, -2, kNoCell), results);
  EXPECT_EQ(GetPropertyOr(results, -2, kNoCell), file);
  EXPECT_EQ(GetPropertyOr(file, -2, kNoCell), desktop);
  EXPECT_EQ(NameOfObjectForTest(results), "Results");
  EXPECT_EQ(NameOfObjectForTest(file), "File");
}

}  // namespace
}  // namespace korvel
