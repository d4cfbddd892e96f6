// The list as an array: the same records as its links, in their order, after every kind of
// relinking; and a walk whose work relinks the list goes on as a walk along the links does.

#include "platform/window_list_order.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/window_regions.h"
#include "store/cell_constructors.h"
#include "testing/window_manager_for_test.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

class WindowListOrder : public WindowManagerTest {
 protected:
  WindowRecordId Open(WindowRecordId behind) {
    CellId object = kNoCell;
    EXPECT_TRUE(NewIconObjectCell(22, &object));
    return OpenWindowRecordBehindForTest(object, behind);
  }
  static std::vector<WindowRecordId> Listed(WindowRecordId first, WindowRecordId stop) {
    const ListedRecords listed = ListedFrom(first, stop);
    return std::vector<WindowRecordId>(listed.records.begin(), listed.records.end());
  }
  static std::vector<WindowRecordId> Between(const std::vector<WindowRecordId>& list,
                                             size_t from, size_t to) {
    return std::vector<WindowRecordId>(list.begin() + static_cast<std::ptrdiff_t>(from),
                                       list.begin() + static_cast<std::ptrdiff_t>(to));
  }
};

TEST_F(WindowListOrder, TheArrayFollowsTheLinksThroughEveryRelinking) {
  std::vector<WindowRecordId> records;
  for (int i = 0; i < 6; ++i) records.push_back(Open(kNoWindowRecord));
  const auto expectLinks = [&](const char* after) {
    const std::vector<WindowRecordId> list = ListRecordsForTest();
    SCOPED_TRACE(after);
    EXPECT_EQ(Listed(GetWindowManagerState().listHead, kNoWindowRecord), list);
    EXPECT_TRUE(ListedFrom(list[1], kNoWindowRecord).toEnd);
    // From a record up to one behind it, and to the end when the stop lies in front.
    EXPECT_EQ(Listed(list[1], list[4]), Between(list, 1, 4));
    EXPECT_FALSE(ListedFrom(list[1], list[4]).toEnd);
    EXPECT_EQ(Listed(list[3], list[1]), Between(list, 3, list.size()));
    EXPECT_TRUE(ListedFrom(list[3], list[1]).toEnd);
    EXPECT_EQ(Listed(list[2], list[2]), std::vector<WindowRecordId>{});
  };
  expectLinks("opening");
  std::vector<WindowRecordId> list = ListRecordsForTest();
  MoveRecordInList(list[2], kNoWindowRecord, list[4]);  // two records to the front
  expectLinks("moving forward");
  list = ListRecordsForTest();
  MoveRecordInList(kNoWindowRecord, list[4], list[0]);  // the front one back
  expectLinks("moving back");
  CloseWindowRecordForTest(WindowRecordOf(ListRecordsForTest()[3])->owner);
  expectLinks("closing");
  Open(ListRecordsForTest()[1]);
  expectLinks("opening behind another");
  EXPECT_TRUE(Listed(kNoWindowRecord, kNoWindowRecord).empty());
  EXPECT_TRUE(ListedFrom(kNoWindowRecord, kNoWindowRecord).toEnd);
}

TEST_F(WindowListOrder, AWalkThatRelinksGoesOnFromTheRecordThatFollowed) {
  for (int i = 0; i < 5; ++i) Open(kNoWindowRecord);
  const std::vector<WindowRecordId> before = ListRecordsForTest();
  // At the second record the last one moves to the front: the walk goes on with the third,
  // as the second's link gave it before the move, and meets the rest as they are now.
  std::vector<WindowRecordId> walked;
  for (ListCursor cursor(before[0]); cursor.Current() != kNoWindowRecord; cursor.Advance()) {
    walked.push_back(cursor.Current());
    if (walked.size() == 2) MoveRecordInList(before[3], kNoWindowRecord, before[4]);
  }
  EXPECT_EQ(walked, Between(before, 0, 4));
  // A record moved behind the walk is met again where it now lies.
  const std::vector<WindowRecordId> list = ListRecordsForTest();
  walked.clear();
  for (ListCursor cursor(list[0]); cursor.Current() != kNoWindowRecord; cursor.Advance()) {
    walked.push_back(cursor.Current());
    if (walked.size() == 1) MoveRecordInList(kNoWindowRecord, list[4], list[0]);
  }
  EXPECT_EQ(walked, (std::vector<WindowRecordId>{list[0], list[1], list[2], list[3], list[4],
                                                 list[0]}));
}

}  // namespace
}  // namespace korvel
