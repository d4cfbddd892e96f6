/*
 * These tests check that a copy equals its original in value yet shares no block with it, and that
 * cells held by both are counted once for each holder. They compare block ids, contents and
 * reference counts, then release one side and look at the other. The last two tests fill the cell
 * space and let allocation fail at successive steps, so that each undo path in the copy is run.
 * LiveCells and the handle count serve as the measure of leaks.
 */
#include "store/cell_copy.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "foundation/error_state.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/cell_readers.h"
#include "store/text_vectors.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using enum CellKind;

class CellCopy : public ObjectStoreTest {
 protected:
  static CellId Integer(int32_t value) { return IntegerCellForTest(value); }
  // No cell is left free, so a copy must grow the space.
  static void FillCellSpace() {
    while (GetCellSpaceState().freeHead != kNoCell) Integer(0);
  }
  // Allocation fails at each step in turn until the copy succeeds; after each failure the
  // check runs.
  template <typename Check>
  static void CopyUnderFailingAllocations(CellId cell, Check check) {
    bool copied = false;
    // Each round lets one more allocation through than the round before. The limit of 20 keeps a
    // copy that never succeeds from looping for good; the final expectation then fails.
    for (int32_t allowed = 0; allowed < 20 && !copied; ++allowed) {
      ClearError();
      FailAllocationsAfter(allowed);
      CellId copy = kNoCell;
      copied = CopyCell(cell, &copy);
      // Failures are switched off before the check, so its own reads run under normal conditions.
      ClearAllocationFailures();
      if (copied) break;
      EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory) << allowed;
      // The error must be gone before the check runs, since the typed readers refuse to answer
      // while one is pending.
      ClearError();
      check(allowed);
    }
    EXPECT_TRUE(copied);
  }
  static BlockId Bytes(std::vector<uint8_t> bytes) {
    BlockId block = kNoBlock;
    EXPECT_TRUE(NewBlockFromBytes(bytes, static_cast<int32_t>(bytes.size()), &block));
    return block;
  }
  static std::vector<uint8_t> Contents(BlockId block) {
    std::vector<uint8_t> bytes(static_cast<size_t>(BlockSize(block)));
    EXPECT_TRUE(ReadBlockBytes(bytes, block, 0, static_cast<int32_t>(bytes.size())));
    return bytes;
  }
};

TEST_F(CellCopy, ScalarsAreCopiedWordForWord) {
  const double value = 6.25;
  CellId number = kNoCell;
  ASSERT_TRUE(NewNumberCell(&value, &number));
  // A number uses both fcar and fcdr for its eight bytes and an integer just fcar, so the pair
  // covers one-word and two-word values.
  for (CellId original : {number, Integer(-9)}) {
    CellId copy = kNoCell;
    ASSERT_TRUE(CopyCell(original, &copy));
    EXPECT_NE(copy, original);
    Cell a = ReadCellRecord(original);
    Cell b = ReadCellRecord(copy);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.fcar, b.fcar);
    EXPECT_EQ(a.fcdr, b.fcdr);
    EXPECT_EQ(b.refCount, 1);
  }
}

TEST_F(CellCopy, ACopyHasBlocksOfItsOwn) {
  CellId string = kNoCell;
  ASSERT_TRUE(NewStringCell(Bytes({'a', 'b', 'c'}), &string));
  CellId vector = kNoCell;
  // The eight bytes are the longs 1 and 2 with the low byte first, hence the count of 2.
  ASSERT_TRUE(NewLongVectorCell(Bytes({1, 0, 0, 0, 2, 0, 0, 0}), 2, &vector));
  for (CellId original : {string, vector}) {
    CellId copy = kNoCell;
    ASSERT_TRUE(CopyCell(original, &copy));
    // A string names its block in fcar and a typed vector in fcdr, where fcar is the element
    // count.
    const bool inFcar = GetCellKind(original) == KindString;
    const BlockId from = inFcar ? GetCellFcar(original) : GetCellFcdr(original);
    const BlockId to = inFcar ? GetCellFcar(copy) : GetCellFcdr(copy);
    EXPECT_NE(from, to);
    EXPECT_EQ(Contents(from), Contents(to));
    ReleaseCell(copy);
    EXPECT_EQ(BlockSize(from), static_cast<int32_t>(Contents(from).size()));
  }
}

