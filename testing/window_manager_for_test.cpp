/*
 * Gives tests a main window with a running window manager, opens a desktop on request, feeds in
 * button presses and lists the window records in order.
 */
#include "testing/window_manager_for_test.h"

#include <optional>

#include "os/headless/headless.h"
#include "os/window.h"
#include "platform/main_window.h"
#include "platform/window_port.h"
#include "platform/window_manager.h"
#include "store/cell_constructors.h"
#include "store/role_slots.h"

namespace korvel {

// The main window and window manager come before the object store's setup; a failed ASSERT skips
// the latter.
void WindowManagerTest::SetUp() {
  CreateMainWindow();
  ASSERT_TRUE(InitWindowManager());
  ObjectStoreTest::SetUp();
}

CellId WindowManagerTest::OpenDesktopForTest() {
  CellId desktop = kNoCell;
  EXPECT_TRUE(NewIconObjectCell(10, &desktop));
  // The role is set before OpenDesktopWindow, which is given no object.
  SetRoleObject(kRootFolderRole, desktop);
  EXPECT_TRUE(OpenDesktopWindow());
  return desktop;
}

void PressInWindowForTest(const PixelRect& windowRect, int32_t h, int32_t v) {
  os::PostEvent(os::LeftButtonEvent(os::EventKind::MouseDown, windowRect.left + h,
                                    windowRect.top + v, true));
  std::optional<os::Event> taken;
  do {
    taken = os::TakeEvent();
  } while (taken && taken->kind != os::EventKind::MouseDown);
  if (taken) RecordMouseState(*taken);
  SetLocalMousePoint(PixelPoint{static_cast<int16_t>(v), static_cast<int16_t>(h)});
}

std::vector<WindowRecordId> ListRecordsForTest() {
  std::vector<WindowRecordId> records;
  WindowRecordId at = GetWindowManagerState().listHead;
  // The size limit ends the walk one past kMaxWindowRecords, so a list linked into a loop fails a
  // test instead of hanging it.
  while (at != kNoWindowRecord && records.size() <= kMaxWindowRecords) {
    records.push_back(at);
    at = WindowRecordOf(at)->next;
  }
  return records;
}

}  // namespace korvel
