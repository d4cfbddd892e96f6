// Locate requests on the event-record queue: the icon's folder opened, brought forward and
// scrolled to it, and every request that cannot be carried out ends, so level 10 is free.

#include "desktop/locate_requests.h"

#include <gtest/gtest.h>

#include <vector>

#include "desktop/folder_windows.h"
#include "desktop/icon_drops.h"
#include "desktop/icon_geometry.h"
#include "desktop/icon_windows.h"
#include "foundation/handles.h"
#include "foundation/task_levels.h"
#include "platform/event_queue.h"
#include "platform/window_port.h"
#include "platform/window_records.h"
#include "store/current_window.h"
#include "store/id_lists.h"
#include "store/property_table.h"
#include "testing/window_manager_for_test.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

constexpr TaskLevel kQueuedEventsLevel = 10;
constexpr uint16_t kVariableKind = 25;

// The queue run to its end: a run that higher levels pre-empted after its last record is
// run once more, which clears the level.
void RunQueueToItsEnd() {
  RunQueuedEvents();
  if (QueuedEventCount() == 0) RunQueuedEvents();
}

class LocateRequests : public WindowManagerTest {
 protected:
  void SetUp() override {
    WindowManagerTest::SetUp();
    desktop_ = OpenDesktopForTest();
    QueuedEventRoutines().locateRequest.Set(HandleLocateRequest);
    folder_ = NamedObjectForTest("folder", kFolderKind);
    ASSERT_TRUE(DropObjectOnDesktop(folder_, 40, 40));
    for (int i = 0; i < 30; ++i) {
      icons_.push_back(NamedObjectForTest("v", kVariableKind));
      MoveObjectToFolder(icons_.back(), folder_);
    }
  }

  // The pending update of the folder carried out: its window opens.
  void OpenFolder() {
    ClearPendingUpdates();
    ASSERT_NE(OpenWindowRecordForTest(folder_, PixelRect{60, 20, 160, 320}), kNoWindowRecord);
    EnterObjectWindow(folder_);
    uint8_t open = 0;
    OpenCloseFolderWindow(&open);
    ASSERT_EQ(open, 1);
    EnterObjectWindow(desktop_);
  }

  CellId desktop_ = kNoCell;
  CellId folder_ = kNoCell;
  std::vector<CellId> icons_;
};

// Icon 25 of a 300-pixel window lies at 19 + 50 x 25 = 1269 to 1301: the scroll of
// (1269 + (1301 - 300)) / 20 = 113 units brings its middle, 1285 - 1130 = 155, to the
// window's middle.
TEST_F(LocateRequests, AnIconInAClosedFolderIsShownOnceItsWindowOpens) {
  const CellId plot = NamedObjectForTest("plot", 22);
  ASSERT_TRUE(PostQueuedEvent(icons_[25]));
  HandleLocateRequest();
  EXPECT_EQ(QueuedEventCount(), 1);
  EXPECT_TRUE(IsPendingUpdate(folder_));
  OpenFolder();
  ASSERT_NE(OpenWindowRecordForTest(plot), kNoWindowRecord);
  WindowRecordId record = kNoWindowRecord;
  ASSERT_TRUE(GetObjectWindowRecord(folder_, &record));
  HandleLocateRequest();
  EXPECT_EQ(QueuedEventCount(), 0);
  EXPECT_EQ(ActiveWindowRecord(), record);
  EXPECT_EQ(FolderScrollPosition(folder_), 113);
  // Shown already, it stays where it is.
  ASSERT_TRUE(PostQueuedEvent(icons_[24]));
  HandleLocateRequest();
  EXPECT_EQ(FolderScrollPosition(folder_), 113);
  EXPECT_EQ(QueuedEventCount(), 0);
}

// A folder that did not open when its update ran, a chain of holders that loops (a damaged
// file's), and an object that filing could not place: each request ends, and with it level 10.
TEST_F(LocateRequests, RequestsThatCannotBeCarriedOutEnd) {
  ASSERT_TRUE(PostQueuedEvent(icons_[3]));
  RunQueuedEvents();
  EXPECT_TRUE(TaskIsPending(kQueuedEventsLevel));
  EXPECT_EQ(QueuedEventCount(), 1);
  ClearPendingUpdates();  // the update ran, and the window did not open
  RunQueueToItsEnd();
  EXPECT_EQ(QueuedEventCount(), 0);
  EXPECT_FALSE(TaskIsPending(kQueuedEventsLevel));

  const CellId a = NamedObjectForTest("a", kVariableKind);
  const CellId b = NamedObjectForTest("b", kVariableKind);
  ASSERT_TRUE(SetProperty(a, -34, b));
  ASSERT_TRUE(SetProperty(b, -100, a));
  ASSERT_TRUE(PostQueuedEvent(a));
  RunQueueToItsEnd();
  EXPECT_EQ(QueuedEventCount(), 0);
  EXPECT_FALSE(TaskIsPending(kQueuedEventsLevel));

  const CellId unheld = NamedObjectForTest("c", kVariableKind);
  ASSERT_TRUE(PostQueuedEvent(unheld));
  FailAllocationsAfter(0);
  HandleLocateRequest();
  ClearAllocationFailures();
  EXPECT_FALSE(HasProperty(unheld, -2));
  EXPECT_EQ(QueuedEventCount(), 0);
}

TEST_F(LocateRequests, AnIconOnTheDesktopOnlyEndsItsRequest) {
  ASSERT_TRUE(PostQueuedEvent(folder_));
  RunQueueToItsEnd();
  EXPECT_EQ(QueuedEventCount(), 0);
  EXPECT_FALSE(TaskIsPending(kQueuedEventsLevel));
  EXPECT_FALSE(PendingUpdatesWaiting());
}

}  // namespace
}  // namespace korvel
