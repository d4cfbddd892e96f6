/*
 * Builds records in a test object store, walks them and checks what each operation did to the
 * cells and blocks they name. A table of id offsets drives the tests of the stock layouts: a
 * record gets fresh ids at those offsets, a walk runs, and the same offsets are read back. Other
 * tests pass their own visitors, which are plain function pointers and so reach the test only
 * through static variables. The error state is shared by all steps of a test, so a check that
 * nothing was posted must come before any call that posts, and a provoked error is cleared before
 * the next such check.
 */
#include "store/record_walker.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "foundation/error_state.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/cell_space_passes.h"
#include "store/damage_flags.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

// Where a layout keeps its ids, by byte offset.
struct LayoutIds {
  RecordLayoutCode layout;
  // In bytes, and at least the end of the last id field: in layout 3 the block at 24 ends at 28,
  // while layout 5 goes on to 48 with plain numbers after its last block at 32.
  int32_t size;
  std::vector<int32_t> cells;
  std::vector<int32_t> blocks;
};

// The layouts of the relation and smoother records, field by field: layout 2 has three plain
// longs before its block; layout 3 a tag (0) before four blocks, a cell and a block; layout
// 5 two longs, a block, four cells, two blocks and plain numbers; layout 6 a long, three cells
// and a block; layout 7 eight bytes and a long before three blocks.
const std::vector<LayoutIds> kLayouts = {
    {2, 16, {}, {12}},
    {3, 28, {20}, {4, 8, 12, 16, 24}},
    {5, 48, {12, 16, 20, 24}, {8, 28, 32}},
    {6, 20, {4, 8, 12}, {16}},
    {7, 24, {}, {12, 16, 20}},
};

// Adds to the object store a sentinel block and helpers that address record fields by byte offset.
class RecordWalker : public ObjectStoreTest {
 protected:
  void SetUp() override {
    ObjectStoreTest::SetUp();
    // Block 0 and a cell that stay: a walk that read a missing field as 0 would free them.
    ASSERT_TRUE(NewBlock(4, &sentinelBlock_));
    // The id must be exactly 0, since that is what a misread field would yield; with another id
    // the later sentinel checks would prove nothing.
    ASSERT_EQ(sentinelBlock_, 0);
  }

  // Zeroes the whole longs of the block. Sizes should be multiples of 4, as up to three trailing
  // bytes stay unwritten. The zeros also give a relation record the tag 0 under which it holds
  // ids.
  static BlockId Record(int32_t size) {
    BlockId block = kNoBlock;
    EXPECT_TRUE(NewBlock(size, &block));
    for (int32_t i = 0; i < size / 4; ++i) EXPECT_TRUE(WriteBlockLong(block, i, 0));
    return block;
  }
  // Six equal bytes: the size tells a live block from a freed one, and the byte tells which field
  // the block came from.
  static BlockId Filled(uint8_t byte) {
    BlockId block = kNoBlock;
    EXPECT_TRUE(NewBlock(6, &block));
    const std::vector<uint8_t> bytes(6, byte);
    EXPECT_TRUE(WriteBlockBytes(bytes, block, 0, 6));
    return block;
  }
  // The new cell starts with one reference, which becomes the record's once its id is stored
  // there.
  static CellId Cell(int32_t value) {
    CellId cell = kNoCell;
    EXPECT_TRUE(NewIntegerCell(value, &cell));
    return cell;
  }
  // The offset is in bytes but the store counts longs, so offset 12 reads long 3. Offsets must be
  // multiples of 4.
  static int32_t LongAt(BlockId block, int32_t offset) {
    int32_t value = 0;
    EXPECT_TRUE(ReadBlockLong(block, offset / 4, &value));
    return value;
  }
  // A record of the layout whose id fields hold new cells and blocks.
  static BlockId FilledRecord(const LayoutIds& layout) {
    const BlockId record = Record(layout.size);
    // The offset doubles as the cell's value, and below as the fill byte of each block, so a test
    // can tell from the content which field an id belongs to.
    for (int32_t offset : layout.cells) WriteBlockLong(record, offset / 4, Cell(offset));
    for (int32_t offset : layout.blocks) {
      WriteBlockLong(record, offset / 4, Filled(static_cast<uint8_t>(offset)));
    }
    return record;
  }

  BlockId sentinelBlock_ = kNoBlock;
};

