/*
 * Tests how the cell store hands out, counts and frees cells, and how values of different kinds
 * sit in a cell's three words. Cells are made through the constructors and released, and then
 * their kinds, reference counts and ids are read back. Exact ids can be expected because a new
 * space has cells 0 and 1 in use and gives out the rest in ascending order, while freed cells
 * return through a last-in, first-out list. Errors and half-built results go through shared state,
 * the pending error and the result slot, so the order of calls within a test matters.
 */
#include "store/cell_space.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "foundation/error_state.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/property_table.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using enum CellKind;

class CellSpace : public ObjectStoreTest {
 protected:
  static CellId Integer(int32_t value) { return IntegerCellForTest(value); }
  // A kind-19 list that takes one reference to each of the ids.
  static CellId List(const std::vector<CellId>& ids) {
    BlockId block = kNoBlock;
    CellId list = kNoCell;
    EXPECT_TRUE(NewEmptyListCell(static_cast<int32_t>(ids.size()), &block, &list));
    // The ids are written without a RetainCell, so the reference the caller held passes to the
    // list. A test that goes on using an element after releasing the list must retain it first.
    for (size_t i = 0; i < ids.size(); ++i) {
      EXPECT_TRUE(WriteBlockLong(block, static_cast<int32_t>(i), ids[i]));
    }
    return list;
  }
  static const CellSpaceState& S() { return GetCellSpaceState(); }
};

TEST_F(CellSpace, ANewSpaceHoldsTheErrorCellAndTheSingleCaseRelation) {
  EXPECT_EQ(ErrorCell(), 0);
  EXPECT_EQ(SingleCaseRelation(), 1);
  EXPECT_EQ(GetCellKind(0), KindError);
  EXPECT_EQ(GetCellKind(1), KindRelation);
  EXPECT_EQ(GetCellRefCount(0), 1);
  EXPECT_EQ(GetCellRefCount(1), 1);
  EXPECT_EQ(RelationCaseCount(1), 1);
  EXPECT_EQ(GetCellFcar(1), -1);
  EXPECT_EQ(GetCellThird(1), 0);
  // Growth from an empty space gives 0 / 4 + 20 = 20 cells. Two are taken at once, so ids 2 to 19
  // are free at the start of a test.
  EXPECT_EQ(S().cellCount, 20);
  EXPECT_EQ(GetResultSlot(), kNoCell);
}

TEST_F(CellSpace, ASpaceThatCannotBeMadeIsFreed) {
  FreeCellSpace();
  FailAllocationsAfter(1);  // the empty handle is made, its first growth fails
  EXPECT_FALSE(NewCellSpace());
  ClearAllocationFailures();
  EXPECT_EQ(S().cellspace, kNoMemHandle);
  EXPECT_EQ(S().cellCount, 0);
}

// Growth by count / 4 + 20 (integer division): 0, 20, 45, 76.
TEST_F(CellSpace, NewCellsAreHandedOutInAscendingOrderAfterGrowth) {
  for (CellId expected = 2; expected < 20; ++expected) EXPECT_EQ(Integer(0), expected);
  EXPECT_EQ(S().cellCount, 20);
  // Ids 0 to 19 are all in use here, so this allocation has to grow the space first and then gets
  // the lowest of the new cells.
  EXPECT_EQ(Integer(0), 20);
  EXPECT_EQ(S().cellCount, 45);  // 20 + 20 / 4 + 20
  for (CellId expected = 21; expected < 45; ++expected) EXPECT_EQ(Integer(0), expected);
  EXPECT_EQ(Integer(0), 45);
  EXPECT_EQ(S().cellCount, 76);  // 45 + 11 + 20
}

TEST_F(CellSpace, FreedCellsAreReusedLastFreedFirst) {
  for (int i = 2; i < 9; ++i) Integer(i);
  ReleaseCell(5);
  ReleaseCell(7);
  EXPECT_EQ(GetCellKind(5), KindFree);
  // The free list now runs 7, 5, 9 and upward: a release puts its cell at the head, in front of
  // the cells that were never used.
  EXPECT_EQ(Integer(0), 7);
  EXPECT_EQ(Integer(0), 5);
  EXPECT_EQ(Integer(0), 9);
}

