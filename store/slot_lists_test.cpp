// The current object's slot lists, their caches and the block properties under them.

#include "store/slot_lists.h"

#include <gtest/gtest.h>

#include <vector>

#include "desktop/window_caches.h"
#include "lang/cached_values.h"
#include "lang/slot_numbers.h"
#include "store/block_content.h"
#include "store/block_properties.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/id_lists.h"
#include "store/property_table.h"
#include "store/slot_readers.h"
#include "testing/block_store_for_test.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

// Gives each test two objects: owner_, whose lists are examined, and other_, which takes the
// caches away from it. SetUp leaves no object current, so a test opens a scope before it uses the
// slots.
class SlotLists : public ObjectStoreTest {
 protected:
  void SetUp() override {
    ObjectStoreTest::SetUp();
    owner_ = ObjectCellForTest();
    other_ = ObjectCellForTest();
  }
  // Makes another object current, so that the owner's caches are written back.
  void Switch() {
    CurrentObjectScope scope(other_);
    // A cache moves only when its own kind is brought over, so making other_ current is not
    // enough: each kind has to be asked for to force its write-back.
    for (size_t kind = 0; kind < kSlotListKindCount; ++kind) {
      BringSlotCache(static_cast<SlotListKind>(kind));
    }
  }
  // The caller gets the cell with one reference of its own and has to release it, apart from any
  // reference a slot takes.
  static CellId Number(double x) {
    CellId cell = kNoCell;
    EXPECT_TRUE(NewNumberCell(&x, &cell));
    return cell;
  }

  CellId owner_ = kNoCell;
  CellId other_ = kNoCell;
};

TEST_F(SlotLists, CellSlotFiveWritesBackSixSlotsOf24Bytes) {
  const CellId value = Number(1.5);
  {
    CurrentObjectScope scope(owner_);
    EXPECT_EQ(SetCellSlot(5, value), value);
    CellId cell = kNoCell;
    // The gap was filled with -1. HasCellSlot is used because it looks without computing.
    for (int32_t slot = 0; slot < 5; ++slot) EXPECT_FALSE(HasCellSlot(slot, &cell)) << slot;
    EXPECT_EQ(SlotCacheOf(SlotListKind::Cells).length, 6);
  }
  EXPECT_FALSE(HasProperty(owner_, kCellSlotsKey));  // not yet written back
  Switch();
  BlockId block = kNoBlock;
  ASSERT_TRUE(GetProperty(owner_, kCellSlotsKey, &block));
  // Slot 5 makes the length 6, and 6 entries of 4 bytes are 24. The unused rest of the buffer is
  // not written.
  EXPECT_EQ(BlockSize(block), 24);
  EXPECT_EQ(BlockLongsForTest(block), (std::vector<int32_t>{-1, -1, -1, -1, -1, value}));
  EXPECT_EQ(GetCellRefCount(value), 2);  // the test's and the slot's
  ReleaseCell(value);
}

// Room made beforehand: a list that grows and is written back while every allocation fails
// keeps what was stored; the slots read as they did before the room was made.
TEST_F(SlotLists, AReservedListIsWrittenBackWithoutMemory) {
  {
    CurrentObjectScope scope(owner_);
    SetEightValueSlot(1, 7);
  }
  // Puts a short list of two entries, -1 and 7, into the property, so that the reservation has
  // something to enlarge.
  Switch();
  ASSERT_TRUE(ReserveSlotListWriteBack(owner_, SlotListKind::EightValues));
  ASSERT_TRUE(ReserveSlotListWriteBack(owner_, SlotListKind::Blocks));  // absent: made empty
  {
    CurrentObjectScope scope(owner_);
    int32_t value = 0;
    EXPECT_TRUE(GetEightValueSlot(1, &value));
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(GetEightValueSlot(5, &value));
    BlockId block = kNoBlock;
    EXPECT_FALSE(GetBlockSlot(0, &block));
    // Slot 6 lies past the two entries first stored, so writing it back needs room that only the
    // reservation can supply now.
    FailAllocationsAfter(0);
    SetEightValueSlot(6, 9);
  }
  Switch();
  ClearAllocationFailures();
  // Had the write-back needed memory, it would have failed in the switch above; no pending error
  // shows that it did not.
  EXPECT_FALSE(ErrorPending());
  CurrentObjectScope scope(owner_);
  int32_t value = 0;
  EXPECT_TRUE(GetEightValueSlot(1, &value));
  EXPECT_EQ(value, 7);
  EXPECT_TRUE(GetEightValueSlot(6, &value));
  EXPECT_EQ(value, 9);
}

