#include "desktop/computed_object_queue.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/error_state.h"
#include "foundation/task_levels.h"
#include "startup/task_table.h"
#include "store/cell_constructors.h"
#include "store/cell_space.h"
#include "store/current_window.h"
#include "store/object_kinds.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

constexpr uint16_t kBuiltKind = 29;  // a kind whose computed object this test's row builds
constexpr TaskLevel kComputedObjectLevel = 4;

std::vector<CellId> built;

void BuildForTest() {
  built.push_back(GetCurrentWindow());
  SetResultSlot(ObjectCellForTest());
}

class ComputedObjectQueue : public ObjectStoreTest {
 protected:
  void SetUp() override {
    ObjectStoreTest::SetUp();
    built.clear();
    ComputedObjectByKind().Fill(kBuiltKind, BuildForTest);
  }
  void TearDown() override {
    ComputedObjectByKind().Fill(kBuiltKind, nullptr);
    ObjectStoreTest::TearDown();
  }
};

// Level 4 builds the computed object of each queued object, the last queued first, except
// for one in the trash; every mark goes and the level clears itself.
TEST_F(ComputedObjectQueue, LevelFourBuildsFromTheEndAndSkipsTheTrash) {
  EXPECT_EQ(TaskForLevel(kComputedObjectLevel), RunComputedObjectQueue);
  const CellId trash = NamedObjectForTest("Trash", 11);
  SetRoleObject(kTrashRole, trash);
  const CellId first = NamedObjectForTest("first", kBuiltKind);
  const CellId trashed = NamedObjectForTest("trashed", kBuiltKind);
  const CellId last = NamedObjectForTest("last", kBuiltKind);
  ASSERT_TRUE(AddProperty(trashed, kShownInFolderKey, trash));
  for (CellId object : {first, trashed, last, first}) QueueComputedObject(object);
  EXPECT_EQ(GetComputedObjectQueueState().queue, (std::vector<CellId>{first, trashed, last}));
  EXPECT_EQ(GetPropertyOr(first, kComputeQueueMarkKey, 0), -1);
  EXPECT_TRUE(TaskIsPending(kComputedObjectLevel));
  EXPECT_TRUE(RunTaskNow(kComputedObjectLevel));
  EXPECT_EQ(built, (std::vector<CellId>{last, first}));
  EXPECT_TRUE(HasProperty(last, kComputedObjectKey));
  EXPECT_FALSE(HasProperty(trashed, kComputedObjectKey));
  for (CellId object : {first, trashed, last}) {
    EXPECT_FALSE(HasProperty(object, kComputeQueueMarkKey)) << object;
  }
  EXPECT_FALSE(TaskIsPending(kComputedObjectLevel));
  EXPECT_FALSE(ErrorPending()) << GetErrorState().errorCode;
}

// An object taken off the queue, and every object when the queue is cleared, loses its
// mark, so that it can be queued again.
TEST_F(ComputedObjectQueue, LeavingTheQueueTakesTheMark) {
  const CellId a = NamedObjectForTest("a", kBuiltKind);
  const CellId b = NamedObjectForTest("b", kBuiltKind);
  QueueComputedObject(a);
  QueueComputedObject(b);
  RemoveFromComputedObjectQueue(a);
  EXPECT_FALSE(HasProperty(a, kComputeQueueMarkKey));
  EXPECT_EQ(GetComputedObjectQueueState().queue, std::vector<CellId>{b});
  ClearComputedObjectQueue();
  EXPECT_FALSE(HasProperty(b, kComputeQueueMarkKey));
  EXPECT_TRUE(GetComputedObjectQueueState().queue.empty());
  EXPECT_FALSE(TaskIsPending(kComputedObjectLevel));
  QueueComputedObject(b);
  EXPECT_EQ(GetComputedObjectQueueState().queue, std::vector<CellId>{b});
}

}  // namespace
}  // namespace korvel