TEST_F(RecordWalker, ReleasingARecordFreesWhatItOwnsAndTheRecord) {
  for (const LayoutIds& layout : kLayouts) {
    const BlockId record = FilledRecord(layout);
    std::vector<int32_t> cells;
    std::vector<int32_t> blocks;
    // The ids are read out first because the record itself is gone after the release.
    for (int32_t offset : layout.cells) cells.push_back(LongAt(record, offset));
    for (int32_t offset : layout.blocks) blocks.push_back(LongAt(record, offset));
    ReleaseRecordBlock(record, layout.layout);
    // Checked before the sizes below, since asking for the size of a freed block posts an error of
    // its own.
    EXPECT_FALSE(ErrorPending()) << layout.layout;
    for (CellId cell : cells) EXPECT_FALSE(IsLiveCell(cell)) << layout.layout;
    for (BlockId block : blocks) EXPECT_EQ(BlockSize(block), 0) << layout.layout;
    EXPECT_EQ(BlockSize(record), 0) << layout.layout;
    ClearError();  // the sizes of freed blocks posted 712
    // Cells 0 and 1 are the ones expected to be live without any record, so nothing leaked and
    // nothing extra was freed.
    EXPECT_EQ(LiveCells(), (std::vector<CellId>{0, 1})) << layout.layout;
    EXPECT_EQ(BlockSize(sentinelBlock_), 4);
  }
}

TEST_F(RecordWalker, ADuplicateCopiesOwnedBlocksAndSharesOwnedCells) {
  for (const LayoutIds& layout : kLayouts) {
    const BlockId record = FilledRecord(layout);
    BlockId copy = kNoBlock;
    ASSERT_TRUE(DuplicateRecordBlock(record, &copy, layout.layout)) << layout.layout;
    for (int32_t offset : layout.cells) {
      EXPECT_EQ(LongAt(copy, offset), LongAt(record, offset));
      // One reference belongs to the record and one to the copy; a count of 1 would let the first
      // release free a cell the other still names.
      EXPECT_EQ(GetCellRefCount(LongAt(copy, offset)), 2);
    }
    for (int32_t offset : layout.blocks) {
      const BlockId original = LongAt(record, offset);
      const BlockId copied = LongAt(copy, offset);
      EXPECT_NE(copied, original);
      uint8_t byte = 0;
      // Byte 5 is the last of the six, so a copy cut short fails here. For the block at offset 28
      // it must read 28.
      ASSERT_TRUE(ReadBlockByte(copied, 5, &byte));
      EXPECT_EQ(byte, offset);
    }
    // Releasing the copy takes each shared cell from 2 references to 1, and releasing the record
    // then frees it. A missing retain or a shared block would show up as an error or a leftover
    // cell.
    ReleaseRecordBlock(copy, layout.layout);
    ReleaseRecordBlock(record, layout.layout);
    EXPECT_FALSE(ErrorPending());
    EXPECT_EQ(LiveCells(), (std::vector<CellId>{0, 1}));
  }
}

TEST_F(RecordWalker, ARelationRecordWithAnotherTagHoldsNoIds) {
  const BlockId record = FilledRecord(kLayouts[1]);
  // Overwrites the tag word only. The ids stay in their places, so it is the tag alone that keeps
  // the walk from acting on them.
  ASSERT_TRUE(WriteBlockWord(record, 0, 3));
  const CellId cell = LongAt(record, 20);
  std::vector<BlockId> blocks;
  for (int32_t offset : kLayouts[1].blocks) blocks.push_back(LongAt(record, offset));
  ReleaseRecordBlock(record, kRelationRecordLayout);
  EXPECT_TRUE(IsLiveCell(cell));
  // The blocks outlive their record at full size, as does the cell: the release frees just the
  // record block.
  for (BlockId block : blocks) EXPECT_EQ(BlockSize(block), 6);
  EXPECT_FALSE(ErrorPending());
}