TEST_F(CellSpace, CheckCellRefusesIdsOutsideTheSpaceAndFreeCells) {
  struct Case {
    CellId id;
    ErrorCode code;
  };
  const CellId freed = Integer(1);
  ReleaseCell(freed);
  // With 20 cells, id 20 is the first one past the end. The freed cell's id is within range, so it
  // has to be told apart by its own error code.
  for (const Case& c : {Case{-1, kBadIdError}, Case{20, kBadIdError}, Case{INT32_MAX, kBadIdError},
                        Case{freed, kFreeCellError}}) {
    ClearError();
    EXPECT_FALSE(CheckCell(c.id)) << c.id;
    EXPECT_EQ(GetErrorState().errorCode, c.code) << c.id;
  }
  ClearError();
  EXPECT_TRUE(CheckCell(0));
  EXPECT_FALSE(ErrorPending());
}

TEST_F(CellSpace, ReleasingABadIdPostsAndChangesNothing) {
  const CellId cell = Integer(3);
  // The cell is 2, so this names 3, which is within the space but still free. The neighbour's
  // count and kind must not change when the release is refused.
  ReleaseCell(cell + 1);
  EXPECT_EQ(GetErrorState().errorCode, kFreeCellError);
  EXPECT_EQ(GetCellRefCount(cell), 1);
  EXPECT_EQ(GetCellKind(cell), KindInteger);
}

TEST_F(CellSpace, RetainAndReleaseCountReferences) {
  const CellId cell = Integer(3);
  RetainCell(cell);
  // RetainCellId adds a reference just as RetainCell does and hands the id back, so the count is 1
  // + 1 + 1 = 3.
  EXPECT_EQ(RetainCellId(cell), cell);
  EXPECT_EQ(GetCellRefCount(cell), 3);
  ReleaseCell(cell);
  ReleaseCell(cell);
  EXPECT_EQ(GetCellRefCount(cell), 1);
  ReleaseCell(cell);
  EXPECT_EQ(GetCellKind(cell), KindFree);
  // The IfAny forms take -1 as "no cell" and post nothing, unlike CheckCell, which posts an error
  // for that id.
  RetainCellIfAny(-1);
  ReleaseCellIfAny(-1);
  EXPECT_FALSE(ErrorPending());
}

// A shared cell with more than 65535 owners must not wrap to a small count and be freed
// while it is still in use: the count stays at 65535 and releases never free it.
TEST_F(CellSpace, AReferenceCountThatReachesItsLimitStaysThereAndIsNeverFreed) {
  // The count starts at 1. A 16-bit count that wrapped would end at 70001 - 65536 = 4465, and the
  // 80000 releases below would then free the shared cell.
  for (int i = 0; i < 70000; ++i) RetainCell(ErrorCell());
  EXPECT_EQ(GetCellRefCount(ErrorCell()), kSaturatedRefCount);
  for (int i = 0; i < 80000; ++i) ReleaseCell(ErrorCell());
  EXPECT_EQ(GetCellRefCount(ErrorCell()), kSaturatedRefCount);
  EXPECT_EQ(GetCellKind(ErrorCell()), KindError);
  EXPECT_FALSE(ErrorPending());
}

TEST_F(CellSpace, ReleasingAListReleasesEachElementOnceAndSkipsEmptySlots) {
  const CellId shared = Integer(1);
  RetainCell(shared);  // the list's reference
  const CellId own = Integer(2);
  const CellId list = List({shared, -1, own});
  // The block id is read before the release, because the list cell is free afterwards and its
  // words can no longer be relied on.
  const BlockId block = GetCellFcdr(list);
  ReleaseCell(list);
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(GetCellKind(list), KindFree);
  EXPECT_EQ(GetCellKind(own), KindFree);
  // The list gave up one of the two references, so the test's own remains. The other element had
  // only the list's reference and was freed with it.
  EXPECT_EQ(GetCellRefCount(shared), 1);
  EXPECT_FALSE(CheckBlockId(block));
}

