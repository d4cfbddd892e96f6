#pragma once
// Tests of the window manager over an empty object store: the main window and the root
// record in SetUp, and a desktop when a test asks for one.

#include <gtest/gtest.h>

#include <vector>

#include "foundation/pixel_geometry.h"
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

// A press of the left button at a local point of a window whose content lies at the rect,
// taken as the main window takes it: the pointer is there and held.
void PressInWindowForTest(const PixelRect& windowRect, int32_t h, int32_t v);

// The records of the list from its head.
std::vector<WindowRecordId> ListRecordsForTest();

}  // namespace korvel
