// Picture items of a layout: where a new item goes, window pictures and the layout's list of
// linked objects, failures that must leave nothing behind, and Clear with its Undo.

#include "desktop/layout_picture_items.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "platform/pictures.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/id_lists.h"
#include "store/property_keys.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

BlockId PictureOf(int32_t width, int32_t height) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width * height), 0x000000FFu);
  BlockId picture = kNoBlock;
  EXPECT_TRUE(BitmapToPicture(ImageView{width, height, pixels, {}}, &picture));
  return picture;
}

class LayoutPictureItems : public ObjectStoreTest {
 protected:
  void SetUp() override {
    ObjectStoreTest::SetUp();
    ASSERT_TRUE(NewBlock(0, &state_.items));
    state_.content = {0, 0, 300, 400};
    state_.scrollH = 10;
    state_.scrollV = 20;
    layout_ = ObjectCellForTest();
  }
  LayoutItem Item(int32_t index) {
    LayoutItem item;
    EXPECT_TRUE(ReadLayoutItem(state_, index, &item)) << index;
    return item;
  }
  std::vector<int32_t> Linked() { return IdsInProperty(layout_, kFirstListKey); }

  LayoutState state_;
  CellId layout_ = kNoCell;
};

TEST_F(LayoutPictureItems, PlacedItemsKeepThePointAndUnplacedOnesAreCentredInTheView) {
  struct Case {
    int32_t width, height, h, v;
    bool placed;
    int16_t left, top;
    uint8_t selected;
  };
  // Centred: (400 - width) / 2 + 10 across, (300 - height) / 2 + 20 down, never left of
  // the view; placed: the scroll plus the point.
  const Case cases[] = {
      {100, 50, 0, 0, false, 160, 145, 0},
      {500, 50, 0, 0, false, 10, 145, 0},
      {100, 50, 5, 7, true, 15, 27, 1},
      {100, 50, -40, -40, true, 0, 0, 1},  // above and left of the canvas: stops at 0
  };
  for (const Case& c : cases) {
    LayoutItem item;
    ASSERT_TRUE(MakePictureItem(state_, PictureOf(c.width, c.height), c.h, c.v, c.placed, &item));
    EXPECT_EQ(item.kind, kPictureItem);
    EXPECT_EQ(item.width, c.width);
    EXPECT_EQ(item.height, c.height);
    EXPECT_EQ(item.left, c.left) << c.width << " " << c.placed;
    EXPECT_EQ(item.top, c.top) << c.width << " " << c.placed;
    EXPECT_EQ(item.selected, c.selected);
  }
  LayoutItem none;
  EXPECT_FALSE(MakePictureItem(state_, kNoBlock, 0, 0, false, &none));
}

TEST_F(LayoutPictureItems, AWindowPictureSitsBelowItsCaptionAndListsItsObject) {
  const CellId object = NamedObjectForTest("height");
  const BlockId picture = PictureOf(100, 50);
  ASSERT_TRUE(AddWindowPictureItem(layout_, state_, picture, 0, 0, false, object, 6));
  const LayoutItem item = Item(0);
  EXPECT_EQ(item.kind, kWindowPictureItem);
  EXPECT_EQ(item.top, 145 + 16);
  WindowPictureRecord record;
  ASSERT_TRUE(ReadWindowPictureRecord(item, &record));
  EXPECT_EQ(record.picture, picture);
  EXPECT_EQ(record.object, object);
  EXPECT_EQ(record.flags, 6);
  EXPECT_EQ(record.link, -1);
  EXPECT_TRUE(IsButtonLikeItem(item));
  EXPECT_EQ(Linked(), std::vector<int32_t>{object});

  RemoveWindowLink(layout_, state_, 0);
  EXPECT_EQ(Item(0).kind, kPictureItem);
  EXPECT_EQ(Item(0).data, picture);
  EXPECT_TRUE(Linked().empty());
  EXPECT_FALSE(HoldsBlock(item.data));
}

