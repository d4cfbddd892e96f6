// Layout items and their records: appending and deleting with their links, what a deletion
// frees, what the record walker follows, and damaged arrays and records from a file.

#include "desktop/layout_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <vector>

#include "store/block_content.h"
#include "store/block_store.h"
#include "store/damage_flags.h"
#include "store/record_walker.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

template <typename T>
std::span<const uint8_t> Bytes(const T& value) {
  return std::span(reinterpret_cast<const uint8_t*>(&value), sizeof(T));
}

// Checks with EXPECT because gtest's ASSERT macros only work in functions returning void; the same
// goes for the other helpers that return a value.
BlockId BlockOf(int32_t size) {
  BlockId block = kNoBlock;
  EXPECT_TRUE(NewBlock(size, &block));
  return block;
}

template <typename T>
BlockId RecordBlock(const T& record) {
  BlockId block = kNoBlock;
  EXPECT_TRUE(NewBlockFromBytes(Bytes(record), sizeof(T), &block));
  return block;
}

// Holds one layout state in memory whose items and shared block are real, empty store blocks; the
// Add helpers grow the array and return the new item's index.
class LayoutRecords : public ObjectStoreTest {
 protected:
  void SetUp() override {
    ObjectStoreTest::SetUp();
    // AppendLayoutItem refuses a state without an item block, so an empty one must exist first.
    state_.items = BlockOf(0);
    state_.sharedBlock = BlockOf(0);
  }

  // A text item with its own picture and text blocks, linked to the index.
  int32_t AddText(int32_t link, int16_t left = 0) {
    LayoutTextRecord record;
    record.picture = BlockOf(16);
    record.text = BlockOf(3);
    // Stored unchecked, so a test can link to an item that is added later.
    record.link = link;
    LayoutItem item;
    item.kind = kTextItem;
    item.left = left;
    item.width = 10;
    item.height = 10;
    item.data = RecordBlock(record);
    EXPECT_TRUE(AppendLayoutItem(state_, item));
    return state_.itemCount - 1;
  }
  int32_t AddPicture() {
    LayoutItem item;
    // The kind stays at its default, kPictureItem, for which data names the picture block
    // directly, with no record between.
    item.data = BlockOf(16);
    EXPECT_TRUE(AppendLayoutItem(state_, item));
    return state_.itemCount - 1;
  }
  int32_t AddWindowPicture(CellId object, int32_t link) {
    WindowPictureRecord record;
    record.picture = BlockOf(16);
    record.object = object;
    record.link = link;
    LayoutItem item;
    item.kind = kWindowPictureItem;
    item.data = RecordBlock(record);
    EXPECT_TRUE(AppendLayoutItem(state_, item));
    return state_.itemCount - 1;
  }
  LayoutItem Item(int32_t index) {
    LayoutItem item;
    EXPECT_TRUE(ReadLayoutItem(state_, index, &item)) << index;
    return item;
  }
  int32_t StoredLink(int32_t index) {
    // -2 differs from the -1 that means no link, so a read that leaves the value alone cannot pass
    // for a dropped link. The bytes are read directly, past the range check of ItemLinkIndex.
    int32_t link = -2;
    EXPECT_TRUE(ReadBlockBytes(std::span(reinterpret_cast<uint8_t*>(&link), 4),
                               Item(index).data, 12, 4));
    return link;
  }

  LayoutState state_;
};

TEST_F(LayoutRecords, DeletingAnItemRenumbersTheLinksThatFollowIt) {
  // 0 text -> 2, 1 picture, 2 text -> 4, 3 window picture -> 1, 4 text -> 3, 5 text -> 0.
  AddText(2);
  AddPicture();
  AddText(4);
  AddWindowPicture(ObjectCellForTest(), 1);
  AddText(3);
  AddText(0);
  // Item 3 linked to 1 and becomes item 2 with link -1; item 2 linked to 4 and becomes item 1 with
  // link 3.
  DeleteLayoutItem(state_, 1);
  ASSERT_EQ(state_.itemCount, 5);
  EXPECT_EQ(BlockSize(state_.items), 5 * 16);
  // Written out by hand: links above 1 drop by one, the link to 1 is dropped, 0 stays.
  const int32_t expected[] = {1, 3, -1, 2, 0};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(StoredLink(i), expected[i]) << i;

  // The links were 1, 3, -1, 2, 0. Without the first they are 3, -1, 2, 0; the positive ones drop
  // by one and the 0 becomes -1.
  DeleteLayoutItem(state_, 0);  // the last item named it
  const int32_t after[] = {2, -1, 1, -1};
  ASSERT_EQ(state_.itemCount, 4);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(StoredLink(i), after[i]) << i;
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t link = ItemLinkIndex(state_, i);
    EXPECT_TRUE(link == -1 || (link >= 0 && link < state_.itemCount)) << i;
  }
}