// A record cut short (a damaged block): the fields past its end are not acted on, so the
// zeros a short read would give never free block 0 or the error cell.
TEST_F(RecordWalker, FieldsPastTheEndOfATruncatedRecordAreLeftAlone) {
  const BlockId full = FilledRecord(kLayouts[2]);  // layout 5, 48 bytes
  const BlockId firstBlock = LongAt(full, 8);
  const CellId firstCell = LongAt(full, 12);
  const CellId lastCell = LongAt(full, 24);
  // With 18 bytes, the block at 8 (bytes 8 to 11) and the cell at 12 (bytes 12 to 15) fit whole.
  // The cell at 16 would need bytes 16 to 19, so it is skipped although two of its bytes remain.
  ASSERT_TRUE(ResizeBlock(full, 18));  // the block at 8 and the cell at 12 remain
  ReleaseRecordBlock(full, kSmootherRecord5Layout);
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(BlockSize(firstBlock), 0);
  ClearError();
  EXPECT_FALSE(IsLiveCell(firstCell));
  EXPECT_TRUE(IsLiveCell(lastCell));
  // An unchanged count shows that no skipped cell field was released as if it held 0.
  EXPECT_EQ(GetCellRefCount(ErrorCell()), 1);
  EXPECT_EQ(BlockSize(sentinelBlock_), 4);
  EXPECT_FALSE(ErrorPending());

  // A relation record whose tag itself is cut off holds nothing.
  BlockId stub = kNoBlock;
  // One byte cannot hold the tag word, so the tag reads as 0, the very value that announces ids.
  // The id fields must then be skipped by their own bounds checks.
  ASSERT_TRUE(NewBlock(1, &stub));
  ReleaseRecordBlock(stub, kRelationRecordLayout);
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(BlockSize(sentinelBlock_), 4);
}

TEST_F(RecordWalker, AlignmentStepsMoveToTheNextMultiple) {
  struct Case {
    void (*step)();
    int32_t from;
    int32_t to;
  };
  // The long, double and eight-byte steps align first: a long from 2 moves to 4 and ends at 8, a
  // double from 2 moves to 8 and ends at 16. Eight bytes align to 4 only, so 3 goes to 4 and ends
  // at 12. The 17 and 32 byte steps do not align.
  const Case cases[] = {
      {WalkAlign2, 0, 0},     {WalkAlign2, 3, 4},     {WalkAlign4, 1, 4},
      {WalkAlign4, 5, 8},     {WalkAlign4, 8, 8},     {WalkAlign8, 9, 16},
      {WalkAlign8, 12, 16},   {WalkAlign8, 16, 16},   {WalkSkipByte, 3, 4},
      {WalkSkipWord, 3, 6},   {WalkSkipLong, 2, 8},   {WalkSkipDouble, 2, 16},
      {WalkSkipEight, 3, 12}, {WalkSkip17, 1, 18},    {WalkSkip32, 1, 33},
  };
  // Static because the visitor below may not capture anything if it is to convert to a function
  // pointer.
  static const Case* current = nullptr;
  static int32_t reached = -1;
  const BlockId record = Record(64);
  for (const Case& c : cases) {
    current = &c;
    WalkRecordBlock(
        record,
        [] {
          WalkSetCursor(current->from);
          current->step();
          reached = WalkGetCursor();
        },
        WalkOperation::Release);
    EXPECT_EQ(reached, c.to) << "from " << c.from;
  }
}

TEST_F(RecordWalker, RepeatedRecordsAreWalkedWhileAWholeOneRemains) {
  static std::vector<int32_t> starts;
  starts.clear();
  // Two whole records of 160 bytes and a tail of 32: at cursor 320 only 32 bytes are left, so the
  // loop stops after the starts 0 and 160.
  const BlockId records = Record(352);
  WalkRecordBlock(
      records,
      [] {
        while (WalkBytesLeft() >= 160) {
          starts.push_back(WalkGetCursor());
          WalkSetCursor(WalkGetCursor() + 160);
        }
      },
      WalkOperation::Release);
  EXPECT_EQ(starts, (std::vector<int32_t>{0, 160}));
}

