// The pending-update list: entries are taken in the order queued, the last one activated, the
// same object refreshed as often as it was queued, a slide show's object skipped while its
// slide show is not shown, a discarded object skipped, and the list's growth.

#include "platform/event_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "foundation/task_levels.h"
#include "os/headless/headless.h"
#include "platform/interface_palette.h"
#include "platform/shell_state.h"
#include "platform/window_operations.h"
#include "platform/window_port.h"
#include "startup/task_table.h"
#include "store/cell_constructors.h"
#include "store/cell_space.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/update_passes_for_test.h"
#include "testing/window_manager_for_test.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

constexpr TaskLevel kPendingUpdatesLevel = 11;
constexpr uint16_t kFolderKind = 13;

std::map<WindowRecordId, int> contentDraws;

void CountContentDraw() { ++contentDraws[CurrentWindowRecord()]; }

class PendingUpdates : public WindowManagerTest {
 protected:
  void SetUp() override {
    os::Headless().SetScreenSize(320, 240);
    WindowManagerTest::SetUp();
    ASSERT_TRUE(CreateInterfacePalette());
    OpenDesktopForTest();
    HandTaskTable(TaskForLevel);
    contentDraws.clear();
    WindowKindRoutines().operations.drawContent.Fill(kFolderKind, CountContentDraw);
    MutableShellState().activationApplied = true;
  }

  CellId NewFolder() {
    CellId object = kNoCell;
    EXPECT_TRUE(NewIconObjectCell(kFolderKind, &object));
    return object;
  }

  // The object with its window open side by side with the others, drawn once, counts cleared.
  WindowRecordId OpenDrawn(CellId object) {
    const auto left = static_cast<int16_t>(10 + 100 * opened_++);
    const WindowRecordId record = OpenWindowRecordBehindForTest(
        object, BackmostWindowRecord(), PixelRect{30, left, 80, static_cast<int16_t>(left + 80)});
    EXPECT_TRUE(RunUpdatePassesForTest());
    contentDraws.clear();
    return record;
  }

  // Level 11 and the passes it leaves pending, as the main loop runs them.
  static void RunLevelsUntilIdle() {
    for (int turn = 0; turn < 100 && TaskIsPending(kPendingUpdatesLevel); ++turn) {
      RunTaskNow(kPendingUpdatesLevel);
      ASSERT_TRUE(RunUpdatePassesForTest());
    }
    EXPECT_FALSE(TaskIsPending(kPendingUpdatesLevel));
  }

  // The given records in the window list's order, front first.
  static std::vector<WindowRecordId> FrontToBack(const std::vector<WindowRecordId>& among) {
    std::vector<WindowRecordId> order;
    for (WindowRecordId at = GetWindowManagerState().listHead; at != kNoWindowRecord;
         at = WindowRecordOf(at)->next) {
      if (std::find(among.begin(), among.end(), at) != among.end()) order.push_back(at);
    }
    return order;
  }

  int opened_ = 0;
};

// Each entry brings its open window forward, so the last taken is in front.
TEST_F(PendingUpdates, ThreeQueuedObjectsAreBroughtForwardInOrderAndOnlyTheThirdIsActivated) {
  const std::vector<CellId> objects = {NewFolder(), NewFolder(), NewFolder()};
  std::vector<WindowRecordId> records;
  for (CellId object : objects) records.push_back(OpenDrawn(object));
  EXPECT_EQ(FrontToBack(records), (std::vector<WindowRecordId>{records[0], records[1], records[2]}));
  SetActiveRecord(kNoWindowRecord);
  for (CellId object : objects) ASSERT_TRUE(AppendPendingUpdate(object));
  EXPECT_TRUE(TaskIsPending(kPendingUpdatesLevel));

  CellId last = kNoCell;
  ASSERT_TRUE(LastPendingUpdate(&last));
  EXPECT_EQ(last, objects[2]);

  RunLevelsUntilIdle();
  EXPECT_EQ(ActiveWindowRecord(), records[2]);
  EXPECT_EQ(FrontToBack(records), (std::vector<WindowRecordId>{records[2], records[1], records[0]}));
  EXPECT_FALSE(PendingUpdatesWaiting());
  EXPECT_EQ(GetEventQueueState().firstPendingUpdate, 0u);
  EXPECT_EQ(GetEventQueueState().pendingUpdateEnd, 0u);
}

TEST_F(PendingUpdates, WhileTheApplicationIsInactiveTheLastEntryIsNotActivated) {
  const CellId object = NewFolder();
  OpenDrawn(object);
  SetActiveRecord(kNoWindowRecord);
  MutableShellState().activationApplied = false;
  ASSERT_TRUE(AppendPendingUpdate(object));
  RunLevelsUntilIdle();
  EXPECT_EQ(ActiveWindowRecord(), kNoWindowRecord);
}