TEST_F(LayoutRecords, DeletingATextItemFreesItsPictureTextReservedAndRecord) {
  LayoutTextRecord record;
  record.picture = BlockOf(16);
  record.text = BlockOf(4);
  record.reserved = BlockOf(2);
  LayoutItem item;
  item.kind = -1 - kTextItem;  // cleared: freed by its former kind
  item.data = RecordBlock(record);
  ASSERT_TRUE(AppendLayoutItem(state_, item));
  // A block that no item names, to show that the purge frees just the item's own.
  const BlockId kept = BlockOf(8);
  PurgeClearedItems(state_);
  EXPECT_EQ(state_.itemCount, 0);
  for (BlockId freed : {record.picture, record.text, record.reserved, item.data}) {
    EXPECT_FALSE(HoldsBlock(freed)) << freed;
  }
  EXPECT_TRUE(HoldsBlock(kept));
}

TEST_F(LayoutRecords, LinksOnlyForTextAndWindowPicturesAndOnlyToExistingItems) {
  const int32_t picture = AddPicture();
  const int32_t text = AddText(-1);
  EXPECT_FALSE(SetItemLink(state_, picture, text));
  EXPECT_EQ(ItemLinkIndex(state_, picture), -1);
  EXPECT_TRUE(SetItemLink(state_, text, picture));
  EXPECT_EQ(ItemLinkIndex(state_, text), picture);
  EXPECT_TRUE(IsButtonLikeItem(Item(text)));
  EXPECT_TRUE(SetItemLink(state_, text, 9));  // stored, but names nothing
  // Only items 0 and 1 exist; SetItemLink does not compare the target with the count,
  // ItemLinkIndex does.
  EXPECT_EQ(ItemLinkIndex(state_, text), -1);
  EXPECT_FALSE(IsButtonLikeItem(Item(picture)));
}

TEST_F(LayoutRecords, SelectAllAndDeselectAllPassOverClearedItems) {
  AddPicture();
  AddText(-1);
  LayoutItem cleared = Item(1);
  cleared.kind = -2;
  ASSERT_TRUE(WriteLayoutItem(state_, 1, cleared));
  EXPECT_FALSE(AnyItemSelected(state_));
  SelectAllItems(state_);
  EXPECT_EQ(Item(0).selected, 1);
  EXPECT_EQ(Item(1).selected, 0);
  DeselectAllItems(state_);
  EXPECT_FALSE(AnyItemSelected(state_));
}

TEST_F(LayoutRecords, DamagedArraysAndRecordsAreReadAsDamageNotGuessed) {
  AddPicture();
  AddText(-1);
  std::vector<LayoutItem> items;
  // Cleared so that a flag seen below comes from the calls that follow.
  ClearDamageFlags();
  ASSERT_TRUE(ReadLayoutItems(state_, &items));
  EXPECT_FALSE(GetDamageFlags().damaged);

  LayoutState tooMany = state_;
  tooMany.itemCount = 7;
  EXPECT_FALSE(ReadLayoutItems(tooMany, &items));
  EXPECT_EQ(items.size(), 2u);  // what the array holds
  EXPECT_TRUE(GetDamageFlags().damaged);
  LayoutItem beyond;
  // Index 2 is below the claimed count of 7 but beyond the two items the block holds, so the
  // second bound rejects it.
  EXPECT_FALSE(ReadLayoutItem(tooMany, 2, &beyond));

  // A text record of 10 bytes and an item of kind 7 whose field names a live block.
  ClearDamageFlags();
  LayoutItem shortText;
  shortText.kind = kTextItem;
  // Ten bytes end before the link at offset 12 and fall short of the record's 24, so both the
  // record read and the link access fail.
  shortText.data = BlockOf(10);
  ASSERT_TRUE(AppendLayoutItem(state_, shortText));
  LayoutTextRecord record;
  EXPECT_FALSE(ReadTextRecord(shortText, &record));
  EXPECT_TRUE(GetDamageFlags().damaged);
  EXPECT_FALSE(SetItemLink(state_, 2, 0));
  EXPECT_FALSE(IsButtonLikeItem(shortText));

  LayoutItem strange;
  strange.kind = 7;
  strange.data = BlockOf(4);
  ASSERT_TRUE(AppendLayoutItem(state_, strange));
  // The entry goes and the count falls from 4 to 3, but FreeItemBlocks has no case for kind 7.
  DeleteLayoutItem(state_, 3);
  EXPECT_TRUE(HoldsBlock(strange.data));  // not freed as whatever a guess would say
  EXPECT_EQ(state_.itemCount, 3);
}