// A nested walk restores the outer cursor, and the nested record and the listed blocks are
// released and copied with the outer record.
TEST_F(RecordWalker, ANestedRecordAndABlockListAreOwnedByTheOuterRecord) {
  static int32_t cursorAfterNested = -1;
  // The word ends at 2, the nested id is aligned to 4, the list id follows at 8 and the cell at
  // 12. The longs written below, at indexes 1 to 3, must match this.
  const RecordVisitor outer = [] {
    WalkSkipWord();
    WalkNestedRecordBlock(RecordLayoutVisitor(kCaseFlagRecordLayout));
    cursorAfterNested = WalkGetCursor();
    WalkBlockListField();
    WalkCellField();
  };
  const BlockId nested = FilledRecord(kLayouts[0]);
  const BlockId caseWords = LongAt(nested, 12);
  BlockId list = kNoBlock;
  ASSERT_TRUE(NewBlockOfLongs(2, &list));
  const BlockId listed0 = Filled(1);
  const BlockId listed1 = Filled(2);
  WriteBlockLong(list, 0, listed0);
  WriteBlockLong(list, 1, listed1);
  const BlockId record = Record(16);
  WriteBlockLong(record, 1, nested);
  WriteBlockLong(record, 2, list);
  const CellId cell = Cell(5);
  WriteBlockLong(record, 3, cell);

  BlockId copy = kNoBlock;
  // A plain byte copy, which still names the original's blocks. The Duplicate walk then runs over
  // the copy and replaces the owned ids in place, so the two calls belong together in this order.
  ASSERT_TRUE(DuplicateBlock(record, &copy));
  WalkRecordBlock(copy, outer, WalkOperation::Duplicate);
  // The nested id occupies bytes 4 to 7, so the outer walk resumes at 8 wherever the inner walk
  // ended.
  EXPECT_EQ(cursorAfterNested, 8);
  const BlockId nestedCopy = LongAt(copy, 4);
  const BlockId listCopy = LongAt(copy, 8);
  EXPECT_NE(nestedCopy, nested);
  EXPECT_NE(LongAt(nestedCopy, 12), caseWords);
  EXPECT_NE(listCopy, list);
  EXPECT_NE(LongAt(listCopy, 0), listed0);
  EXPECT_NE(LongAt(listCopy, 4), listed1);
  EXPECT_EQ(GetCellRefCount(cell), 2);

  // A Release walk frees what a record owns but not the record, hence the separate frees
  // afterwards.
  WalkRecordBlock(copy, outer, WalkOperation::Release);
  WalkRecordBlock(record, outer, WalkOperation::Release);
  FreeBlock(copy);
  FreeBlock(record);
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(LiveCells(), (std::vector<CellId>{0, 1}));
  EXPECT_EQ(BlockSize(sentinelBlock_), 4);
  int32_t liveBlocks = 0;
  // Scans every id for blocks left behind. Freed ids may post errors on the way, so the error
  // check comes before the loop and the clearing after it.
  for (BlockId id = 0; id < BlockIdCapacity(); ++id) {
    if (BlockSize(id) > 0 || id == sentinelBlock_) ++liveBlocks;
  }
  ClearError();
  EXPECT_EQ(liveBlocks, 1);
}

TEST_F(RecordWalker, NamedIdsAreNeitherReleasedNorCopied) {
  const RecordVisitor visitor = [] {
    WalkWeakCellField();
    WalkWeakBlockField();
  };
  const BlockId record = Record(8);
  const CellId cell = Cell(1);
  const BlockId block = Filled(3);
  WriteBlockLong(record, 0, cell);
  WriteBlockLong(record, 1, block);
  // Walks the record itself rather than a copy: had the block been treated as owned, its field
  // would now name a new block and the read at offset 4 would differ.
  WalkRecordBlock(record, visitor, WalkOperation::Duplicate);
  WalkRecordBlock(record, visitor, WalkOperation::Release);
  EXPECT_EQ(GetCellRefCount(cell), 1);
  EXPECT_EQ(LongAt(record, 4), block);
  EXPECT_EQ(BlockSize(block), 6);
}

TEST_F(RecordWalker, ALayoutOutsideTheTableAndABadBlockWalkNothing) {
  const BlockId record = FilledRecord(kLayouts[3]);
  const CellId cell = LongAt(record, 4);
  WalkRecordBlockByLayout(record, 9, WalkOperation::Release);
  WalkRecordBlockByLayout(record, -1, WalkOperation::Release);
  EXPECT_TRUE(IsLiveCell(cell));
  EXPECT_EQ(RecordLayoutVisitor(9), EmptyRecordVisitor);
  // The empty id is passed over silently, while 5000, a block that does not exist, posts an error;
  // the order of the two calls lets the first be checked alone.
  WalkRecordBlockByLayout(kNoBlock, kSmootherRecord6Layout, WalkOperation::Release);
  EXPECT_FALSE(ErrorPending());
  WalkRecordBlockByLayout(5000, kSmootherRecord6Layout, WalkOperation::Release);
  EXPECT_EQ(GetErrorState().errorCode, kBadIdError);
  EXPECT_EQ(CurrentRecordWalk().block, kNoBlock);
}

}  // namespace
}  // namespace korvel