// Cells are freed children first, as a recursive release frees them, so the free list
// gives them back in the same order.
TEST_F(CellSpace, ANestedReleaseFreesOwnedCellsBeforeTheirOwner) {
  const CellId a = Integer(1);
  const CellId b = Integer(2);
  const CellId inner = List({a, b});
  const CellId c = Integer(3);
  const CellId outer = List({inner, c});
  ReleaseCell(outer);
  // Freed in the order a, b, inner, c, outer: reused in reverse.
  for (CellId expected : {outer, c, inner, b, a}) EXPECT_EQ(Integer(0), expected);
}

TEST_F(CellSpace, ADeeplyNestedListIsReleasedWithoutDeepRecursion) {
  CellId list = Integer(0);
  // Each new list takes over the only reference to the one before, so releasing the outermost must
  // free the whole nest. One recursive call per level would need 200000 stack frames.
  for (int depth = 0; depth < 200000; ++depth) list = List({list});
  const int32_t live = static_cast<int32_t>(LiveCells().size());
  // The two shared cells, the innermost integer and 200000 lists.
  EXPECT_EQ(live, 2 + 200001);
  ReleaseCell(list);
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(LiveCells(), (std::vector<CellId>{0, 1}));
}

// A damaged list that holds itself: its release must not free it twice.
TEST_F(CellSpace, AListThatHoldsItselfIsFreedOnce) {
  BlockId block = kNoBlock;
  CellId list = kNoCell;
  ASSERT_TRUE(NewEmptyListCell(2, &block, &list));
  // The list's own id goes in without a retain, so its count stays 1 although two references
  // exist. The first release brings it to 0, and the walk over the elements then meets the same
  // cell again.
  ASSERT_TRUE(WriteBlockLong(block, 0, list));
  const CellId next = Integer(9);
  ReleaseCell(list);
  EXPECT_EQ(GetCellKind(list), KindFree);
  EXPECT_EQ(GetCellKind(next), KindInteger);
  // A cell freed twice would stand on the free list twice, and both of these calls would return
  // its id.
  EXPECT_EQ(Integer(0), list);
  EXPECT_NE(Integer(0), list);
}

// A free cell whose link names a live cell: the allocation is refused instead of handing
// out the live cell a second time.
TEST_F(CellSpace, ADamagedFreeListNeverHandsOutALiveCell) {
  const CellId live = Integer(5);
  const CellId freed = Integer(6);
  ReleaseCell(freed);
  // A free cell keeps the id of the next free cell in fcar, so this makes the live cell the second
  // entry of the free list.
  SetCellFcar(freed, live);
  EXPECT_EQ(Integer(0), freed);
  CellId next = kNoCell;
  EXPECT_FALSE(NewIntegerCell(7, &next));
  EXPECT_EQ(GetErrorState().errorCode, kBadIdError);
  EXPECT_EQ(GetCellKind(live), KindInteger);
  EXPECT_EQ(GetCellFcar(live), 5);
  ClearError();
  EXPECT_TRUE(NewIntegerCell(7, &next));  // the space grows past the dropped list
  // The rest of the old list, ids 4 to 19, was given up along with the bad link, so the new cell
  // comes from the growth, which starts at id 20.
  EXPECT_GE(next, 20);
}

TEST_F(CellSpace, TheResultSlotProtocolLetsConstructorsNest) {
  // 17 plays the unfinished result of an enclosing constructor. The scope sets it aside and
  // empties the slot, and Finish hands over the new cell and puts 17 back.
  SetResultSlot(17);
  ResultSlotScope outer;
  EXPECT_EQ(GetResultSlot(), kNoCell);
  CellId first = kNoCell;
  CellId second = kNoCell;
  ASSERT_TRUE(NewIntegerCell(1, &first));
  EXPECT_EQ(GetResultSlot(), kNoCell);
  ASSERT_TRUE(NewIntegerCell(2, &second));
  EXPECT_NE(first, second);
  CellId pair = kNoCell;
  ASSERT_TRUE(NewRefValCell(first, second, &pair));
  EXPECT_EQ(GetResultSlot(), kNoCell);
  SetResultSlot(pair);
  CellId built = kNoCell;
  EXPECT_TRUE(outer.Finish(&built));
  EXPECT_EQ(built, pair);
  EXPECT_EQ(GetResultSlot(), 17);
  // One reference belongs to the test and one to the pair: NewRefValCell retains its cells, while
  // the List helper takes over the caller's references.
  EXPECT_EQ(GetCellRefCount(first), 2);
}

