#include "desktop/object_release.h"

#include <gtest/gtest.h>

#include <vector>

#include "desktop/trash.h"
#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "platform/event_queue.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/dependency_links.h"
#include "store/link_table.h"
#include "store/property_table.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using enum CellKind;

class ObjectRelease : public ObjectStoreTest {
 protected:
  static CellId Object() {
    CellId object = kNoCell;
    EXPECT_TRUE(NewObjectCell(&object));
    return object;
  }
  static CellId Integer(int32_t value) { return IntegerCellForTest(value); }
  // The object's own reference cell, kept under -108; the test holds its one reference.
  static CellId OwnReference(CellId object) {
    CellId reference = kNoCell;
    EXPECT_TRUE(NewRefObjCell(object, &reference));
    EXPECT_TRUE(AddProperty(object, kOwnReferenceKey, reference));
    return reference;
  }
  static BlockId Block() {
    BlockId block = kNoBlock;
    EXPECT_TRUE(NewBlock(8, &block));
    return block;
  }
  static bool BlockLives(BlockId block) {
    const bool lives = BlockSize(block) == 8;
    if (!lives) ClearError();
    return lives;
  }
};

// What releasing an object releases, key by key; every other key is left alone.
TEST_F(ObjectRelease, TheObjectsOwnedValuesGoWithIt) {
  const CellId object = Object();
  std::vector<CellId> ownedCells;
  for (int key : {-8, -17, -27, -30, -46, -96, -97, -106}) {
    ownedCells.push_back(Integer(key));
    ASSERT_TRUE(AddProperty(object, static_cast<PropertyKey>(key), ownedCells.back()));
  }
  std::vector<BlockId> ownedBlocks;
  for (int key : {-11, -14, -15, -80}) {
    ownedBlocks.push_back(Block());
    ASSERT_TRUE(AddProperty(object, static_cast<PropertyKey>(key), ownedBlocks.back()));
  }
  BlockId caseFlags = kNoBlock;
  ASSERT_TRUE(NewBlock(16, &caseFlags));
  const BlockId caseWords = Block();
  ASSERT_TRUE(WriteBlockLong(caseFlags, 3, caseWords));
  ASSERT_TRUE(AddProperty(object, -45, caseFlags));
  // Linked, named and plain values, and a slot list, which the discard handles itself.
  const CellId linked = Integer(1);
  const BlockId rawBlock = Block();
  ASSERT_TRUE(AddProperty(object, -36, linked));
  ASSERT_TRUE(AddProperty(object, -2, linked));
  ASSERT_TRUE(AddProperty(object, -132, rawBlock));
  ASSERT_TRUE(AddProperty(object, -5, 12345));
  ASSERT_TRUE(AddProperty(object, -96, -1));  // no cached data: nothing to release

  ReleaseCell(object);
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(GetCellKind(object), KindFree);
  for (CellId cell : ownedCells) EXPECT_FALSE(IsLiveCell(cell)) << cell;
  for (BlockId block : ownedBlocks) EXPECT_FALSE(BlockLives(block)) << block;
  EXPECT_FALSE(BlockLives(caseFlags));
  EXPECT_FALSE(BlockLives(caseWords));
  EXPECT_EQ(GetCellRefCount(linked), 1);
  EXPECT_TRUE(BlockLives(rawBlock));
  EXPECT_EQ(FreePropertyEntryCount(), GetPropertyTableState().allocprop);
}

TEST_F(ObjectRelease, AReleasedObjectsOwnReferenceReadsMinusOne) {
  const CellId object = Object();
  const CellId reference = OwnReference(object);
  ReleaseCell(object);
  EXPECT_EQ(GetCellKind(reference), KindRefObj);
  EXPECT_EQ(GetCellFcar(reference), -1);
  ReleaseCell(reference);
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(LiveCells(), (std::vector<CellId>{0, 1}));
}

TEST_F(ObjectRelease, ReleasingTheOwnReferenceMakesTheObjectForgetIt) {
  const CellId object = Object();
  const CellId reference = OwnReference(object);
  ASSERT_TRUE(AddProperty(object, -5, 1));
  ReleaseCell(reference);
  EXPECT_FALSE(HasProperty(object, kOwnReferenceKey));
  EXPECT_TRUE(HasProperty(object, -5));
  EXPECT_FALSE(ErrorPending());
}

// In a damaged store the object may hold another reference cell; only its own is forgotten.
TEST_F(ObjectRelease, AnotherReferenceCellLeavesTheObjectsOwnInPlace) {
  const CellId object = Object();
  const CellId own = OwnReference(object);
  CellId stray = kNoCell;
  ASSERT_TRUE(NewRefObjCell(object, &stray));
  ReleaseCell(stray);
  EXPECT_EQ(GetPropertyOr(object, kOwnReferenceKey, kNoCell), own);
}

// An object whose cached data is its own reference cell: the reference reads -1 before it
// is released, so the release does not reach back into the object being released.
TEST_F(ObjectRelease, AnObjectThatCachesItsOwnReferenceIsReleasedCleanly) {
  const CellId object = Object();
  const CellId reference = OwnReference(object);
  RetainCell(reference);
  ASSERT_TRUE(AddProperty(object, kCachedDataKey, reference));
  ReleaseCell(reference);
  ReleaseCell(object);
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(LiveCells(), (std::vector<CellId>{0, 1}));
  EXPECT_EQ(FreePropertyEntryCount(), GetPropertyTableState().allocprop);
}

