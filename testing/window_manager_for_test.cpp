#include "testing/window_manager_for_test.h"

#include "platform/main_window.h"
#include "platform/window_manager.h"
#include "store/cell_constructors.h"
#include "store/role_slots.h"

namespace korvel {

void WindowManagerTest::SetUp() {
  CreateMainWindow();
  ASSERT_TRUE(InitWindowManager());
  ObjectStoreTest::SetUp();
}

CellId WindowManagerTest::OpenDesktopForTest() {
  CellId desktop = kNoCell;
  EXPECT_TRUE(NewIconObjectCell(10, &desktop));
  SetRoleObject(kRootFolderRole, desktop);
  EXPECT_TRUE(OpenDesktopWindow());
  return desktop;
}

std::vector<WindowRecordId> ListRecordsForTest() {
  std::vector<WindowRecordId> records;
  WindowRecordId at = GetWindowManagerState().listHead;
  while (at != kNoWindowRecord && records.size() <= kMaxWindowRecords) {
    records.push_back(at);
    at = WindowRecordOf(at)->next;
  }
  return records;
}

}  // namespace korvel