TEST_F(CellSpace, AFailedConstructorLeavesTheResultSlotAsItWas) {
  while (S().freeHead != kNoCell) Integer(0);
  SetResultSlot(5);
  // No free cell is left, so the constructor must grow the space, and that allocation is the one
  // that fails.
  FailNextAllocations(1);
  // 99 is a marker that shows the output is left unwritten on failure.
  CellId cell = 99;
  EXPECT_FALSE(NewIntegerCell(1, &cell));
  EXPECT_EQ(cell, 99);
  EXPECT_EQ(GetResultSlot(), 5);
  EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory);
}

TEST_F(CellSpace, TakingTheResultCellClearsTheSlot) {
  const CellId cell = Integer(4);
  SetResultSlot(cell);
  CellId taken = kNoCell;
  TakeResultCell(&taken);
  EXPECT_EQ(taken, cell);
  EXPECT_EQ(GetResultSlot(), kNoCell);
  // The slot was emptied by the take above, so the checked form has nothing to hand over and
  // reports false.
  EXPECT_FALSE(TakeResultCellChecked(&taken));

  SetResultSlot(cell);
  EXPECT_TRUE(TakeResultCellChecked(&taken));
  EXPECT_EQ(GetCellKind(cell), KindInteger);

  // While an error is pending the taken cell is released.
  SetResultSlot(cell);
  PostError(kUserCancelled);
  EXPECT_FALSE(TakeResultCellChecked(&taken));
  EXPECT_EQ(GetResultSlot(), kNoCell);
  // Taking a cell moves its id without adding a reference, so the cell still has the single one it
  // was made with and one release frees it.
  EXPECT_EQ(GetCellKind(cell), KindFree);
}

TEST_F(CellSpace, FinishResultCellTellsWhetherACellWasBuilt) {
  CellId out = 42;
  SetResultSlot(kNoCell);
  EXPECT_FALSE(FinishResultCell(3, &out));
  EXPECT_EQ(out, 42);
  // The saved id goes back into the slot whether or not a cell was built, whereas the output is
  // written only when there was one.
  EXPECT_EQ(GetResultSlot(), 3);
  SetResultSlot(8);
  EXPECT_TRUE(FinishResultCell(kNoCell, &out));
  EXPECT_EQ(out, 8);
  EXPECT_EQ(GetResultSlot(), kNoCell);
}

TEST_F(CellSpace, NumbersAndFloatPairsLiveInTheWords) {
  // The magnitude is far below the float range, so a value that passed through a float on its way
  // would come back as zero.
  const double value = -1234.5678e-200;
  CellId number = kNoCell;
  ASSERT_TRUE(NewNumberCell(&value, &number));
  EXPECT_EQ(GetCellNumber(number), value);
  // The low word in fcar, the high word in fcdr.
  EXPECT_EQ(static_cast<uint32_t>(GetCellFcdr(number)),
            static_cast<uint32_t>(std::bit_cast<uint64_t>(value) >> 32));

  struct Case {
    double in;
    double out;
  };
  const Case cases[] = {
      {0.5, 0.5},
      {0.1, static_cast<double>(0.1f)},
      {1e300, INFINITY},  // beyond the float range: the IEEE rounding
      {-1e300, -INFINITY},
  };
  for (const Case& c : cases) {
    CellId pair = kNoCell;
    ASSERT_TRUE(NewFloatPairCell(&c.in, &c.in, &pair));
    EXPECT_EQ(GetFloatPairFirst(pair), c.out) << c.in;
    EXPECT_EQ(GetFloatPairSecond(pair), c.out) << c.in;
  }
}