// A, B, A: the second A comes forward again, in front of B.
TEST_F(PendingUpdates, AnObjectQueuedTwiceIsTakenTwice) {
  const CellId a = NewFolder();
  const CellId b = NewFolder();
  const std::vector<WindowRecordId> records = {OpenDrawn(b), OpenDrawn(a)};
  for (CellId object : {a, b, a}) ASSERT_TRUE(AppendPendingUpdate(object));
  EXPECT_TRUE(IsPendingUpdate(a));
  RunLevelsUntilIdle();
  EXPECT_EQ(FrontToBack(records), (std::vector<WindowRecordId>{records[1], records[0]}));
}

TEST_F(PendingUpdates, AnObjectOfASlideShowNotShownIsTakenWithoutItsWindow) {
  const CellId shown = NewFolder();
  const CellId hidden = NewFolder();
  const CellId slide = NewFolder();
  const CellId otherSlide = NewFolder();
  ASSERT_TRUE(SetProperty(shown, kSlideKey, slide));
  ASSERT_TRUE(SetProperty(hidden, kSlideKey, otherSlide));
  SetRoleObject(kCurrentSlideRole, slide);
  const WindowRecordId hiddenRecord = OpenDrawn(hidden);
  const WindowRecordId shownRecord = OpenDrawn(shown);
  SetActiveRecord(kNoWindowRecord);
  ASSERT_TRUE(AppendPendingUpdate(shown));
  ASSERT_TRUE(AppendPendingUpdate(hidden));
  RunLevelsUntilIdle();
  // Only the shown one came forward, in front of the hidden one opened before it.
  EXPECT_EQ(FrontToBack({shownRecord, hiddenRecord}),
            (std::vector<WindowRecordId>{shownRecord, hiddenRecord}));
  // The skipped entry was the last: nothing was activated for it.
  EXPECT_EQ(ActiveWindowRecord(), kNoWindowRecord);
  EXPECT_FALSE(PendingUpdatesWaiting());
}

TEST_F(PendingUpdates, AnEntryNoLongerALiveObjectIsSkipped) {
  const CellId object = NewFolder();
  ASSERT_TRUE(AppendPendingUpdate(12345678));
  ASSERT_TRUE(AppendPendingUpdate(object));
  RunLevelsUntilIdle();
  EXPECT_FALSE(PendingUpdatesWaiting());
  EXPECT_TRUE(contentDraws.empty());
}

TEST_F(PendingUpdates, FindPendingUpdateAnswersTheFirstAcceptedUnhandledEntry) {
  const CellId a = NewFolder();
  const CellId b = NewFolder();
  const CellId c = NewFolder();
  ASSERT_TRUE(SetProperty(b, kSlideKey, a));
  ASSERT_TRUE(SetProperty(c, kSlideKey, a));
  for (CellId object : {a, b, c}) ASSERT_TRUE(AppendPendingUpdate(object));
  CellId found = kNoCell;
  ASSERT_TRUE(FindPendingUpdate([](CellId object) { return HasProperty(object, kSlideKey); },
                                &found));
  EXPECT_EQ(found, b);
  EXPECT_FALSE(FindPendingUpdate([](CellId) { return false; }, &found));
  ClearPendingUpdates();
  EXPECT_FALSE(LastPendingUpdate(&found));
  EXPECT_FALSE(FindPendingUpdate([](CellId) { return true; }, &found));
}

TEST_F(PendingUpdates, TheListGrowsByAQuarterAndKeepsEveryEntryInOrder) {
  std::vector<CellId> queued;
  std::vector<uint32_t> capacities;
  for (CellId i = 1; i <= 40; ++i) {
    ASSERT_TRUE(AppendPendingUpdate(i));
    queued.push_back(i);
    const uint32_t capacity = GetEventQueueState().pendingUpdateCapacity;
    if (capacities.empty() || capacities.back() != capacity) capacities.push_back(capacity);
  }
  // 1, 2, 3, 4, 5, then each a quarter more (rounded down): 6, 7, 8, 10, 12, 15, 18, 22, 27,
  // 33, 41.
  EXPECT_EQ(capacities, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 15, 18, 22, 27,
                                               33, 41}));
  const std::span<const int32_t> ids = PendingUpdateIds();
  EXPECT_EQ(std::vector<CellId>(ids.begin(), ids.end()), queued);
}

}  // namespace
}  // namespace korvel
