// What a document keeps of its windows: the open ones reopen after a save in their order and
// rects, and closing the document leaves no record but the palettes'.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/folder_windows.h"
#include "foundation/file_system.h"
#include "platform/event_queue.h"
#include "platform/palette_records.h"
#include "platform/window_activation.h"
#include "platform/window_arrangement.h"
#include "platform/window_geometry.h"
#include "platform/window_manager.h"
#include "platform/window_opening.h"
#include "platform/window_port.h"
#include "store/cell_space.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/front_window.h"
#include "store/role_slots.h"
#include "testing/document_for_test.h"
#include "testing/object_store.h"
#include "testing/window_manager_for_test.h"

namespace korvel {
namespace {

// Saves a document with open windows, closes it, opens the file again and compares the windows'
// order and rects with those noted before the save. Opening a document only queues its windows, so
// OpenQueuedWindows has to run before anything is compared. Cell ids noted earlier belong to the
// closed document; Named finds the objects again by name and RecordOf leads from there to their
// records. The last test skips the save and looks at which records outlive the document.
class WindowReopening : public DocumentTestBase {
 protected:
  static CellId InDesktop(const char* name, const PixelRect& rect, uint16_t kind = 22) {
    // Kind 25 objects are made by a helper of their own. The checks here are EXPECT because
    // gtest's ASSERT macros return without a value and cannot be used in a function that returns
    // one.
    const CellId object =
        kind == 25 ? MemberVariableForTest(name, 3) : NamedObjectForTest(name, kind);
    CellId desktop = kNoCell;
    EXPECT_TRUE(GetRoleObject(kRootFolderRole, &desktop));
    MoveObjectToFolder(object, desktop);
    SetSavedObjectViewRect(object, rect);
    return object;
  }
  // The first object with the name wins, so names must be unique within a test. The object check
  // comes first because the scan passes over cells of other sorts too.
  static CellId Named(const std::string& name) {
    for (CellId id = 0; id < GetCellSpaceState().cellCount; ++id) {
      if (IsObjectCell(id) && NameOfObjectForTest(id) == name) return id;
    }
    return kNoCell;
  }
  static WindowRecordId RecordOf(CellId object) {
    // The lookup's result is dropped; callers compare with kNoWindowRecord, the value set here.
    WindowRecordId record = kNoWindowRecord;
    GetObjectWindowRecord(object, &record);
    return record;
  }
  // What level 11 does with the queued objects: each opens, activated, in queue order.
  static void OpenQueuedWindows() {
    const std::span<const int32_t> queued = PendingUpdateIds();
    // The span only views the pending list, so the ids are copied before the list is cleared.
    // Clearing comes before the openings, so that anything they queue is not wiped out.
    const std::vector<CellId> ids(queued.begin(), queued.end());
    ClearPendingUpdates();
    for (CellId id : ids) OpenOrSelectObjectWindow(id, true);
  }
  static std::vector<std::string> OpenWindowNames() {
    std::vector<std::string> names;
    for (WindowRecordId record : ListRecordsForTest()) {
      const OpenWindowRecord* open = WindowRecordOf(record);
      if (open->layer == kDocumentLayer && record != GetWindowManagerState().desktopRecord) {
        names.push_back(NameOfObjectForTest(open->owner));
      }
    }
    return names;
  }
};

TEST_F(WindowReopening, WindowsOpenAtASaveReopenInTheirOrderAndRectsTheFrontOneActive) {
  ASSERT_TRUE(NewDocument());
  OpenQueuedWindows();
  const CellId a = InDesktop("A", {30, 40, 130, 240});
  const CellId b = InDesktop("B", {60, 80, 160, 280});
  const CellId c = InDesktop("C", {90, 120, 190, 320});
  InDesktop("Closed", {10, 10, 50, 50});
  for (CellId object : {a, b, c}) OpenOrSelectObjectWindow(object, true);
  // Opening A, B, C in turn leaves C, B, A front to back; selecting A makes it A, C, B. This
  // differs from both the creation order and its reverse, so neither can pass for the saved order.
  SelectObjectWindow(a);
  // Moves B away from the rect InDesktop gave it, so a reopening that used that older rect would
  // be noticed.
  MoveWindowRecordBy(RecordOf(b), 11, 3);
  const std::vector<std::string> order = OpenWindowNames();
  ASSERT_EQ(order, (std::vector<std::string>{"A", "C", "B"}));
  // Collected in the same front-to-back order as the names, so index i means the same window in
  // order, rects and reopened.
  std::vector<PixelRect> rects;
  for (CellId object : {a, c, b}) rects.push_back(WindowRecordOf(RecordOf(object))->rect);

  const std::string path = folder_.PathOf("windows.kvl");
  ASSERT_TRUE(SaveDatafileCopy(path));
  CloseDocument();
  FileHandle file = kNoFile;
  ASSERT_TRUE(OpenFileForReading(path, &file));
  ASSERT_TRUE(OpenDatafileAsDocument(file, false));
  // Each queued window opens in front of the last, so getting A, C, B back takes a queue that runs
  // from back to front: B, C, A.
  OpenQueuedWindows();
  EXPECT_EQ(OpenWindowNames(), order);
  const std::vector<CellId> reopened{Named("A"), Named("C"), Named("B")};
  for (size_t i = 0; i < reopened.size(); ++i) {
    ASSERT_NE(RecordOf(reopened[i]), kNoWindowRecord) << order[i];
    EXPECT_EQ(WindowRecordOf(RecordOf(reopened[i]))->rect, rects[i]) << order[i];
  }
  EXPECT_EQ(ActiveWindowRecord(), RecordOf(Named("A")));
  // Closed was given a saved rect but never opened, so a saved rect alone must not bring a window
  // back.
  EXPECT_FALSE(ObjectHasWindow(Named("Closed")));
}

// Tiled, saved and reopened: the windows come back at their tiled frames, in their order.
TEST_F(WindowReopening, TiledWindowsReopenAtTheirTiledFramesInTheirOrder) {
  ASSERT_TRUE(NewDocument());
  OpenQueuedWindows();
  const char* const plots[] = {"P1", "P2", "P3", "P4", "P5"};
  std::vector<CellId> objects;
  for (size_t i = 0; i < 5; ++i) {
    // Each plot is 100 high and 200 wide and lies 12 further down and right than the one before:
    // P1 at {30, 140, 130, 340}, P5, with a step of 48, at {78, 188, 178, 388}. They overlap
    // heavily, so tiling has to move them.
    const auto step = static_cast<int16_t>(12 * i);
    objects.push_back(InDesktop(plots[i], {static_cast<int16_t>(30 + step),
                                           static_cast<int16_t>(140 + step),
                                           static_cast<int16_t>(130 + step),
                                           static_cast<int16_t>(340 + step)}));
  }
  objects.push_back(InDesktop("V1", {40, 10, 200, 90}, 25));
  objects.push_back(InDesktop("V2", {50, 20, 210, 100}, 25));
  for (CellId object : objects) OpenOrSelectObjectWindow(object, true);
  std::vector<PixelRect> before;
  for (CellId object : objects) before.push_back(WindowRecordOf(RecordOf(object))->rect);
  TileOrStackWindows(1);
  // Read after tiling, so the order expected later is whatever the tiling left.
  const std::vector<std::string> order = OpenWindowNames();
  std::vector<PixelRect> tiled;
  for (size_t i = 0; i < objects.size(); ++i) {
    tiled.push_back(WindowRecordOf(RecordOf(objects[i]))->rect);
    // Every window must have changed its rect; otherwise the comparison after reopening could be
    // met by the rects set before tiling.
    EXPECT_NE(tiled.back(), before[i]) << i;
  }

  const std::string path = folder_.PathOf("tiled.kvl");
  ASSERT_TRUE(SaveDatafileCopy(path));
  CloseDocument();
  FileHandle file = kNoFile;
  ASSERT_TRUE(OpenFileForReading(path, &file));
  ASSERT_TRUE(OpenDatafileAsDocument(file, false));
  OpenQueuedWindows();
  EXPECT_EQ(OpenWindowNames(), order);
  // Same order as objects, since tiled[i] is matched with names[i].
  const char* const names[] = {"P1", "P2", "P3", "P4", "P5", "V1", "V2"};
  for (size_t i = 0; i < objects.size(); ++i) {
    const CellId reopened = Named(names[i]);
    ASSERT_NE(RecordOf(reopened), kNoWindowRecord) << names[i];
    EXPECT_EQ(WindowRecordOf(RecordOf(reopened))->rect, tiled[i]) << names[i];
  }
}

TEST_F(WindowReopening, ADocumentClosedWithWindowsOpenLeavesOnlyThePalettesRecords) {
  ASSERT_TRUE(NewDocument());
  OpenQueuedWindows();
  const CellId a = InDesktop("A", {30, 40, 130, 240});
  const CellId b = InDesktop("B", {60, 80, 160, 280});
  OpenOrSelectObjectWindow(a, true);
  // B is opened without activation, so the close has to remove an active and an inactive window.
  OpenOrSelectObjectWindow(b, false);
  ASSERT_TRUE(OpenPaletteRecord(2, PixelRect{100, 100, 150, 160}));
  CloseDocument();
  const std::vector<WindowRecordId> left = ListRecordsForTest();
  // Fatal on purpose: the next line reads left[0].
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(WindowRecordOf(left[0])->layer, kPaletteLayer);
  // The remaining palette does not become the active window in place of the closed ones.
  EXPECT_EQ(ActiveWindowRecord(), kNoWindowRecord);
}

}  // namespace
}  // namespace korvel
