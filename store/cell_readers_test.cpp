/*
 * These tests cover the typed readers: which cells they accept, how they behave while an error is
 * pending, and how locks affect reference counts. Cells are made with the constructors and read
 * back, with the plain accessors as the reference for what the words hold. Counts are checked
 * before and after each lock, since a lock must be neutral once it is undone or has failed.
 */
#include "store/cell_readers.h"

#include <gtest/gtest.h>

#include <array>

#include "foundation/error_state.h"
#include "store/block_content.h"
#include "store/cell_constructors.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

class CellReaders : public ObjectStoreTest {
 protected:
  static CellId Vector(ElementType type, int32_t count) {
    BlockId block = kNoBlock;
    CellId cell = kNoCell;
    EXPECT_TRUE(NewTypedVector(type, count, &block, &cell));
    return cell;
  }
};

TEST_F(CellReaders, AReaderTakesOnlyItsKindAndElementType) {
  const CellId booleans = Vector(ElementType::Boolean, 3);
  BlockId block = kNoBlock;
  EXPECT_FALSE(GetNumberVectorBlock(booleans, &block));
  EXPECT_FALSE(GetLongVectorBlock(booleans, &block));
  EXPECT_TRUE(GetBooleanVectorBlock(booleans, &block));
  EXPECT_EQ(block, GetCellFcdr(booleans));
  ElementType type = ElementType::Double;
  EXPECT_TRUE(GetVectorCellBlock(booleans, &type, &block));
  EXPECT_EQ(type, ElementType::Boolean);
  int32_t count = 0;
  EXPECT_FALSE(GetListCell(booleans, &block, &count));
  // A word vector is stored with element type Short, and its reader returns the element count
  // along with the block.
  EXPECT_TRUE(GetWordVectorCell(Vector(ElementType::Short, 4), &block, &count));
  EXPECT_EQ(count, 4);
  // A negative id means no cell and is refused without an error, whereas 9999 lies outside the
  // space and posts kBadIdError.
  EXPECT_FALSE(GetNumberVectorBlock(-1, &block));
  EXPECT_FALSE(ErrorPending());
  EXPECT_FALSE(GetNumberVectorBlock(9999, &block));
  EXPECT_EQ(GetErrorState().errorCode, kBadIdError);
}

TEST_F(CellReaders, EveryReaderFailsWhileAnErrorIsPending) {
  const CellId numbers = Vector(ElementType::Double, 2);
  BlockId block = kNoBlock;
  CellId list = kNoCell;
  ASSERT_TRUE(NewEmptyListCell(2, &block, &list));
  // Any pending error will do; the cells themselves are valid, so the refusals below come from the
  // error alone.
  PostError(kUserCancelled);
  int32_t count = 0;
  CellId element = kNoCell;
  ElementType type = ElementType::Double;
  MemHandle handle = kNoMemHandle;
  CellLockRecord lock;
  EXPECT_FALSE(GetListCell(list, &block, &count));
  EXPECT_FALSE(GetListCellCount(list, &count));
  EXPECT_FALSE(GetListCellElement(list, 0, &element));
  EXPECT_FALSE(GetVectorCellBlock(numbers, &type, &block));
  EXPECT_FALSE(GetNumberVectorBlock(numbers, &block));
  EXPECT_FALSE(LockNumberVectorCell(numbers, &handle, &lock));
  EXPECT_FALSE(LockListCell(list, &handle, &count, &lock));
  // The lock calls are turned away before they retain anything, so both counts stay at 1.
  EXPECT_EQ(GetCellRefCount(numbers), 1);
  EXPECT_EQ(GetCellRefCount(list), 1);
}

TEST_F(CellReaders, ListElementsAreReadFromTheBlock) {
  BlockId block = kNoBlock;
  CellId list = kNoCell;
  ASSERT_TRUE(NewEmptyListCell(3, &block, &list));
  ASSERT_TRUE(WriteBlockLong(block, 1, ErrorCell()));
  // The list will release each id in its block, so the stored id needs a reference of its own.
  RetainCell(ErrorCell());
  // The start value 5 shows that the empty slot's -1 was really written to the variable.
  CellId element = 5;
  ASSERT_TRUE(GetListCellElement(list, 0, &element));
  EXPECT_EQ(element, kNoCell);
  ASSERT_TRUE(GetListCellElement(list, 1, &element));
  EXPECT_EQ(element, ErrorCell());
  // Three slots take the indices 0 to 2, so 3 is the first one past the end.
  EXPECT_FALSE(GetListCellElement(list, 3, &element));
  EXPECT_EQ(GetErrorState().errorCode, kBadIdError);
}