namespace korvel {
namespace {

// Which records the walker may act on: the registry of described record kinds.
TEST_F(RecordWalker, RecordsOfUndescribedKindsAreUnknown) {
  struct Case {
    RecordLayoutCode layout;
    uint16_t leadingWord;
    bool known;
  };
  // Kind 22 lies in the range that needs a row and has none, while 12 and 34 have theirs. Kinds 11
  // and 35 lie outside it and are known to hold nothing. Layouts 2, 3 and 5 do not depend on the
  // leading word, and layout 9 is outside the table.
  const Case cases[] = {
      {kWindowStateLayout, 5, true},     {kWindowStateLayout, 10, true},
      {kWindowStateLayout, 11, true},    {kWindowStateLayout, 12, true},
      {kWindowStateLayout, 22, false},   {kWindowStateLayout, 34, true},
      {kWindowStateLayout, 35, true},    {kAnalysisRecordLayout, 2, false},
      {kAnalysisRecordLayout, 5, false}, {kAnalysisRecordLayout, 13, false},
      {kAnalysisRecordLayout, 14, false}, {kAnalysisRecordLayout, 4, true},
      {kSmootherRecord8Layout, 257, false}, {kSmootherRecord8Layout, 259, false},
      {kSmootherRecord8Layout, 258, true}, {kPlotRecordsLayout, 0, false},
      {kCaseFlagRecordLayout, 0, true},  {kRelationRecordLayout, 0, true},
      {kSmootherRecord5Layout, 0, true}, {9, 0, true},
  };
  for (const Case& c : cases) {
    const BlockId record = Record(16);
    ASSERT_TRUE(WriteBlockWord(record, 0, c.leadingWord));
    EXPECT_EQ(IsRecordBlockKnown(record, c.layout), c.known)
        << c.layout << " " << c.leadingWord;
  }
  // No block means no ids, so the answer is that it is known.
  EXPECT_TRUE(IsRecordBlockKnown(kNoBlock, kWindowStateLayout));
}

// An owner's row is followed wherever it is filled, also for a kind that holds no ids
// without one; the record is unknown again once the row is emptied.
TEST_F(RecordWalker, AFilledRowDescribesItsRecords) {
  static int32_t visits = 0;
  visits = 0;
  // Touches no field; it only proves that the filled row was the one followed.
  const RecordVisitor counted = [] { ++visits; };
  const BlockId folderState = Record(16);
  ASSERT_TRUE(WriteBlockWord(folderState, 0, 11));
  const BlockId plotState = Record(16);
  ASSERT_TRUE(WriteBlockWord(plotState, 0, 22));
  const BlockId plotRecords = Record(16);
  {
    // The rows are swapped for this scope only, and the checks after it rely on the old ones being
    // back.
    SwappedRow folder(RecordVisitors().windowStates, 11, counted);
    SwappedRow plot(RecordVisitors().windowStates, 22, counted);
    SwappedRow records(RecordVisitors().layouts, kPlotRecordsLayout, counted);
    for (const auto& [block, layout] : {std::pair{folderState, kWindowStateLayout},
                                        std::pair{plotState, kWindowStateLayout},
                                        std::pair{plotRecords, kPlotRecordsLayout}}) {
      EXPECT_TRUE(IsRecordBlockKnown(block, layout));
      EXPECT_TRUE(MarkRecordBlock(block, layout));
    }
  }
  EXPECT_EQ(visits, 3);
  // The folder's kind is known with or without a row, unlike the other two records.
  EXPECT_TRUE(IsRecordBlockKnown(folderState, kWindowStateLayout));
  EXPECT_FALSE(IsRecordBlockKnown(plotState, kWindowStateLayout));
  EXPECT_FALSE(IsRecordBlockKnown(plotRecords, kPlotRecordsLayout));
  EXPECT_EQ(RecordLayoutVisitor(kPlotRecordsLayout), EmptyRecordVisitor);
}

TEST_F(RecordWalker, OnlyReleaseAndValidationWalkAnUnknownRecord) {
  const BlockId record = Record(32);
  ASSERT_TRUE(WriteBlockWord(record, 0, 22));
  const CellId cell = Cell(4);
  // Long 2 is byte offset 8, an id the walker has no description of and must therefore leave
  // alone.
  ASSERT_TRUE(WriteBlockLong(record, 2, cell));
  BlockId copy = kNoBlock;
  EXPECT_FALSE(DuplicateRecordBlock(record, &copy, kWindowStateLayout));
  EXPECT_EQ(copy, kNoBlock);
  EXPECT_EQ(GetErrorState().errorCode, kBadIdError);
  ClearError();
  for (bool (*walk)(BlockId, RecordLayoutCode) :
       {ShiftRecordBlock, RenumberRecordBlock, MarkRecordBlock, CountRecordBlockReferences}) {
    EXPECT_FALSE(walk(record, kWindowStateLayout));
    EXPECT_EQ(GetErrorState().errorCode, kBadIdError);
    ClearError();
  }
  CheckRecordBlock(record, kWindowStateLayout);
  EXPECT_FALSE(ErrorPending());
  // Released, the record goes; what it may hold is not known, so nothing else is.
  ReleaseRecordBlock(record, kWindowStateLayout);
  EXPECT_TRUE(IsLiveCell(cell));
  EXPECT_FALSE(HoldsBlock(record));
}

TEST_F(RecordWalker, ValidationRepairsBadIdsButLeavesAnOwnedCellForTheMarkPass) {
  const BlockId record = FilledRecord(kLayouts[3]);  // layout 6: a long, three cells, a block
  // Long 1 is the first cell field, at offset 4, and long 4 is the block field, at offset 16.
  ASSERT_TRUE(WriteBlockLong(record, 1, 9999));       // an owned cell that is no cell
  ASSERT_TRUE(WriteBlockLong(record, 4, 5000));       // a block that is no block
  ClearDamageFlags();
  CheckRecordBlock(record, kSmootherRecord6Layout);
  EXPECT_TRUE(GetDamageFlags().damaged);
  ClearError();
  // The bad owned cell id stays as it was, whereas the bad block id is replaced by the empty one.
  // A weak cell field, tested below, is emptied as well.
  EXPECT_EQ(LongAt(record, 4), 9999);
  EXPECT_EQ(LongAt(record, 16), kNoBlock);
  const RecordVisitor weak = [] {
    WalkWeakCellField();
    WalkWeakBlockField();
  };
  const BlockId named = Record(8);
  ASSERT_TRUE(WriteBlockLong(named, 0, 9999));
  ASSERT_TRUE(WriteBlockLong(named, 1, 5000));
  WalkRecordBlock(named, weak, WalkOperation::Validate);
  ClearError();
  EXPECT_EQ(LongAt(named, 0), kNoCell);
  EXPECT_EQ(LongAt(named, 4), kNoBlock);
}

TEST_F(RecordWalker, CountingVisitsEveryOwnedCellOnce) {
  for (const LayoutIds& layout : kLayouts) {
    const BlockId record = FilledRecord(layout);
    // The count table must exist before the counting walk and is freed after each layout, so every
    // record starts from fresh counts.
    ASSERT_TRUE(NewCellCounts());
    EXPECT_TRUE(CountRecordBlockReferences(record, layout.layout));
    for (int32_t offset : layout.cells) {
      const CellId cell = LongAt(record, offset);
      // Counts are two-byte words indexed by cell id, so the count of cell 5 would sit at byte 10.
      EXPECT_EQ(ReadUnalignedWord(MemHandleBytes(GetCellSpaceState().counts).data() + 2 * cell), 1)
          << layout.layout << " " << offset;
    }
    FreeCellCounts();
  }
}

// A nested record that names the block holding it is walked no deeper than the bound.
TEST_F(RecordWalker, ARecordNestedInItselfEndsTheWalk) {
  static int32_t visits = 0;
  visits = 0;
  // The visitor has to name itself, which a lambda without captures can do only through a static
  // variable.
  static RecordVisitor selfVisitor = nullptr;
  selfVisitor = [] {
    ++visits;
    WalkNestedRecordBlock(selfVisitor);
  };
  const BlockId record = Record(4);
  ASSERT_TRUE(WriteBlockLong(record, 0, record));
  ClearDamageFlags();
  EXPECT_TRUE(WalkRecordBlock(record, selfVisitor, WalkOperation::CountReferences));
  // The outermost walk and 15 nested ones make 16 visits; the next nesting is refused. The outer
  // walk still answers true, so the refusal shows only in the error and the damage flag.
  EXPECT_EQ(visits, kMaxRecordWalkDepth);
  EXPECT_EQ(GetErrorState().errorCode, kBadIdError);
  EXPECT_TRUE(GetDamageFlags().damaged);
  EXPECT_EQ(CurrentRecordWalk().depth, 0);
}

}  // namespace
}  // namespace korvel