TEST_F(SlotLists, ClearingTheLastCellSlotRemovesTheList) {
  const CellId value = Number(2.0);
  {
    CurrentObjectScope scope(owner_);
    SetCellSlot(3, value);
  }
  // Drops the test's own reference, which leaves the slot as the only owner, so that clearing the
  // slot must free the cell.
  ReleaseCell(value);
  Switch();
  // Shows that the list was really stored, without which its absence at the end would prove
  // nothing.
  ASSERT_TRUE(HasProperty(owner_, kCellSlotsKey));
  {
    CurrentObjectScope scope(owner_);
    ClearCellSlot(3);
  }
  // The cell dies with the clear itself, not with the later write-back.
  EXPECT_FALSE(IsLiveCell(value));
  Switch();
  // Four entries of -1 are left in the cache; all are trailing empties, so nothing remains to
  // store and the property goes.
  EXPECT_FALSE(HasProperty(owner_, kCellSlotsKey));
}

// Storing over an occupied slot releases the previous occupant, after retaining the new
// cell: storing the same cell again keeps it.
TEST_F(SlotLists, StoringOverAnOccupiedSlotReleasesThePreviousCell) {
  const CellId first = Number(1.0);
  const CellId second = Number(2.0);
  CurrentObjectScope scope(owner_);
  SetCellSlot(0, first);
  ReleaseCell(first);
  // The slot holds the only reference here, so a release before the retain would destroy the cell.
  SetCellSlot(0, first);
  EXPECT_EQ(GetCellRefCount(first), 1);
  SetCellSlot(0, second);
  EXPECT_FALSE(IsLiveCell(first));
  SetExtraCellSlot(1, second);
  SetExtraCellSlot(1, second);
  SetAuxCellSlot(0, second);
  // One reference each for the test, cell slot 0, extra slot 1 and aux slot 0. The repeated store
  // in extra slot 1 added none.
  EXPECT_EQ(GetCellRefCount(second), 4);
  ClearCellSlots();
  ClearExtraCellSlot(1);
  ClearAuxCellSlot(0);
  EXPECT_EQ(GetCellRefCount(second), 1);
  ReleaseCell(second);
}

// A slot number past a list's buffer is refused: getters answer empty, setters store
// nothing; so is any slot while no object is current.
TEST_F(SlotLists, SlotNumbersPastTheBuffersAreRefused) {
  const CellId value = Number(3.0);
  {
    CurrentObjectScope scope(owner_);
    EXPECT_EQ(SetCellSlot(36, value), kNoCell);
    EXPECT_EQ(SetCellSlot(-1, value), kNoCell);
    EXPECT_EQ(SetExtraCellSlot(32, value), kNoCell);
    EXPECT_EQ(SetAuxCellSlot(32, value), kNoCell);
    SetValueSlot(32, 7);
    SetEightValueSlot(8, 7);
    SetByteSlot(32, 7);
    // The 7 is no block of this test; it is refused and so never enters a list that owns its
    // entries.
    SetBlockSlot(12, 7);
    EXPECT_FALSE(NewBlockSlot(12, 8));
    // Four stores were refused, and none of them kept a reference.
    EXPECT_EQ(GetCellRefCount(value), 1);
    CellId cell = kNoCell;
    int32_t number = 0;
    EXPECT_FALSE(GetCellSlot(36, &cell));
    EXPECT_FALSE(GetValueSlot(32, &number));
    EXPECT_FALSE(GetEightValueSlot(8, &number));
    EXPECT_EQ(GetByteSlot(32), 0);
    EXPECT_FALSE(GetBlockSlot(12, &cell));
    EXPECT_EQ(GetObjectCodeByte(4), -1);
    EXPECT_FALSE(TestObjectFlag(32));
    SetObjectFlag(32, true);
    // The last slot of each buffer is accepted, which also stretches these lists to their full
    // size for the counts below.
    EXPECT_TRUE(SetCellSlot(35, value) == value);
    SetValueSlot(31, 9);
    SetEightValueSlot(7, 9);
    SetByteSlot(31, 9);
    // Gives the block list a length of 4 with nothing in it, to see whether such a list is stored.
    SetBlockSlot(3, kNoBlock);
  }
  // The scope has ended, so even slot 0, well inside the buffer, is refused.
  EXPECT_EQ(SetCellSlot(0, value), kNoCell);
  CellId cell = kNoCell;
  EXPECT_FALSE(GetCellSlot(0, &cell));
  Switch();
  // Slot 35 was the only one stored, yet 36 entries are counted, because the gap before it is
  // written too.
  EXPECT_EQ(IdCountInProperty(owner_, kCellSlotsKey), 36);
  EXPECT_EQ(IdCountInProperty(owner_, kValueSlotsKey), 32);
  EXPECT_EQ(IdCountInProperty(owner_, kEightValueSlotsKey), 8);
  int32_t bytes = kNoBlock;
  ASSERT_TRUE(GetProperty(owner_, kByteSlotsKey, &bytes));
  // A byte list takes one byte per entry, so 32 slots make 32 bytes rather than 128.
  EXPECT_EQ(BlockSize(bytes), 32);
  EXPECT_FALSE(HasProperty(owner_, kBlockSlotsKey));  // an empty block list is trimmed away
  EXPECT_FALSE(HasProperty(owner_, kFlagWordKey));    // nothing was set
  ReleaseCell(value);
}