TEST_F(CellCopy, ACopiedTextVectorHasBothBlocksOfItsOwn) {
  TextVector vector;
  ASSERT_TRUE(NewTextVector(0, &vector));
  // The empty middle item adds no characters but still needs an end offset, so item 2 is found
  // correctly only if the offsets were copied as well.
  for (const char* item : {"ab", "", "cde"}) {
    CountedString text;
    CountedFromBytes(std::span(reinterpret_cast<const uint8_t*>(item), std::strlen(item)), &text);
    ASSERT_TRUE(AppendTextVectorItem(&vector, text));
  }
  CellId cell = kNoCell;
  ASSERT_TRUE(NewTextVectorCell(vector, &cell));
  CellId copy = kNoCell;
  ASSERT_TRUE(CopyCell(cell, &copy));
  TextVector copied;
  ASSERT_TRUE(GetTextVectorOfCell(copy, &copied));
  EXPECT_NE(copied.characters, vector.characters);
  EXPECT_NE(copied.endOffsets, vector.endOffsets);
  EXPECT_EQ(copied.count, 3);
  CountedString item;
  ASSERT_TRUE(GetTextVectorItem(copied, 2, &item));
  EXPECT_EQ(CountedLength(item), 3);
  // Both blocks of the original go with its last reference; the copy must still be readable
  // afterwards.
  ReleaseCell(cell);
  EXPECT_EQ(BlockSize(vector.characters), 0);
  EXPECT_EQ(BlockSize(vector.endOffsets), 0);
  ClearError();
  ASSERT_TRUE(GetTextVectorItem(copied, 0, &item));
  EXPECT_EQ(CountedLength(item), 2);
  ReleaseCell(copy);
  // Cells 0 and 1 are the error cell and the single-case relation, made with the space itself.
  // Anything more in the list would be a leak.
  EXPECT_EQ(LiveCells(), (std::vector<CellId>{0, 1}));
}

TEST_F(CellCopy, ACopiedListHoldsItsOwnReferenceToEachElement) {
  const CellId a = Integer(1);
  BlockId block = kNoBlock;
  CellId list = kNoCell;
  ASSERT_TRUE(NewEmptyListCell(2, &block, &list));
  // The slot takes over the test's own reference to a. Slot 1 keeps -1, which the duplication
  // skips when it retains the elements.
  ASSERT_TRUE(WriteBlockLong(block, 0, a));
  CellId copy = kNoCell;
  ASSERT_TRUE(CopyCell(list, &copy));
  EXPECT_NE(GetCellFcdr(copy), block);
  EXPECT_EQ(GetCellFcar(copy), 2);
  // One reference belongs to the original list and one to the copied block.
  EXPECT_EQ(GetCellRefCount(a), 2);
  ReleaseCell(list);
  ReleaseCell(copy);
  EXPECT_EQ(LiveCells(), (std::vector<CellId>{0, 1}));
}

TEST_F(CellCopy, PairsAndMappingsShareTheCellsTheyHold) {
  const CellId a = Integer(1);
  const CellId b = Integer(2);
  CellId pair = kNoCell;
  ASSERT_TRUE(NewRefValCell(a, b, &pair));
  CellId copy = kNoCell;
  ASSERT_TRUE(CopyCell(pair, &copy));
  // The three holders are the test itself, the first pair and its copy.
  EXPECT_EQ(GetCellRefCount(a), 3);
  EXPECT_EQ(GetCellRefCount(b), 3);

  CellId source = kNoCell;
  CellId target = kNoCell;
  BlockId indices = kNoBlock;
  const CellId mapping = CaseMappingForTest(3, 2, &source, &target, &indices);
  ASSERT_TRUE(CopyCell(mapping, &copy));
  // A mapping mixes both treatments: its index block is duplicated, while its source and target
  // relations are shared and gain one reference each.
  EXPECT_NE(GetCellFcar(copy), indices);
  EXPECT_EQ(GetCellRefCount(target), 2);
  EXPECT_EQ(GetCellRefCount(source), 2);
}