TEST_F(ObjectRelease, AnAliasReleasesTheCellItStandsFor) {
  const CellId value = Integer(4);
  CellId alias = kNoCell;
  ASSERT_TRUE(NewAliasCell(value, &alias));
  ReleaseCell(value);
  EXPECT_EQ(GetCellRefCount(value), 1);
  ReleaseCell(alias);
  EXPECT_FALSE(IsLiveCell(value));
  EXPECT_EQ(GetTrashState().queueCount, 0);
}

// A queued object released directly must leave the queue: else the orphan check would later
// discard whatever object is made in its place.
TEST_F(ObjectRelease, AReleasedObjectLeavesTheDiscardQueue) {
  CellId node = kNoCell;
  ASSERT_TRUE(NewFunctionCallCell(3, &node));
  ASSERT_EQ(GetTrashState().queueCount, 1);
  ReleaseCell(node);
  EXPECT_EQ(GetTrashState().queueCount, 0);
  const CellId successor = Object();
  EXPECT_EQ(successor, node);
  ProcessDiscardQueue();
  EXPECT_EQ(GetCellKind(successor), KindObject);
}

// The next object may take the released id: no queued event may still name it, and a
// window-moving event's handle goes with its record.
TEST_F(ObjectRelease, AReleasedObjectLeavesTheEventQueue) {
  const CellId object = Object();
  const CellId other = Object();
  const int32_t handles = LiveMemHandleCount();
  ASSERT_TRUE(PostQueuedEvent(object));
  ASSERT_TRUE(PostEventHandle(object, PixelRect{1, 2, 3, 4}));
  ASSERT_TRUE(PostSocketEvent(other));
  ASSERT_TRUE(PostEventHandle(other, PixelRect{5, 6, 7, 8}));
  ReleaseObject(object);
  EXPECT_EQ(QueuedEventCount(), 2);
  // Four records kept for reuse, and the other object's handle.
  EXPECT_EQ(LiveMemHandleCount(), handles + 5);
  CellId named = kNoCell;
  PixelRect rect;
  ASSERT_TRUE(ReadEventHandle(static_cast<MemHandle>(HeadEventValue()), &named, &rect));
  EXPECT_EQ(named, other);
  DropQueuedEvent();
  EXPECT_EQ(HeadEventValue(), other);
  DropAllQueuedEvents();
}

TEST_F(ObjectRelease, ReleaseCachedValueDropsTheCachedRelation) {
  const CellId object = Object();
  CellId relation = kNoCell;
  ASSERT_TRUE(NewRelationCell(7, &relation));
  ASSERT_TRUE(AddProperty(object, kCachedRelationKey, relation));
  ReleaseCachedValue(object);
  EXPECT_FALSE(HasProperty(object, kCachedRelationKey));
  EXPECT_FALSE(IsLiveCell(relation));
  ReleaseCachedValue(object);
  EXPECT_FALSE(ErrorPending());
}

}  // namespace
}  // namespace korvel

namespace korvel {
namespace {

bool AnyLinkNames(CellId object) {
  for (const DependencyLink& link : LinkRecords()) {
    if (link.contextKey != 0 && (link.dependent == object || link.target == object)) return true;
  }
  return false;
}

// The links the object recorded and the links of its dependents go with it, and no
// handler runs: nothing may still name a cell the next object may take.
TEST_F(ObjectRelease, ReleasingAnObjectLeavesNoLinkNamingIt) {
  const CellId object = Object();
  const CellId target = Object();
  const CellId dependent = WindowObjectForTest(22, 32);
  ASSERT_NE(AddDependencyLink(object, target, kDataContextKey, kValueLinkKey), kNoLink);
  ASSERT_NE(AddDependencyLink(dependent, object, kDisplayContextKey, kDisplayLinkKey), kNoLink);
  ASSERT_NE(AddDependencyLink(dependent, target, kDisplayContextKey, kDisplayLinkKey), kNoLink);
  const uint64_t handlers = GetDependencyLinkState().handlerRuns;
  ReleaseCell(object);
  EXPECT_FALSE(IsLiveCell(object));
  EXPECT_FALSE(AnyLinkNames(object));
  EXPECT_EQ(LiveLinkCount(), 1);
  EXPECT_FALSE(HasProperty(target, kValueLinkKey));
  EXPECT_TRUE(HasProperty(target, kDisplayLinkKey));
  EXPECT_EQ(IdsOfChainForTest(dependent, kDisplayContextKey).size(), 1u);
  EXPECT_EQ(GetDependencyLinkState().handlerRuns, handlers);
  EXPECT_FALSE(ErrorPending());
}

TEST_F(ObjectRelease, AWindowCacheOfAReleasedObjectIsDroppedNotWrittenBack) {
  const CellId window = WindowObjectForTest(22, 16);
  EnterWindowPort(window);
  GetCurrentWindowState()[4] = 0x5A;  // a change only the cache holds
  LeaveWindowPort();
  ReleaseCell(window);
  EXPECT_EQ(GetCurrentWindowStateRecord().cacheOwner, kNoCell);
  // The next window object takes the id; the old cache must not land in its block.
  const CellId next = WindowObjectForTest(23, 16);
  ASSERT_EQ(next, window);
  FlushWindowStateCache();
  EXPECT_EQ(StoredStateByteForTest(next, 4), 0);
}

}  // namespace
}  // namespace korvel
