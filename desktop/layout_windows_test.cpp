// Layout objects: what a new layout holds, and what its commit and its document's reset do
// to its state block.

#include "desktop/layout_windows.h"

#include <gtest/gtest.h>

#include "store/block_content.h"
#include "store/document.h"
#include "store/block_store.h"
#include "store/current_window.h"
#include "store/object_creators.h"
#include "store/object_types.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "testing/document_for_test.h"

namespace korvel {
namespace {

// Gives each test a new document and registers the layout creator under its window kind, so that
// NewObjectOfType can build a layout.
class LayoutWindows : public DocumentTestBase {
 protected:
  void SetUp() override {
    DocumentTestBase::SetUp();
    ASSERT_TRUE(NewDocument());
    WindowKindCreators().Fill(kLayoutWindowKind, CreateLayoutWindow);
  }
  void TearDown() override {
    // The commit test enters a window port and does not leave it, so it is left here before the
    // document goes.
    LeaveWindowPort();
    ResetObjectCreators();
    DocumentTestBase::TearDown();
  }
  // Reads the state through the object's property and the block store, so the layout's window need
  // not be current. The size check pins the stored form at 60 bytes.
  static LayoutState StoredState(CellId layout) {
    LayoutState state;
    int32_t block = kNoBlock;
    EXPECT_TRUE(GetProperty(layout, kWindowStateKey, &block));
    EXPECT_EQ(BlockSize(block), 60);
    EXPECT_TRUE(ReadBlockBytes(std::span(reinterpret_cast<uint8_t*>(&state), sizeof(state)), block,
                               0, sizeof(state)));
    return state;
  }
};

TEST_F(LayoutWindows, ANewLayoutHoldsItsEmptyBlocksAndNoItems) {
  CellId layout = kNoCell;
  ASSERT_TRUE(NewObjectOfType(kLayoutTypeCode, &layout));
  EXPECT_EQ(GetCellSubtype(layout), kLayoutWindowKind);
  const LayoutState state = StoredState(layout);
  EXPECT_EQ(state.head.kind, 31);
  EXPECT_EQ(state.head.status, -1);
  EXPECT_EQ(state.head.updateState, 2);
  EXPECT_EQ(state.head.automaticUpdate, 0);
  // Three flags set to 1 add up to 3.
  EXPECT_EQ(state.sharedFlags[0] + state.sharedFlags[1] + state.sharedFlags[2], 3);
  EXPECT_EQ(state.locked, 0);
  EXPECT_EQ(state.itemCount, 0);
  EXPECT_TRUE(HoldsBlock(state.sharedBlock));
  EXPECT_TRUE(HoldsBlock(state.items));
  EXPECT_EQ(BlockSize(state.items), 0);
  // The two blocks need ids of their own, or freeing one would take the other with it.
  EXPECT_NE(state.items, state.sharedBlock);
  EXPECT_EQ(state.extentWidth, 0);
  EXPECT_EQ(state.editedItem, -1);
}

// The cleared item is appended first, so the purge must also bring the kept one from index 1 down
// to 0.
TEST_F(LayoutWindows, CommitPurgesClearedItemsAndTheResetUnlocks) {
  CellId layout = kNoCell;
  ASSERT_TRUE(NewObjectOfType(kLayoutTypeCode, &layout));
  EnterWindowPort(layout);
  LayoutState state;
  ASSERT_TRUE(ReadCurrentLayout(&state));
  LayoutItem kept;
  ASSERT_TRUE(NewBlock(16, &kept.data));
  LayoutItem cleared;
  // Kind -1 marks an item as cleared.
  cleared.kind = -1;
  ASSERT_TRUE(NewBlock(16, &cleared.data));
  ASSERT_TRUE(AppendLayoutItem(state, cleared));
  ASSERT_TRUE(AppendLayoutItem(state, kept));
  state.locked = 1;
  // CommitLayout and UnlockLayout each read the stored block, so the items and the lock must be in
  // it first.
  WriteCurrentLayout(state);

  EXPECT_TRUE(CommitLayout());
  UnlockLayout();
  // The local copy still counts two items and is locked; only a fresh read shows the result.
  ASSERT_TRUE(ReadCurrentLayout(&state));
  EXPECT_EQ(state.itemCount, 1);
  EXPECT_EQ(state.locked, 0);
  LayoutItem item;
  ASSERT_TRUE(ReadLayoutItem(state, 0, &item));
  EXPECT_EQ(item.data, kept.data);
  // Purging an item also frees its data block.
  EXPECT_FALSE(HoldsBlock(cleared.data));
}

}  // namespace
}  // namespace korvel