TEST_F(CellCopy, KindsThatCannotBeCopiedMakeNothing) {
  const double x = 1;
  CellId pair = kNoCell;
  CellId object = kNoCell;
  CellId call = kNoCell;
  CellId reference = kNoCell;
  ASSERT_TRUE(NewFloatPairCell(&x, &x, &pair));
  ASSERT_TRUE(NewObjectCell(&object));
  ASSERT_TRUE(NewFunctionCallCell(1, &call));
  ASSERT_TRUE(NewRefObjCell(object, &reference));
  CellId word = kNoCell;
  ASSERT_TRUE(NewIntegerCell(0, &word));
  // An integer cell is relabelled to get a kind that the copy rules do not list.
  SetCellKind(word, KindShortScalar);
  const size_t before = LiveCells().size();
  for (CellId cell : {pair, object, call, reference, ErrorCell(), SingleCaseRelation(), word}) {
    // The value 77 shows that a refused copy leaves the caller's variable untouched.
    CellId copy = 77;
    EXPECT_FALSE(CopyCell(cell, &copy)) << cell;
    EXPECT_EQ(copy, 77);
  }
  EXPECT_EQ(LiveCells().size(), before);
  // Refusing a live cell because of its kind is an ordinary answer and posts no error.
  EXPECT_FALSE(ErrorPending());
}

// Every failed copy leaves no cell, no handle and no extra reference behind.
TEST_F(CellCopy, AFailedCopyGivesBackWhatItMade) {
  const CellId a = Integer(1);
  BlockId block = kNoBlock;
  CellId list = kNoCell;
  ASSERT_TRUE(NewEmptyListCell(1, &block, &list));
  ASSERT_TRUE(WriteBlockLong(block, 0, a));  // the list takes the test's reference
  // With no free cell left, the copy has to grow the space after duplicating the block. That adds
  // a late failure point at which the block must be given back.
  FillCellSpace();
  const size_t cells = LiveCells().size();
  const int32_t handles = LiveMemHandleCount();
  CopyUnderFailingAllocations(list, [&](int32_t allowed) {
    EXPECT_EQ(LiveCells().size(), cells) << allowed;
    EXPECT_EQ(LiveMemHandleCount(), handles) << allowed;
    // Duplicating the id block retains a, so a failure after that step must bring its count from 2
    // back to 1.
    EXPECT_EQ(GetCellRefCount(a), 1) << allowed;
  });
  EXPECT_EQ(GetCellRefCount(a), 2);
}

TEST_F(CellCopy, AFailedTextVectorCopyLeavesTheOriginal) {
  CountedString text;
  CountedFromBytes(std::array<uint8_t, 3>{'x', 'y', 'z'}, &text);
  CellId cell = kNoCell;
  ASSERT_TRUE(NewTextCellFromPString(text, &cell));
  FillCellSpace();
  const int32_t handles = LiveMemHandleCount();
  CopyUnderFailingAllocations(cell, [&](int32_t allowed) {
    EXPECT_EQ(LiveMemHandleCount(), handles) << allowed;
    CountedString item;
    // Reading the item through the original cell shows that the undo freed the new blocks and not
    // the ones they were copied from.
    ASSERT_TRUE(GetTextCellItem(cell, 0, &item)) << allowed;
    EXPECT_EQ(CompareCountedStrings(item, text), 0) << allowed;
  });
}

}  // namespace
}  // namespace korvel
