#include "desktop/icon_redraw_queue.h"

#include <gtest/gtest.h>

#include <vector>

#include "desktop/folder_windows.h"
#include "desktop/icon_geometry.h"
#include "desktop/trash.h"
#include "foundation/error_state.h"
#include "foundation/task_levels.h"
#include "platform/window_records.h"
#include "store/cell_constructors.h"
#include "store/document.h"
#include "store/document_events.h"
#include "store/id_lists.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "store/store_passes.h"
#include "testing/document_for_test.h"
#include "testing/object_store.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

constexpr PropertyKey kRedrawMarkKey = -73;
constexpr TaskLevel kIconRedrawLevel = 18;

class IconRedraw : public DocumentTestBase {
 protected:
  void SetUp() override {
    DocumentTestBase::SetUp();
    ASSERT_TRUE(NewDocument());
    GetRoleObject(kRootFolderRole, &desktop_);
    GetRoleObject(kTrashRole, &trash_);
    // The new document's first check of the trash redraws it; that is not this test's.
    UpdateTrashPicture();
    RunIconRedrawQueue();
  }
  CellId desktop_ = kNoCell;
  CellId trash_ = kNoCell;
};

// An icon is queued once; level 18 takes the queue from its end, removes each mark and marks
// the picture for redraw in the open window that shows it.
TEST_F(IconRedraw, AnIconIsQueuedOnceAndRedrawnWhereItIsShown) {
  const CellId folder = NamedObjectForTest("folder", kFolderKind);
  const CellId icon = NamedObjectForTest("icon", 23);
  MoveObjectToFolder(icon, folder);
  const WindowRecordId record = OpenWindowRecordForTest(folder, PixelRect{40, 40, 140, 340});
  QueueIconRedraw(icon);
  QueueIconRedraw(icon);
  EXPECT_EQ(GetIconRedrawQueueState().queue, std::vector<CellId>{icon});
  EXPECT_TRUE(HasProperty(icon, kRedrawMarkKey));
  EXPECT_TRUE(TaskIsPending(kIconRedrawLevel));
  MutableWindowRecordOf(record)->dirty = 0;
  RunIconRedrawQueue();
  EXPECT_TRUE(GetIconRedrawQueueState().queue.empty());
  EXPECT_FALSE(HasProperty(icon, kRedrawMarkKey));
  EXPECT_FALSE(TaskIsPending(kIconRedrawLevel));
  EXPECT_NE(WindowRecordOf(record)->dirty & kDirtyVisible, 0);
}

// However often the document's contents were replaced (start-up's new document, then a
// datafile opened, its state block read), the first drop into the empty trash redraws it,
// and so does the last one out.
TEST_F(IconRedraw, TheFirstDropIntoTheTrashRedrawsItAfterAnyNumberOfReplacements) {
  const CellId a = NamedObjectForTest("a", 23);
  MoveObjectToFolder(a, desktop_);
  for (int replacements = 1; replacements <= 3; ++replacements) {
    SCOPED_TRACE(replacements);
    for (int i = 0; i < replacements; ++i) DocumentContentsReplacedHook().Tell();
    RefileObject(a, trash_);
    EXPECT_EQ(GetIconRedrawQueueState().queue, std::vector<CellId>{trash_});
    RunIconRedrawQueue();
    RefileObject(a, desktop_);
    EXPECT_EQ(GetIconRedrawQueueState().queue, std::vector<CellId>{trash_});
    RunIconRedrawQueue();
  }
}

// The trash's picture follows its first content and its last: queued once each time, and
// nothing for the moves between.
TEST_F(IconRedraw, TheTrashPictureChangesWithItsFirstAndLastContent) {
  EXPECT_EQ(IconShapeClass(trash_), 1);
  const CellId a = NamedObjectForTest("a", 23);
  const CellId b = NamedObjectForTest("b", 23);
  MoveObjectToFolder(a, desktop_);
  MoveObjectToFolder(b, desktop_);
  EXPECT_TRUE(GetIconRedrawQueueState().queue.empty());
  RefileObject(a, trash_);
  EXPECT_EQ(GetIconRedrawQueueState().queue, std::vector<CellId>{trash_});
  EXPECT_TRUE(TrashHoldsSomething());
  EXPECT_EQ(IconShapeClass(trash_), 2);
  RunIconRedrawQueue();
  RefileObject(b, trash_);
  RefileObject(b, desktop_);
  EXPECT_TRUE(GetIconRedrawQueueState().queue.empty());
  RefileObject(a, desktop_);
  EXPECT_EQ(GetIconRedrawQueueState().queue, std::vector<CellId>{trash_});
  EXPECT_FALSE(TrashHoldsSomething());
  EXPECT_EQ(IconShapeClass(trash_), 1);
}

// Clean Datafile's compaction moves a queued icon to a new id: the queue follows, so the
// level finds the icon, takes its mark, and the icon can be queued again.
TEST_F(IconRedraw, CompactionRenumbersTheQueue) {
  std::vector<CellId> gone;
  for (int i = 0; i < 5; ++i) gone.push_back(IntegerCellForTest(i));
  const CellId icon = NamedObjectForTest("icon", 23);
  MoveObjectToFolder(icon, desktop_);
  for (CellId cell : gone) ReleaseCell(cell);
  QueueIconRedraw(icon);
  ASSERT_TRUE(CompactStore());
  ASSERT_FALSE(ErrorPending());
  ASSERT_EQ(GetIconRedrawQueueState().queue.size(), 1u);
  const CellId moved = GetIconRedrawQueueState().queue.front();
  EXPECT_LT(moved, icon);
  EXPECT_EQ(IdsInProperty(desktop_, -6).back(), moved);
  EXPECT_TRUE(HasProperty(moved, kRedrawMarkKey));
  RunIconRedrawQueue();
  EXPECT_FALSE(HasProperty(moved, kRedrawMarkKey));
  QueueIconRedraw(moved);
  EXPECT_EQ(GetIconRedrawQueueState().queue, std::vector<CellId>{moved});
}

// A discarded object leaves the queue with its mark.
TEST_F(IconRedraw, ADiscardedObjectLeavesTheQueue) {
  const CellId icon = NamedObjectForTest("icon", 23);
  QueueIconRedraw(icon);
  QueueObjectForDiscard(icon);
  RunDiscardQueue();
  EXPECT_FALSE(IsLiveCell(icon));
  EXPECT_TRUE(GetIconRedrawQueueState().queue.empty());
}

}  // namespace
}  // namespace korvel