TEST_F(SlotLists, BytesCodesAndFlags) {
  {
    CurrentObjectScope scope(owner_);
    EXPECT_EQ(GetByteSlot(3), 0);
    SetByteSlot(2, 200);
    EXPECT_EQ(GetByteSlot(2), 200);
    EXPECT_EQ(GetByteSlot(5), 0);
    // An object without a code record reads as 0 for indexes 0 to 3; -1 is kept for indexes
    // outside the record.
    EXPECT_EQ(GetObjectCodeByte(0), 0);
    SetObjectCodeByte(0, 12);
    SetObjectCodeByte(3, 0xFE);
    SetObjectFlag(31, true);
    SetObjectFlag(4, true);
    SetObjectFlag(4, false);
    EXPECT_TRUE(TestObjectFlag(31));
    EXPECT_FALSE(TestObjectFlag(4));
  }
  Switch();
  // No scope is open here: these forms make the object current for the single call.
  EXPECT_EQ(GetByteSlotOf(owner_, 2), 200);
  EXPECT_EQ(GetObjectCodeByteOf(owner_, 0), 12);
  EXPECT_EQ(GetObjectCodeByteOf(owner_, 3), 0xFE);
  EXPECT_TRUE(TestObjectFlagOf(owner_, 31));
  int32_t record = 0;
  ASSERT_TRUE(GetProperty(owner_, kCodeRecordKey, &record));
  // Byte 0 is the lowest of the word and byte 3 the highest: 12 is 0x0C and lands at the bottom,
  // 0xFE at the top, and the two bytes between stay 0.
  EXPECT_EQ(static_cast<uint32_t>(record), 0xFE00000Cu);
  // Bit 4 was set and cleared again, so bit 31 alone is left.
  EXPECT_EQ(static_cast<uint32_t>(GetPropertyOr(owner_, kFlagWordKey, 0)), 0x80000000u);
  SetObjectFlagOf(owner_, 31, false);
  Switch();
  // The fallback of -1 tells a missing property from a stored 0: a flag word with no bits set
  // stays, unlike an empty block list.
  EXPECT_EQ(GetPropertyOr(owner_, kFlagWordKey, -1), 0);
}

TEST_F(SlotLists, BlockSlotsOwnTheirBlocks) {
  BlockId kept = kNoBlock;
  ASSERT_TRUE(NewBlock(4, &kept));
  {
    CurrentObjectScope scope(owner_);
    ASSERT_TRUE(NewBlockSlot(1, 16));
    BlockId first = kNoBlock;
    ASSERT_TRUE(GetBlockSlot(1, &first));
    EXPECT_EQ(BlockSize(first), 16);
    // The slot takes over kept without a retain, so the test must not free that block itself.
    ReplaceBlockSlot(1, kept);
    EXPECT_FALSE(HoldsBlock(first));
    BlockId other = kNoBlock;
    ASSERT_TRUE(NewBlock(4, &other));
    SetBlockSlot(0, other);
    ClearBlockSlot(0);
    EXPECT_FALSE(HoldsBlock(other));
  }
  // No switch has happened, so the list is still in the cache alone; the drop has to write it back
  // first to find kept.
  DropBlockSlots(owner_);
  EXPECT_FALSE(HoldsBlock(kept));
  EXPECT_FALSE(HasProperty(owner_, kBlockSlotsKey));
  CurrentObjectScope scope(owner_);
  BlockId none = kNoBlock;
  // Neither the cache nor the property may still offer the freed block.
  EXPECT_FALSE(GetBlockSlot(1, &none));
}