TEST_F(CellSpace, CodesAndSubtypesAreTheLowHalvesOfTheirWords) {
  const CellId cell = Integer(0);
  // The high half is filled first to show that writing a code replaces only the low 16 bits:
  // 0xABCD0000 becomes 0xABCD1234.
  SetCellFcdr(cell, static_cast<int32_t>(0xABCD0000u));
  SetCellCode(cell, 0x1234);
  EXPECT_EQ(static_cast<uint32_t>(GetCellFcdr(cell)), 0xABCD1234u);
  EXPECT_EQ(GetCellCode(cell), 0x1234);
  SetCellThird(cell, static_cast<int32_t>(0x0BB80000u));
  SetCellSubtype(cell, 7);
  EXPECT_EQ(GetCellSubtype(cell), 7);
  // The high half is 0x0BB8, which is 3000, and it survives the write of 7 to the low half.
  EXPECT_EQ(GetCellHighSubtype(cell), 3000);
}

TEST_F(CellSpace, ScalarBytesComeFromTheLowBytesOfFcar) {
  const CellId cell = Integer(static_cast<int32_t>(0x89ABCDEFu));
  int32_t bytes = 0;
  // The second argument chooses the width: 3 reads one byte, 4 two and 5 all four, while 6 is
  // refused. Narrow reads are not sign-extended, so 0xEF comes back as 239.
  EXPECT_TRUE(GetScalarBytes(cell, 3, &bytes));
  EXPECT_EQ(bytes, 0xEF);
  EXPECT_TRUE(GetScalarBytes(cell, 4, &bytes));
  EXPECT_EQ(bytes, 0xCDEF);
  EXPECT_TRUE(GetScalarBytes(cell, 5, &bytes));
  EXPECT_EQ(static_cast<uint32_t>(bytes), 0x89ABCDEFu);
  EXPECT_FALSE(GetScalarBytes(cell, 6, &bytes));
}

