/*
 * Exercises flushing and moving of cached values on objects in a test store. The tests hang cells
 * and blocks on an object as properties, call the function, then look at the property table and
 * also, for a flush, at whether the cells and blocks still exist, because a property could vanish
 * while its cell leaked. The cached relation serves as the counterexample: it must survive a flush
 * and stay behind in a move.
 */
#include "lang/cached_values.h"

#include <gtest/gtest.h>

#include <vector>

#include "store/block_content.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/property_table.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using CachedValues = ObjectStoreTest;

TEST_F(CachedValues, FlushingReleasesEveryCachedValueButTheRelation) {
  const CellId object = ObjectCellForTest();
  std::vector<CellId> cells;
  for (const PropertyKey key :
       {kCachedNumberKey, kCachedCategoriesKey, kCachedTextKey, kCachedDataKey, kCachedResultKey}) {
    // The test keeps the ids but takes no references of its own, so the release done by the flush
    // is the last one and the cells must be gone afterwards.
    cells.push_back(NumberCellForTest(key));
    ASSERT_TRUE(AddProperty(object, key, cells.back()));
  }
  // The cell slots own the cells they list; the value slots are a plain block.
  const CellId slotted = NumberCellForTest(1);
  BlockId slots = kNoBlock;
  ASSERT_TRUE(NewBlockOfLongs(2, &slots));
  ASSERT_TRUE(WriteBlockLong(slots, 0, slotted));
  // The -1 stands for a slot without a cell, which the release of the block has to pass over.
  ASSERT_TRUE(WriteBlockLong(slots, 1, -1));
  ASSERT_TRUE(AddProperty(object, kCellSlotsKey, slots));
  BlockId values = kNoBlock;
  ASSERT_TRUE(NewBlockOfLongs(32, &values));
  ASSERT_TRUE(AddProperty(object, kValueSlotsKey, values));
  CellId relation = kNoCell;
  ASSERT_TRUE(NewRelationCell(4, &relation));
  ASSERT_TRUE(AddProperty(object, kCachedRelationKey, relation));
  ASSERT_TRUE(AddProperty(object, -18, 5));  // a plain value stays

  FlushCachedValues(object);
  for (const CellId cell : cells) EXPECT_FALSE(IsLiveCell(cell));
  EXPECT_FALSE(IsLiveCell(slotted));
  PropertyKey key = 0;
  int32_t value = -1;
  // This asks with the predicate the flush itself uses, so it covers all seven cached keys at
  // once.
  EXPECT_FALSE(FirstPropertyWhere(object, IsCachedValueKey, &key, &value));
  EXPECT_TRUE(HasProperty(object, kCachedRelationKey));
  EXPECT_TRUE(IsLiveCell(relation));
  EXPECT_EQ(GetPropertyOr(object, -18, 0), 5);
  EXPECT_FALSE(CheckBlockId(slots));
  EXPECT_FALSE(CheckBlockId(values));
}

TEST_F(CachedValues, FlushingWritesBackTheCurrentWindowsState) {
  const CellId window = WindowObjectForTest(20, 56);
  int32_t block = kNoBlock;
  ASSERT_TRUE(GetProperty(window, kWindowStateKey, &block));
  EnterWindowPort(window);
  // Only the working copy of the current window's state is changed; the block still lacks the byte
  // until the flush causes the write-back.
  GetCurrentWindowState()[12] = 1;
  // The flushed object has nothing to do with the window: the write-back is due on a flush of any
  // object.
  FlushCachedValues(ObjectCellForTest());
  uint8_t stored = 0;
  ASSERT_TRUE(ReadBlockByte(block, 12, &stored));
  EXPECT_EQ(stored, 1);
}

TEST_F(CachedValues, MovingTakesExactlyTheCachedValues) {
  const CellId from = ObjectCellForTest();
  const CellId to = ObjectCellForTest();
  const CellId data = NumberCellForTest(1);
  const CellId text = NumberCellForTest(2);
  ASSERT_TRUE(AddProperty(from, kCachedDataKey, data));
  ASSERT_TRUE(AddProperty(from, kCachedTextKey, text));
  ASSERT_TRUE(AddProperty(from, kCachedRelationKey, NumberCellForTest(3)));
  MoveCachedValues(from, to);
  // Equal ids show that the very same cells changed owner and no copies were made.
  EXPECT_EQ(GetPropertyOr(to, kCachedDataKey, -1), data);
  EXPECT_EQ(GetPropertyOr(to, kCachedTextKey, -1), text);
  EXPECT_FALSE(HasProperty(to, kCachedRelationKey));
  EXPECT_FALSE(HasProperty(from, kCachedDataKey));
  EXPECT_TRUE(HasProperty(from, kCachedRelationKey));
}

}  // namespace
}  // namespace korvel