TEST_F(LayoutPictureItems, AFailedAllocationLeavesNoItemNoReferenceAndNoBlock) {
  const CellId object = NamedObjectForTest("weight");
  bool whole = false;
  for (int32_t allowed = 0; !whole && allowed < 30; ++allowed) {
    SCOPED_TRACE(testing::Message() << "allocations " << allowed);
    const BlockId picture = PictureOf(20, 10);
    const int32_t countBefore = state_.itemCount;
    const std::vector<int32_t> linkedBefore = Linked();
    FailAllocationsAfter(allowed);
    const bool added = AddWindowPictureItem(layout_, state_, picture, 0, 0, false, object, 3);
    ClearAllocationFailures();
    ClearError();
    if (!added) {
      EXPECT_EQ(state_.itemCount, countBefore);
      EXPECT_EQ(BlockSize(state_.items), countBefore * 16);
      EXPECT_EQ(Linked(), linkedBefore);
      EXPECT_FALSE(HoldsBlock(picture));
      continue;
    }
    ASSERT_EQ(state_.itemCount, countBefore + 1);
    const LayoutItem item = Item(countBefore);
    if (item.kind == kPictureItem) {  // no record could be made: a plain picture
      EXPECT_EQ(item.data, picture);
      EXPECT_EQ(Linked(), linkedBefore);
    } else {
      ASSERT_EQ(item.kind, kWindowPictureItem);
      EXPECT_EQ(Linked().size(), linkedBefore.size() + 1);
      whole = true;
    }
  }
  EXPECT_TRUE(whole);
}

TEST_F(LayoutPictureItems, ClearKeepsOneUndoAndDropsLinksAndWindowLinks) {
  const CellId object = NamedObjectForTest("age");
  ASSERT_TRUE(AddPictureItem(state_, PictureOf(10, 10), 0, 0, true));              // 0
  ASSERT_TRUE(AddWindowPictureItem(layout_, state_, PictureOf(10, 10), 50, 0, true, object,
                                   3));                                             // 1
  ASSERT_TRUE(AddPictureItem(state_, PictureOf(10, 10), 100, 0, false));          // 2
  ASSERT_TRUE(SetItemLink(state_, 1, 2) == true);
  DeselectAllItems(state_);
  LayoutItem item = Item(1);
  item.selected = 1;
  ASSERT_TRUE(WriteLayoutItem(state_, 1, item));

  ASSERT_TRUE(ClearSelectedItems(layout_, state_));
  EXPECT_EQ(Item(1).kind, -1);  // a plain picture, cleared
  EXPECT_TRUE(Linked().empty());
  EXPECT_FALSE(AnyItemSelected(state_));
  EXPECT_FALSE(ClearSelectedItems(layout_, state_));  // nothing selected: nothing happens

  UndoLayoutClear(layout_, state_);
  EXPECT_EQ(state_.itemCount, 3);
  EXPECT_EQ(Item(1).kind, kPictureItem);
  EXPECT_EQ(Item(1).selected, 0);

  // A second Clear deletes the first one's items for good before clearing.
  item = Item(0);
  item.selected = 1;
  ASSERT_TRUE(WriteLayoutItem(state_, 0, item));
  ASSERT_TRUE(ClearSelectedItems(layout_, state_));
  item = Item(2);
  item.selected = 1;
  ASSERT_TRUE(WriteLayoutItem(state_, 2, item));
  ASSERT_TRUE(ClearSelectedItems(layout_, state_));
  EXPECT_EQ(state_.itemCount, 2);
  EXPECT_EQ(Item(0).kind, kPictureItem);
  EXPECT_EQ(Item(1).kind, -1);
}

TEST_F(LayoutPictureItems, ReplacingAndResettingTakeThePicturesSizeUpTo2048) {
  LayoutTextRecord record;
  record.picture = PictureOf(10, 10);
  LayoutItem text;
  text.kind = kTextItem;
  text.width = 300;
  ASSERT_TRUE(NewBlockFromBytes(std::span(reinterpret_cast<const uint8_t*>(&record),
                                          sizeof(record)),
                                sizeof(record), &text.data));
  ASSERT_TRUE(AppendLayoutItem(state_, text));
  const BlockId wide = PictureOf(3000, 4);
  ASSERT_TRUE(ReplaceItemPicture(state_, 0, wide));
  EXPECT_FALSE(HoldsBlock(record.picture));
  EXPECT_EQ(Item(0).width, 3000);
  EXPECT_EQ(Item(0).height, 4);
  LayoutItem shrunk = Item(0);
  shrunk.width = 5;
  ASSERT_TRUE(WriteLayoutItem(state_, 0, shrunk));
  ResetItemSize(state_, 0);
  EXPECT_EQ(Item(0).width, 2048);
  EXPECT_EQ(Item(0).height, 4);

  ASSERT_TRUE(AddPictureItem(state_, PictureOf(5, 5), 0, 0, false));
  const BlockId refused = PictureOf(5, 5);
  EXPECT_FALSE(ReplaceItemPicture(state_, 1, refused));  // a plain picture keeps its own
  EXPECT_FALSE(HoldsBlock(refused));
}

}  // namespace
}  // namespace korvel
