// Picture items of a layout: where a new item goes, window pictures and the layout's list of
// linked objects, failures that must leave nothing behind, and Clear with its Undo.

#include "desktop/layout_picture_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "desktop/layout_geometry.h"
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

// Makes a one-colour picture whose bounds are the given size. The caller owns the block until it
// passes it to a layout, after which HoldsBlock tells whether the layout kept or freed it.
BlockId PictureOf(int32_t width, int32_t height) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width * height), 0x000000FFu);
  BlockId picture = kNoBlock;
  EXPECT_TRUE(BitmapToPicture(ImageView{width, height, pixels, {}}, &picture));
  return picture;
}

// Gives each test an empty item list, which must exist before items can be appended, and a view
// 400 wide and 300 high. The two scroll values differ from each other and from 0, so an expected
// position shows whether the right one was added.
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
  // Returns a copy: a change to it reaches the layout only through WriteLayoutItem.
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
  // Worked through: (400 - 100) / 2 + 10 = 160 and (300 - 50) / 2 + 20 = 145. The point (-40, -40)
  // plus the scroll is (-30, -20), held at 0. Unplaced items ignore the point and stay unselected.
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
  // A missing picture has no bounds, so no item is made.
  EXPECT_FALSE(MakePictureItem(state_, kNoBlock, 0, 0, false, &none));
}

TEST_F(LayoutPictureItems, AWindowPictureSitsBelowItsCaptionAndListsItsObject) {
  const CellId object = NamedObjectForTest("height");
  const BlockId picture = PictureOf(100, 50);
  ASSERT_TRUE(AddWindowPictureItem(layout_, state_, picture, 0, 0, false, object, 6));
  const LayoutItem item = Item(0);
  EXPECT_EQ(item.kind, kWindowPictureItem);
  // 145 is the centred top of a plain picture of this size; the caption band pushes it down by 16.
  EXPECT_EQ(item.top, 145 + 16);
  WindowPictureRecord record;
  ASSERT_TRUE(ReadWindowPictureRecord(item, &record));
  EXPECT_EQ(record.picture, picture);
  EXPECT_EQ(record.object, object);
  EXPECT_EQ(record.flags, 6);
  // A new window picture has no partner.
  EXPECT_EQ(record.link, -1);
  EXPECT_TRUE(IsButtonLikeItem(item));
  EXPECT_EQ(Linked(), std::vector<int32_t>{object});

  RemoveWindowLink(layout_, state_, 0);
  EXPECT_EQ(Item(0).kind, kPictureItem);
  // The picture block itself moves from the record to the item; it is not copied.
  EXPECT_EQ(Item(0).data, picture);
  EXPECT_TRUE(Linked().empty());
  // This copy was read before the link was removed, so its data still names the record's block,
  // which must be gone by now.
  EXPECT_FALSE(HoldsBlock(item.data));
}