TEST_F(SlotLists, DroppingTheThirdCellSlotsReleasesThem) {
  const CellId value = Number(4.0);
  {
    CurrentObjectScope scope(owner_);
    SetAuxCellSlot(2, value);
  }
  ReleaseCell(value);
  // The cell's only reference is now in an unwritten cache, so this works only if the drop saves
  // that cache before reading the property.
  DropAuxCellSlots(owner_);
  EXPECT_FALSE(IsLiveCell(value));
  EXPECT_FALSE(HasProperty(owner_, kAuxCellSlotsKey));
  CurrentObjectScope scope(owner_);
  CellId cell = kNoCell;
  EXPECT_FALSE(GetAuxCellSlot(2, &cell));
}

TEST_F(SlotLists, TypedReadersReadTheSlotsCells) {
  CurrentObjectScope scope(owner_);
  const double x = 6.5;
  const double extra = -3.75;
  ASSERT_TRUE(SetNumberSlot(0, &x));
  ASSERT_TRUE(SetExtraNumberSlot(1, &extra));
  BlockId longs = kNoBlock;
  ASSERT_TRUE(NewLongVectorInSlot(2, 3, &longs));
  ASSERT_TRUE(WriteBlockLong(longs, 1, -44));
  BlockId doubles = kNoBlock;
  ASSERT_TRUE(NewDoubleVectorInSlot(3, 2, &doubles));
  const double y = 0.25;
  ASSERT_TRUE(WriteBlockDouble(doubles, 1, &y));
  CellId text = kNoCell;
  ASSERT_TRUE(NewTextCellFromPString(fixtures::Counted("label"), &text));
  SetCellSlot(4, text);
  ReleaseCell(text);
  // Each read starts from a value no slot holds, so that a read that writes nothing shows.
  double number = 0;
  ASSERT_TRUE(GetSlotNumber(0, &number));
  EXPECT_EQ(number, 6.5);
  number = 0;
  ASSERT_TRUE(GetExtraSlotNumber(1, &number));
  EXPECT_EQ(number, -3.75);
  // Slots 0 to 4 are in use, so slot 5 is past the length and number is left alone.
  EXPECT_FALSE(GetSlotNumber(5, &number));
  int32_t element = 0;
  ASSERT_TRUE(ReadSlotLong(2, 1, &element));
  EXPECT_EQ(element, -44);
  EXPECT_FALSE(ReadSlotLong(3, 0, &element));  // a vector of doubles
  number = 0;
  ASSERT_TRUE(ReadSlotDouble(3, 1, &number));
  EXPECT_EQ(number, 0.25);
  ElementType type = ElementType::Byte;
  BlockId block = kNoBlock;
  ASSERT_TRUE(GetSlotVector(2, &type, &block));
  EXPECT_EQ(type, ElementType::Long);
  EXPECT_EQ(block, longs);
  EXPECT_TRUE(GetSlotCaseIndexBlock(2, &block));
  EXPECT_EQ(block, longs);
  CountedString item;
  ASSERT_TRUE(GetSlotTextItem(4, 0, &item));
  EXPECT_EQ(fixtures::TextOf(item), "label");
  // Slot 0 holds a number, so the check of the cell's kind refuses it before any text is read.
  EXPECT_FALSE(GetSlotTextItem(0, 0, &item));
  ClearResultSlot();
  ASSERT_TRUE(PutSlotResult(0));
  const CellId result = GetResultSlot();
  // One reference is the slot's, the other was taken for the result.
  EXPECT_EQ(GetCellRefCount(result), 2);
  ClearResultSlot();
  ReleaseCell(result);
}