TEST_F(CellSpace, ScalarKindSizes) {
  struct Case {
    uint16_t kind;
    int32_t size;
  };
  // Pairs of kind number and size in bytes, where -1 is the answer for a kind without a scalar
  // size.
  const Case cases[] = {{1, 4},  {2, 2},  {3, 1},  {4, 1},  {6, 1},  {11, 8}, {21, 1}, {22, 2},
                        {23, 4}, {32, 8}, {37, 4}, {64, 1}, {7, -1}, {36, -1}, {0, -1}, {63, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(ScalarKindSize(static_cast<CellKind>(c.kind)), c.size) << c.kind;
  }
}

TEST_F(CellSpace, TheRuntimeAttributeHeadLivesInFcdrOrTheThirdWordByKind) {
  CellId object = kNoCell;
  ASSERT_TRUE(NewObjectCell(&object));
  SetRuntimeAttributeHead(object, 12);
  EXPECT_EQ(GetCellFcdr(object), 12);
  EXPECT_EQ(GetRuntimeAttributeHead(object), 12);
  CellId call = kNoCell;
  ASSERT_TRUE(NewFunctionCallCell(77, &call));
  // A function call keeps its code in the low half of fcdr, so its head has to go to the third
  // word. Stored in fcdr, it would overwrite the code 77 checked below.
  SetRuntimeAttributeHead(call, 5);
  EXPECT_EQ(GetCellThird(call), 5);
  EXPECT_EQ(GetCellCode(call), 77);
  const CellId relation = SingleCaseRelation();
  // A relation has no place for this head: the write is ignored, the read gives -1 and fcdr keeps
  // its 1.
  SetRuntimeAttributeHead(relation, 9);
  EXPECT_EQ(GetRuntimeAttributeHead(relation), -1);
  EXPECT_EQ(GetCellFcdr(relation), 1);
}

TEST_F(CellSpace, ValueLengthsAndElementKinds) {
  BlockId block = kNoBlock;
  CellId vector = kNoCell;
  ASSERT_TRUE(NewNumberVector(1, &block, &vector));
  int32_t count = 0;
  ASSERT_TRUE(GetValueLength(vector, &count));
  EXPECT_EQ(count, 1);
  // A vector with a single element counts as scalar, just as a plain integer does. The list of two
  // and the error cell do not.
  EXPECT_TRUE(IsScalarCell(vector));
  CellKind element = KindFree;
  bool single = false;
  GetElementKind(vector, &element, &single);
  EXPECT_EQ(element, KindNumber);
  EXPECT_TRUE(single);

  const CellId list = List({Integer(1), Integer(2)});
  ASSERT_TRUE(GetValueLength(list, &count));
  EXPECT_EQ(count, 2);
  EXPECT_FALSE(IsScalarCell(list));
  EXPECT_TRUE(IsScalarCell(Integer(3)));
  EXPECT_FALSE(IsScalarCell(ErrorCell()));
  EXPECT_FALSE(GetValueLength(-1, &count));
  EXPECT_FALSE(ErrorPending());
}

TEST_F(CellSpace, CaseMappingsFollowTheirChains) {
  CellId source = kNoCell;
  CellId target = kNoCell;
  BlockId indices = kNoBlock;
  const CellId mapping = CaseMappingForTest(5, 3, &source, &target, &indices);
  // The block holds one 4-byte index for each of the 5 source cases; the target's 3 cases do not
  // affect its size.
  EXPECT_EQ(BlockSize(indices), 5 * 4);
  EXPECT_EQ(GetCellRefCount(source), 1);
  CellId chain = kNoCell;
  ASSERT_TRUE(NewRelationCell(2, &chain));  // becomes the chain's second cell
  // The chain cell is written by hand over an integer cell: fcar leads to the mapping, fcdr to the
  // relation that ends the chain, and the count of 1 matches the cell it replaces.
  const Cell link{static_cast<uint16_t>(KindMappingChain), 1, mapping, chain, -1};
  CellId chained = kNoCell;
  ASSERT_TRUE(NewIntegerCell(0, &chained));
  WriteCellRecord(chained, link);

  CellId found = kNoCell;
  GetMappingCell(chained, &found);
  EXPECT_EQ(found, mapping);
  BlockId block = kNoBlock;
  CaseMappingBlock(chained, &block);
  EXPECT_EQ(block, indices);
  GetCaseIndexBlock(chained, &block);
  EXPECT_EQ(block, indices);
  MappingSourceRelation(chained, &found);
  EXPECT_EQ(found, source);
  int32_t count = 0;
  MappingSourceCaseCount(chained, &count);
  EXPECT_EQ(count, 5);
  MappingTargetCaseCount(mapping, &count);
  EXPECT_EQ(count, 3);
  // The target comes from the chain's second cell, not from the mapping inside it, whereas the
  // source and the index block are found by following fcar.
  GetMappingTarget(chained, &found);
  EXPECT_EQ(found, chain);

  // A chain that loops ends without an answer.
  SetCellFcar(chained, chained);
  // The cell's fcar now names the cell itself, so an unbounded walk would never end. The variable
  // still held the earlier block, so kNoBlock shows that the output is written even without an
  // answer.
  CaseMappingBlock(chained, &block);
  EXPECT_EQ(block, kNoBlock);
}

TEST_F(CellSpace, ReleasingACaseMappingFreesItsBlockAndReleasesBothRelations) {
  CellId source = kNoCell;
  CellId target = kNoCell;
  BlockId indices = kNoBlock;
  const CellId mapping = CaseMappingForTest(4, 2, &source, &target, &indices);
  EXPECT_EQ(GetCellKind(source), KindRelation);
  ReleaseCell(mapping);
  // The mapping held the only reference to both relations, so just the error cell and the
  // single-case relation are left.
  EXPECT_EQ(LiveCells(), (std::vector<CellId>{0, 1}));
  EXPECT_FALSE(CheckBlockId(indices));
  ClearError();
}

}  // namespace
}  // namespace korvel