TEST_F(LayoutPictureItems, AFailedAllocationLeavesNoItemNoReferenceAndNoBlock) {
  const CellId object = NamedObjectForTest("weight");
  bool whole = false;
  // Each round allows one allocation more, so the failure moves step by step through
  // AddWindowPictureItem until a whole window picture succeeds. The limit of 30 only keeps the
  // loop from running on.
  for (int32_t allowed = 0; !whole && allowed < 30; ++allowed) {
    SCOPED_TRACE(testing::Message() << "allocations " << allowed);
    // The picture and the earlier state are taken before failures are switched on, so only the
    // call under test meets them.
    const BlockId picture = PictureOf(20, 10);
    const int32_t countBefore = state_.itemCount;
    const std::vector<int32_t> linkedBefore = Linked();
    FailAllocationsAfter(allowed);
    const bool added = AddWindowPictureItem(layout_, state_, picture, 0, 0, false, object, 3);
    // Failures are switched off and the error is reset before the checks, so that neither reaches
    // them or the next round.
    ClearAllocationFailures();
    ClearError();
    if (!added) {
      EXPECT_EQ(state_.itemCount, countBefore);
      // An item takes 16 bytes. The block's size is checked beside the count because a failed
      // append could leave one changed without the other.
      EXPECT_EQ(BlockSize(state_.items), countBefore * 16);
      EXPECT_EQ(Linked(), linkedBefore);
      EXPECT_FALSE(HoldsBlock(picture));
      continue;
    }
    // Plain pictures from earlier rounds stay in the layout, so counts are compared with the start
    // of the round, not with zero.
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
  // Fails if no round got as far as a window picture, in which case the later allocations were
  // never tested.
  EXPECT_TRUE(whole);
}

TEST_F(LayoutPictureItems, ClearKeepsOneUndoAndDropsLinksAndWindowLinks) {
  const CellId object = NamedObjectForTest("age");
  ASSERT_TRUE(AddPictureItem(state_, PictureOf(10, 10), 0, 0, true));              // 0
  ASSERT_TRUE(AddWindowPictureItem(layout_, state_, PictureOf(10, 10), 50, 0, true, object,
                                   3));                                             // 1
  ASSERT_TRUE(AddPictureItem(state_, PictureOf(10, 10), 100, 0, false));          // 2
  // Item 2 is a plain picture and keeps no link itself, so the link runs one way, from the window
  // picture.
  ASSERT_TRUE(SetItemLink(state_, 1, 2) == true);
  // Placed items arrive selected, so the selection is reset to leave item 1 as the only one the
  // Clear takes.
  DeselectAllItems(state_);
  LayoutItem item = Item(1);
  item.selected = 1;
  ASSERT_TRUE(WriteLayoutItem(state_, 1, item));

  ASSERT_TRUE(ClearSelectedItems(layout_, state_));
  // Cleared kind 0 is -1. The item was turned into a plain picture first, which is also why its
  // object is no longer listed.
  EXPECT_EQ(Item(1).kind, -1);  // a plain picture, cleared
  EXPECT_TRUE(Linked().empty());
  EXPECT_FALSE(AnyItemSelected(state_));
  // This refused Clear must not purge either: the Undo that follows still has to find item 1.
  EXPECT_FALSE(ClearSelectedItems(layout_, state_));  // nothing selected: nothing happens

  UndoLayoutClear(layout_, state_);
  EXPECT_EQ(state_.itemCount, 3);
  // Undo brings back the plain picture, not the window picture it was before the Clear.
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
  // The last Clear first deletes item 0, cleared just before, so the old items 1 and 2 move down
  // to 0 and 1. The old item 2 is now the one waiting for an Undo.
  EXPECT_EQ(state_.itemCount, 2);
  EXPECT_EQ(Item(0).kind, kPictureItem);
  EXPECT_EQ(Item(1).kind, -1);
}

TEST_F(LayoutPictureItems, ReplacingAndResettingTakeThePicturesSizeUpTo2048) {
  LayoutTextRecord record;
  record.picture = PictureOf(10, 10);
  LayoutItem text;
  text.kind = kTextItem;
  // This width does not match the picture's 10, so the item has to take its size from the
  // replacement.
  text.width = 300;
  ASSERT_TRUE(NewBlockFromBytes(std::span(reinterpret_cast<const uint8_t*>(&record),
                                          sizeof(record)),
                                sizeof(record), &text.data));
  ASSERT_TRUE(AppendLayoutItem(state_, text));
  const BlockId wide = PictureOf(3000, 4);
  ASSERT_TRUE(ReplaceItemPicture(state_, 0, wide));
  EXPECT_FALSE(HoldsBlock(record.picture));
  // Replacing holds the size only to the canvas, so 3000 stays; the cap of 2048 applies when the
  // size is reset, as below.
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
  // A plain picture item has no record to change, so the call refuses. The refused picture is
  // still freed, as it passed to the layout with the call.
  EXPECT_FALSE(ReplaceItemPicture(state_, 1, refused));  // a plain picture keeps its own
  EXPECT_FALSE(HoldsBlock(refused));
}

// The rules written out once more over plain values: links follow the indices as items go,
// Clear drops links and window links, Undo brings cleared items back as they were cleared.
struct ModelItem {
  // Follows the layout's convention: a negative kind is a cleared item, and undoing the sum -1 -
  // kind gives the live one.
  int16_t kind = 0;
  int16_t left = 0;
  int16_t top = 0;
  uint8_t selected = 0;
  // An index into the same vector, or -1 for none, so it has to be adjusted whenever an item is
  // erased.
  int32_t link = -1;
};

// Links to the erased item are dropped and links past it move down by one. Erasing item 1 turns
// links 0, 1 and 2 into 0, -1 and 1.
void ModelDelete(std::vector<ModelItem>* model, int32_t d) {
  model->erase(model->begin() + d);
  for (ModelItem& m : *model) {
    if (m.link == d) {
      m.link = -1;
    } else if (m.link > d) {
      --m.link;
    }
  }
}

void ModelPurge(std::vector<ModelItem>* model) {
  // Goes from the back, so that erasing an item does not shift those still to be looked at.
  for (int32_t i = static_cast<int32_t>(model->size()) - 1; i >= 0; --i) {
    if ((*model)[static_cast<size_t>(i)].kind < 0) ModelDelete(model, i);
  }
}

TEST_F(LayoutPictureItems, SeededEditsOverThirtyItemsFollowTheModel) {
  // A fixed seed repeats the same edits in every run. The standard fixes this generator's output
  // but not that of its distributions, so the range is cut with a remainder instead.
  std::mt19937 random(55);
  const auto below = [&random](int32_t n) {
    return static_cast<int32_t>(random() % static_cast<uint32_t>(n));
  };
  const CellId object = NamedObjectForTest("x");
  std::vector<ModelItem> model;
  for (int32_t i = 0; i < 30; ++i) {
    // Kinds 0, 1 and 2 take turns, which gives ten items of each.
    const int16_t kind = static_cast<int16_t>(i % 3);
    const int32_t h = below(600), v = below(600);
    if (kind == kPictureItem) {
      ASSERT_TRUE(AddPictureItem(state_, PictureOf(8, 8), h, v, true));
    } else if (kind == kWindowPictureItem) {
      // All window pictures share one object, so the layout's list comes to hold the same id many
      // times over.
      ASSERT_TRUE(AddWindowPictureItem(layout_, state_, PictureOf(8, 8), h, v, true, object, 3));
    } else {
      LayoutTextRecord record;
      record.picture = PictureOf(8, 8);
      LayoutItem item;
      ASSERT_TRUE(MakePictureItem(state_, record.picture, h, v, true, &item));
      // The item is first made as a plain picture to get its size and place; then its kind changes
      // and its data becomes the record that holds the picture.
      item.kind = kTextItem;
      ASSERT_TRUE(NewBlockFromBytes(std::span(reinterpret_cast<const uint8_t*>(&record),
                                              sizeof(record)),
                                    sizeof(record), &item.data));
      ASSERT_TRUE(AppendLayoutItem(state_, item));
    }
    const LayoutItem made = Item(i);
    // The position is read back from the layout, since placing adds the scroll and, for window
    // pictures, the caption band. The model starts from there and checks the later edits only.
    model.push_back({kind, made.left, made.top, 1, -1});
  }
  for (int32_t step = 0; step < 400; ++step) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    const int32_t count = static_cast<int32_t>(model.size());
    const int32_t choice = below(6);
    if (choice == 0 && count > 0) {  // a press selects, a Shift-press toggles
      const int32_t i = below(count);
      ModelItem& m = model[static_cast<size_t>(i)];
      // A cleared item cannot be selected. The step changes nothing, so the comparison can be left
      // out.
      if (m.kind < 0) continue;
      m.selected = static_cast<uint8_t>(m.selected ^ 1);
      LayoutItem item = Item(i);
      item.selected = m.selected;
      ASSERT_TRUE(WriteLayoutItem(state_, i, item));
    } else if (choice == 1) {  // a drag
      // Offsets run from -200 to 199, enough to push items against the left and top edges over
      // many steps, where both sides must stop at 0.
      const int32_t dh = below(400) - 200, dv = below(400) - 200;
      MoveSelectedItems(state_, dh, dv);
      for (ModelItem& m : model) {
        if (m.kind < 0 || m.selected == 0) continue;
        m.left = static_cast<int16_t>(std::clamp(m.left + dh, 0, 32767));
        m.top = static_cast<int16_t>(std::clamp(m.top + dv, 0, 32767));
      }
    } else if (choice == 2 && count > 1) {  // a link between two live items
      const int32_t a = below(count), b = below(count);
      const ModelItem& ma = model[static_cast<size_t>(a)];
      if (a == b || ma.kind < 0 || model[static_cast<size_t>(b)].kind < 0) continue;
      const bool linkable = ma.kind == kTextItem || ma.kind == kWindowPictureItem;
      // The call sets the link of the first item only and refuses a plain picture. The second item
      // may therefore be linked elsewhere or not at all.
      EXPECT_EQ(SetItemLink(state_, a, b), linkable);
      if (linkable) model[static_cast<size_t>(a)].link = b;
    } else if (choice == 3) {  // Clear
      // Clearing resets the selected flag, so items cleared earlier do not count towards a
      // selection.
      const bool any = std::any_of(model.begin(), model.end(),
                                   [](const ModelItem& m) { return m.selected != 0; });
      EXPECT_EQ(ClearSelectedItems(layout_, state_), any);
      if (!any) continue;
      // Purging comes before the new items are marked, as in ClearSelectedItems. The other way
      // round, the fresh ones would be deleted too and every later index would differ.
      ModelPurge(&model);
      for (size_t i = 0; i < model.size(); ++i) {
        ModelItem& m = model[i];
        if (m.kind < 0 || m.selected == 0) continue;
        if (m.link >= 0) {
          ModelItem& partner = model[static_cast<size_t>(m.link)];
          // The partner's link goes wherever it points. A plain picture has none to drop, and a
          // partner cleared earlier in this loop has already lost its own.
          if (partner.kind == kTextItem || partner.kind == kWindowPictureItem) partner.link = -1;
          m.link = -1;
        }
        m.selected = 0;
        // The order matters: made plain first, a window picture ends at -1, and Undo then returns
        // it as a plain picture.
        if (m.kind == kWindowPictureItem) m.kind = kPictureItem;
        m.kind = static_cast<int16_t>(-1 - m.kind);
      }
    } else if (choice == 4) {  // Undo
      UndoLayoutClear(layout_, state_);
      // Unlike UndoLayoutClear, the model needs no case for items that cannot return: its cleared
      // items are plain pictures or text items, never window pictures.
      for (ModelItem& m : model) {
        if (m.kind < 0) m.kind = static_cast<int16_t>(-1 - m.kind);
      }
    } else if (choice == 5 && count > 0 && below(4) == 0) {  // an emptied text item goes
      const int32_t i = below(count);
      DeleteLayoutItem(state_, i);
      ModelDelete(&model, i);
    }
    // Stops the test at the first difference in count, since the loop below uses the same index
    // for both lists.
    ASSERT_EQ(state_.itemCount, static_cast<int32_t>(model.size()));
    size_t windowPictures = 0;
    for (int32_t i = 0; i < state_.itemCount; ++i) {
      const LayoutItem item = Item(i);
      const ModelItem& m = model[static_cast<size_t>(i)];
      EXPECT_EQ(item.kind, m.kind) << i;
      EXPECT_EQ(item.left, m.left) << i;
      EXPECT_EQ(item.top, m.top) << i;
      EXPECT_EQ(item.selected, m.selected) << i;
      // Links are compared for live items only.
      if (item.kind >= 0) {
        EXPECT_EQ(ItemLinkIndex(state_, i), m.link) << i;
      }
      if (item.kind == kWindowPictureItem) ++windowPictures;
    }
    // The list should hold one entry for each window picture still live, even though the ids are
    // all equal, so it is the number that is compared.
    EXPECT_EQ(Linked().size(), windowPictures);
  }
}

}  // namespace
}  // namespace korvel