// A lock keeps a reference to its cell and the unlock gives it back, for every form.
TEST_F(CellReaders, ALockAndItsUnlockLeaveTheCountAsItWas) {
  struct Case {
    ElementType type;
    bool (*lock)(CellId, MemHandle*, CellLockRecord*);
  };
  const Case cases[] = {
      {ElementType::Double, LockNumberVectorCell},
      {ElementType::Boolean, LockBooleanVectorCell},
      {ElementType::Long, LockLongVectorCell},
  };
  for (const Case& c : cases) {
    const CellId vector = Vector(c.type, 5);
    MemHandle handle = kNoMemHandle;
    CellLockRecord lock;
    ASSERT_TRUE(c.lock(vector, &handle, &lock));
    // Five elements give 40 bytes for doubles, 5 for booleans and 20 for longs, so the handle
    // covers the whole block.
    EXPECT_EQ(MemHandleSize(handle), 5 * ElementTypeSize(c.type));
    EXPECT_EQ(GetCellRefCount(vector), 2);
    // The caller's own release while locked does not free the vector under the lock.
    ReleaseCell(vector);
    EXPECT_TRUE(IsLiveCell(vector));
    // The lock holds the last reference by now, so unlocking frees the vector.
    UnlockVectorCell(&lock);
    EXPECT_FALSE(IsLiveCell(vector)) << static_cast<int>(c.type);
  }
  BlockId block = kNoBlock;
  CellId list = kNoCell;
  ASSERT_TRUE(NewEmptyListCell(4, &block, &list));
  MemHandle handle = kNoMemHandle;
  CellLockRecord lock;
  int32_t count = 0;
  ASSERT_TRUE(LockListCell(list, &handle, &count, &lock));
  EXPECT_EQ(count, 4);
  EXPECT_EQ(GetCellRefCount(list), 2);
  UnlockVectorCell(&lock);
  EXPECT_EQ(GetCellRefCount(list), 1);
  EXPECT_FALSE(ErrorPending());
}

TEST_F(CellReaders, TextCellsGiveTheirVectorAndItems) {
  CountedString text;
  CountedFromBytes(std::array<uint8_t, 4>{'W', 'o', 'o', 'd'}, &text);
  CellId cell = kNoCell;
  ASSERT_TRUE(NewTextCellFromPString(text, &cell));
  // A text vector counts as a scalar when it holds exactly one item.
  EXPECT_TRUE(IsScalarCell(cell));
  CountedString item;
  ASSERT_TRUE(GetTextCellItem(cell, 0, &item));
  EXPECT_EQ(CompareCountedStrings(item, text), 0);
  // Index 1 is past the single item. The call succeeds and gives an empty string, unlike a list
  // index past the end, which fails.
  ASSERT_TRUE(GetTextCellItem(cell, 1, &item));
  EXPECT_EQ(CountedLength(item), 0);
  // Only the vector itself is given while an error is pending.
  PostError(kUserCancelled);
  EXPECT_FALSE(GetTextCellItem(cell, 0, &item));
  TextVector vector;
  ASSERT_TRUE(GetTextVectorOfCell(cell, &vector));
  EXPECT_EQ(vector.count, 1);
  EXPECT_EQ(vector.characters, GetCellFcar(cell));
  // The error cell is live but of another kind, so even the reader that ignores pending errors
  // refuses it.
  EXPECT_FALSE(GetTextVectorOfCell(ErrorCell(), &vector));
}

TEST_F(CellReaders, AFailedLockGivesTheReferenceBack) {
  CellId vector = kNoCell;
  ASSERT_TRUE(NewNumberVectorCell(4000, 3, &vector));  // a block id that names nothing
  MemHandle handle = kNoMemHandle;
  CellLockRecord lock;
  // By the time the lock fails the cell has been retained, so the count of 1 below shows that the
  // extra reference was returned.
  EXPECT_FALSE(LockNumberVectorCell(vector, &handle, &lock));
  EXPECT_EQ(GetErrorState().errorCode, kBadIdError);
  EXPECT_EQ(GetCellRefCount(vector), 1);
  // The record is filled in after a successful lock and therefore still names no cell.
  EXPECT_EQ(lock.cell, kNoCell);
}

}  // namespace
}  // namespace korvel