TEST_F(SlotLists, BlockPropertiesReadAndWriteTheirBytes) {
  const std::vector<int32_t> entries = {4, -1, 9, -1, -1};
  int32_t count = 5;
  // The property is written directly. The owner has not been current in this test, so no cache
  // holds a competing copy of the list.
  ASSERT_TRUE(WriteLongsProperty(owner_, -157, entries, &count));
  EXPECT_EQ(count, 3);  // the trailing negatives go
  std::vector<int32_t> read(8, 0);
  int32_t got = 0;
  // Three entries are stored and the limit is 2, so the read stops there. The -1 inside the list
  // is kept; only those at the end were cut.
  ASSERT_TRUE(ReadLongsProperty(owner_, -157, read, 2, &got));
  EXPECT_EQ(got, 2);
  EXPECT_EQ(read[1], -1);
  ASSERT_TRUE(ReadLongsProperty(owner_, -157, read, 8, &got));
  EXPECT_EQ(got, 3);
  EXPECT_EQ(read[2], 9);
  count = 0;
  // Writing no entries counts as success and removes the property instead of storing an empty
  // block.
  EXPECT_TRUE(WriteLongsProperty(owner_, -157, entries, &count));
  EXPECT_FALSE(HasProperty(owner_, -157));
  EXPECT_TRUE(ReadLongsProperty(owner_, -157, read, 8, &got) == false && got == 0);
  EXPECT_FALSE(FreeBlockProperty(owner_, -157));
}

// After FlushCachedValues of a slot cache's owner, its -156 and -157 are gone with their
// caches: switching the current object writes nothing back.
TEST_F(SlotLists, FlushingCachedValuesDropsTheirCaches) {
  const CellId value = Number(5.0);
  {
    CurrentObjectScope scope(owner_);
    SetCellSlot(1, value);
    SetValueSlot(2, 12);
    // The byte list is not a cached value; it is here to show that the flush drops only the other
    // two.
    SetByteSlot(0, 3);
  }
  ReleaseCell(value);
  FlushCachedValues(owner_);
  EXPECT_FALSE(IsLiveCell(value));
  EXPECT_FALSE(HasProperty(owner_, kCellSlotsKey));
  EXPECT_FALSE(HasProperty(owner_, kValueSlotsKey));
  // The byte list's cache was written back by the flush and stays the owner's.
  EXPECT_TRUE(HasProperty(owner_, kByteSlotsKey));
  {
    CurrentObjectScope scope(owner_);
    CellId cell = kNoCell;
    EXPECT_FALSE(GetCellSlot(1, &cell));
    int32_t number = 0;
    EXPECT_FALSE(GetValueSlot(2, &number));
  }
  // A cache that still held the old entries would bring the lists back at this switch.
  Switch();
  EXPECT_FALSE(HasProperty(owner_, kCellSlotsKey));
  EXPECT_FALSE(HasProperty(owner_, kValueSlotsKey));
}

// A released owner's caches go with it: a new object that takes its id finds nothing of
// them, and no write-back reaches it.
TEST_F(SlotLists, ReleasingTheOwnerDropsItsCaches) {
  {
    CurrentObjectScope scope(owner_);
    // The value stays in a changed cache, which is the state that could leak into the next object.
    SetValueSlot(0, 99);
  }
  ReleaseCell(owner_);
  const CellId successor = ObjectCellForTest();
  // The test means something only when the id is reused, so it stops here otherwise.
  ASSERT_EQ(successor, owner_);
  Switch();
  EXPECT_FALSE(HasProperty(successor, kValueSlotsKey));
  CurrentObjectScope scope(successor);
  int32_t value = 0;
  EXPECT_FALSE(GetValueSlot(0, &value));
}

TEST_F(SlotLists, WindowCachesWriteTheSlotCachesBackFirst) {
  {
    CurrentObjectScope scope(owner_);
    SetValueSlot(0, 21);
  }
  FlushWindowCaches();
  // Read without a switch, so the value can have reached the property only through the flush.
  EXPECT_EQ(IdsInProperty(owner_, kValueSlotsKey), (std::vector<int32_t>{21}));
  EXPECT_FALSE(GetSlotListState().caches[static_cast<size_t>(SlotListKind::Values)].changed);
}

TEST_F(SlotLists, CallsNestAndRestoreTheCurrentObject) {
  EXPECT_EQ(CurrentSlotObject(), kNoCell);
  CellId saved = kNoCell;
  PushCurrentObject(owner_, &saved);
  EXPECT_EQ(CurrentSlotObject(), owner_);
  // The routine is a plain function pointer, so the lambda can capture nothing; it finds its
  // object through the current one.
  CallWithCurrentObject(other_, [] { SetValueSlot(0, 5); });
  EXPECT_EQ(CurrentSlotObject(), owner_);
  PopCurrentObject(saved);
  EXPECT_EQ(CurrentSlotObject(), kNoCell);
  CurrentObjectScope scope(other_);
  int32_t value = 0;
  ASSERT_TRUE(GetValueSlot(0, &value));
  // The nested store went to other_, although owner_ was current around the call.
  EXPECT_EQ(value, 5);
}

}  // namespace
}  // namespace korvel
