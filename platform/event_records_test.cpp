// The event-record queue: last in, first out; records recycled through the free list; a post
// that cannot have its handle or its record posts nothing and keeps no handle; dropping
// releases the window-moving records' handles; the kind-2 record moves its object's window,
// and one whose object is gone is only dropped.

#include <gtest/gtest.h>

#include <vector>

#include "foundation/handles.h"
#include "foundation/task_levels.h"
#include "os/headless/headless.h"
#include "platform/event_queue.h"
#include "platform/window_records.h"
#include "startup/task_table.h"
#include "store/cell_constructors.h"
#include "store/cell_space.h"
#include "testing/update_passes_for_test.h"
#include "testing/window_manager_for_test.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

constexpr TaskLevel kQueuedEventsLevel = 10;

std::vector<int32_t> handled;

// A locate request that has been handled.
void RecordAndDrop() {
  handled.push_back(HeadEventValue());
  DropQueuedEvent();
}

// A locate request whose folder window is not open yet: the record stays.
void LeaveAtTheHead() { handled.push_back(HeadEventValue()); }

bool QueuedEventsPending() { return TaskIsPending(kQueuedEventsLevel); }

class EventRecords : public WindowManagerTest {
 protected:
  void SetUp() override {
    os::Headless().SetScreenSize(640, 480);
    WindowManagerTest::SetUp();
    OpenDesktopForTest();
    HandTaskTable(TaskForLevel);
    // Nothing above level 10 waits, so the queue runs to its end.
    ASSERT_TRUE(RunUpdatePassesForTest());
    handled.clear();
  }
  void TearDown() override {
    DropAllQueuedEvents();
    WindowManagerTest::TearDown();
  }
};

TEST_F(EventRecords, TheRecordPushedLastIsHandledFirst) {
  QueuedEventRoutines().locateRequest.Set(RecordAndDrop);
  ASSERT_TRUE(PostQueuedEvent(101));
  ASSERT_TRUE(PostQueuedEvent(102));
  ASSERT_TRUE(PostQueuedEvent(103));
  EXPECT_TRUE(QueuedEventsPending());
  EXPECT_EQ(QueuedEventCount(), 3);
  RunTaskNow(kQueuedEventsLevel);
  EXPECT_EQ(handled, (std::vector<int32_t>{103, 102, 101}));
  EXPECT_EQ(QueuedEventCount(), 0);
  EXPECT_FALSE(QueuedEventsPending());
}

TEST_F(EventRecords, DroppedRecordsAreTakenAgainBeforeNewOnes) {
  ASSERT_TRUE(PostModelEvent());
  ASSERT_TRUE(PostSocketEvent(7));
  const int32_t withTwo = LiveMemHandleCount();
  DropAllQueuedEvents();
  EXPECT_EQ(LiveMemHandleCount(), withTwo);  // never released
  ASSERT_TRUE(PostQueuedEvent(1));
  ASSERT_TRUE(PostQueuedEvent(2));
  EXPECT_EQ(LiveMemHandleCount(), withTwo);
  ASSERT_TRUE(PostQueuedEvent(3));
  EXPECT_EQ(LiveMemHandleCount(), withTwo + 1);
}

TEST_F(EventRecords, APostWithoutItsHandleOrRecordPostsNothing) {
  ClearTask(kQueuedEventsLevel);
  const int32_t handles = LiveMemHandleCount();
  FailNextAllocations(1);
  EXPECT_FALSE(PostQueuedEvent(5));
  FailNextAllocations(1);
  EXPECT_FALSE(PostModelEvent());
  FailNextAllocations(1);
  EXPECT_FALSE(PostSocketEvent(5));
  // The handle, then the record.
  FailNextAllocations(1);
  EXPECT_FALSE(PostEventHandle(5, PixelRect{1, 2, 3, 4}));
  FailAllocationsAfter(1);
  EXPECT_FALSE(PostEventHandle(5, PixelRect{1, 2, 3, 4}));
  ClearAllocationFailures();
  EXPECT_EQ(QueuedEventCount(), 0);
  EXPECT_EQ(LiveMemHandleCount(), handles);
  EXPECT_FALSE(QueuedEventsPending());
}

TEST_F(EventRecords, DroppingEveryRecordReleasesEveryWindowHandle) {
  const int32_t handles = LiveMemHandleCount();
  ASSERT_TRUE(PostEventHandle(11, PixelRect{1, 2, 3, 4}));
  ASSERT_TRUE(PostQueuedEvent(12));
  ASSERT_TRUE(PostEventHandle(13, PixelRect{5, 6, 7, 8}));
  ASSERT_TRUE(PostEventHandle(14, PixelRect{9, 10, 11, 12}));
  EXPECT_EQ(LiveMemHandleCount(), handles + 7);
  DropAllQueuedEvents();
  EXPECT_EQ(QueuedEventCount(), 0);
  EXPECT_EQ(LiveMemHandleCount(), handles + 4);  // the records, kept for reuse
}

