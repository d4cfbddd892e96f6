#pragma once
// Tests of the window manager over an empty object store: the main window and the root
// record in SetUp, and a desktop when a test asks for one.

#include <gtest/gtest.h>

#include <vector>

#include "platform/window_records.h"
#include "store/cell_space.h"
#include "testing/object_store.h"

namespace korvel {

class WindowManagerTest : public ObjectStoreTest {
 protected:
  void SetUp() override;

  // An icon object of kind 10 in role 11, its window open as a document's desktop is.
  CellId OpenDesktopForTest();
  WindowRecordId DesktopRecord() const { return GetWindowManagerState().desktopRecord; }
  WindowRecordId RootRecord() const { return GetWindowManagerState().rootRecord; }
};

// The records of the list from its head.
std::vector<WindowRecordId> ListRecordsForTest();

}  // namespace korvel