TEST_F(LayoutRecords, WalkerDuplicatesAndReleasesEveryItemsBlocksByKind) {
  // LayoutStateVisitor is registered under the layout's kind, and head.kind is set to match before
  // the state is stored.
  RecordVisitors().windowStates.Fill(kLayoutWindowKind, LayoutStateVisitor);
  const CellId object = ObjectCellForTest();
  AddPicture();
  AddText(-1);
  AddWindowPicture(object, 1);
  LayoutItem cleared = Item(1);
  cleared.kind = -2;  // a cleared text item keeps its blocks for Undo
  ASSERT_TRUE(WriteLayoutItem(state_, 1, cleared));
  LayoutItem strange;
  strange.kind = 9;
  strange.data = BlockOf(4);
  ASSERT_TRUE(AppendLayoutItem(state_, strange));
  state_.head.kind = kLayoutWindowKind;
  const BlockId block = RecordBlock(state_);

  BlockId copy = kNoBlock;
  // A block field that is followed gets a new block in the copy, so differing ids below show which
  // fields the visitors reached.
  ASSERT_TRUE(DuplicateRecordBlock(block, &copy, kWindowStateLayout));
  LayoutState copied;
  ASSERT_TRUE(ReadBlockBytes(std::span(reinterpret_cast<uint8_t*>(&copied), sizeof(copied)), copy,
                             0, sizeof(copied)));
  EXPECT_NE(copied.items, state_.items);
  EXPECT_NE(copied.sharedBlock, state_.sharedBlock);
  LayoutItem a, b;
  for (int32_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(ReadLayoutItem(state_, i, &a));
    ASSERT_TRUE(ReadLayoutItem(copied, i, &b));
    EXPECT_NE(a.data, b.data) << i;
  }
  ASSERT_TRUE(ReadLayoutItem(state_, 3, &a));
  ASSERT_TRUE(ReadLayoutItem(copied, 3, &b));
  EXPECT_EQ(a.data, b.data);  // the damaged kind's field is not followed
  LayoutTextRecord textA, textB;
  ASSERT_TRUE(ReadTextRecord(Item(1), &textA));
  ASSERT_TRUE(ReadLayoutItem(copied, 1, &b));
  // The copy's item is still cleared; ReadTextRecord accepts it by its former kind.
  ASSERT_TRUE(ReadTextRecord(b, &textB));
  EXPECT_NE(textA.text, textB.text);
  EXPECT_NE(textA.picture, textB.picture);
  WindowPictureRecord pictureA, pictureB;
  ASSERT_TRUE(ReadWindowPictureRecord(Item(2), &pictureA));
  ASSERT_TRUE(ReadLayoutItem(copied, 2, &b));
  ASSERT_TRUE(ReadWindowPictureRecord(b, &pictureB));
  EXPECT_EQ(pictureB.object, object);  // the object is named, not copied
  EXPECT_NE(pictureA.picture, pictureB.picture);

  // The copy and the original share strange.data, so releasing the copy must not free it; the
  // original's text survives because the copy had its own.
  ReleaseRecordBlock(copy, kWindowStateLayout);
  EXPECT_FALSE(HoldsBlock(copied.items));
  EXPECT_FALSE(HoldsBlock(textB.text));
  EXPECT_FALSE(HoldsBlock(pictureB.picture));
  EXPECT_TRUE(HoldsBlock(strange.data));
  EXPECT_TRUE(HoldsBlock(textA.text));
  // Undoes the Fill above, so the registration does not last beyond this test.
  RecordVisitors().windowStates.Clear();
}

}  // namespace
}  // namespace korvel