TEST_F(EventRecords, AWindowHandleHoldsTheObjectAndTheRect) {
  const PixelRect rect{-3, 700, 32767, -32768};
  ASSERT_TRUE(PostEventHandle(4242, rect));
  CellId object = kNoCell;
  PixelRect read;
  ASSERT_TRUE(ReadEventHandle(static_cast<MemHandle>(HeadEventValue()), &object, &read));
  EXPECT_EQ(object, 4242);
  EXPECT_EQ(read, rect);
  EXPECT_FALSE(ReadEventHandle(kNoMemHandle, &object, &read));
}

TEST_F(EventRecords, AWindowRecordMovesAndSizesTheObjectsWindow) {
  const CellId object = NamedObjectForTest("plot", 22);
  const WindowRecordId record = OpenWindowRecordForTest(object, PixelRect{40, 60, 200, 300});
  ASSERT_NE(record, kNoWindowRecord);
  const int32_t handles = LiveMemHandleCount();
  ASSERT_TRUE(PostEventHandle(object, PixelRect{50, 80, 150, 380}));
  RunTaskNow(kQueuedEventsLevel);
  EXPECT_EQ(WindowRecordOf(record)->rect, (PixelRect{50, 80, 150, 380}));
  EXPECT_EQ(QueuedEventCount(), 0);
  EXPECT_EQ(LiveMemHandleCount(), handles + 1);  // the record alone
  // The window's passes come first; then the empty queue clears its level.
  ASSERT_TRUE(RunUpdatePassesForTest());
  RunTaskNow(kQueuedEventsLevel);
  EXPECT_FALSE(QueuedEventsPending());
}

// The object was discarded after the post: nothing runs in its id's window, and the handle
// is released with the record.
TEST_F(EventRecords, AWindowRecordOfADiscardedObjectIsOnlyDropped) {
  const CellId object = NamedObjectForTest("plot", 22);
  const CellId survivor = NamedObjectForTest("other", 22);
  const WindowRecordId record = OpenWindowRecordForTest(survivor, PixelRect{40, 60, 200, 300});
  const int32_t handles = LiveMemHandleCount();
  ASSERT_TRUE(PostEventHandle(object, PixelRect{50, 80, 150, 380}));
  ReleaseCell(object);
  ASSERT_FALSE(IsObjectCell(object));
  RunTaskNow(kQueuedEventsLevel);
  EXPECT_EQ(QueuedEventCount(), 0);
  EXPECT_EQ(LiveMemHandleCount(), handles + 1);
  EXPECT_EQ(WindowRecordOf(record)->rect, (PixelRect{40, 60, 200, 300}));
}

TEST_F(EventRecords, DroppingTheEventsOfAnObjectKeepsTheOthersInOrder) {
  const int32_t handles = LiveMemHandleCount();
  ASSERT_TRUE(PostQueuedEvent(21));
  ASSERT_TRUE(PostEventHandle(22, PixelRect{1, 2, 3, 4}));
  ASSERT_TRUE(PostSocketEvent(21));
  ASSERT_TRUE(PostModelEvent());
  ASSERT_TRUE(PostQueuedEvent(22));
  DropQueuedEventsOf(22);
  EXPECT_EQ(QueuedEventCount(), 3);
  EXPECT_EQ(LiveMemHandleCount(), handles + 5);
  QueuedEventRoutines().locateRequest.Set(RecordAndDrop);
  QueuedEventRoutines().socketEvent.Set(RecordAndDrop);
  QueuedEventRoutines().modelEvent.Set(RecordAndDrop);
  RunTaskNow(kQueuedEventsLevel);
  EXPECT_EQ(handled, (std::vector<int32_t>{0, 21, 21}));
}

TEST_F(EventRecords, WithoutTheirHandlersTheRecordsAreDropped) {
  QueuedEventRoutines().locateRequest.Clear();
  QueuedEventRoutines().modelEvent.Clear();
  QueuedEventRoutines().socketEvent.Clear();
  ASSERT_TRUE(PostQueuedEvent(1));
  ASSERT_TRUE(PostModelEvent());
  ASSERT_TRUE(PostSocketEvent(3));
  RunTaskNow(kQueuedEventsLevel);
  EXPECT_EQ(QueuedEventCount(), 0);
  EXPECT_FALSE(QueuedEventsPending());
}

// Tried once a turn until it can finish, never in a loop of its own.
TEST_F(EventRecords, ARecordItsHandlerCannotFinishYetWaitsAtTheHead) {
  QueuedEventRoutines().locateRequest.Set(LeaveAtTheHead);
  ASSERT_TRUE(PostQueuedEvent(9));
  RunTaskNow(kQueuedEventsLevel);
  EXPECT_EQ(handled, (std::vector<int32_t>{9}));
  EXPECT_EQ(QueuedEventCount(), 1);
  EXPECT_TRUE(QueuedEventsPending());
  QueuedEventRoutines().locateRequest.Set(RecordAndDrop);
  RunTaskNow(kQueuedEventsLevel);
  EXPECT_EQ(handled, (std::vector<int32_t>{9, 9}));
  EXPECT_FALSE(QueuedEventsPending());
}

}  // namespace
}  // namespace korvel
