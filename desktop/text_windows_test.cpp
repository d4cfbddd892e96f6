// Text window objects: the kind and state block each type code gets, and the ids the record
// walker finds in the block.

#include "desktop/text_windows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "store/block_content.h"
#include "store/cell_constructors.h"
#include "store/expression_nodes.h"
#include "store/property_table.h"
#include "store/record_walker.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using TextWindows = ObjectStoreTest;

// The block can be read straight into the struct because the header asserts that it has the same
// 48 bytes. The checks are EXPECT because ASSERT cannot be used in a function that returns a
// value; after a failed read the caller gets whatever the struct then holds, usually its defaults.
TextWindowState StateOf(CellId object) {
  TextWindowState state;
  int32_t block = kNoBlock;
  EXPECT_TRUE(GetProperty(object, kWindowStateKey, &block));
  EXPECT_EQ(BlockSize(block), 48);
  EXPECT_TRUE(ReadBlockBytes(std::span(reinterpret_cast<uint8_t*>(&state), sizeof(state)), block,
                             0, sizeof(state)));
  return state;
}

TEST_F(TextWindows, EachTypeCodeGetsItsKindAndStateBlock) {
  struct Case {
    int32_t typeCode;
    uint16_t kind;
    uint8_t updateState;
    uint8_t scrollBar;
    bool thinFrame;
  };
  // Codes 10 and 21 are the formulas and the only rows with update state 2; 29 is the note, the
  // only row with a thin frame and no scroll bar. Codes 1 and 277 stand for every other code and
  // fall to the scratch pad.
  const Case cases[] = {
      {10, 15, 2, 1, false}, {21, 14, 2, 1, false}, {29, 13, 0, 0, true},
      {1, 28, 0, 1, false},  {277, 28, 0, 1, false},
  };
  for (const Case& c : cases) {
    const CellId object = ObjectCellForTest();
    ASSERT_TRUE(CreateTextWindow(object, c.typeCode)) << c.typeCode;
    EXPECT_EQ(GetCellKind(object), CellKind::KindIconObject);
    EXPECT_EQ(GetCellSubtype(object), c.kind);
    const TextWindowState state = StateOf(object);
    EXPECT_EQ(state.head.kind, c.kind);
    EXPECT_EQ(state.head.updateState, c.updateState) << c.typeCode;
    EXPECT_EQ(state.head.automaticUpdate, 0);
    EXPECT_EQ(state.textCell, kNoCell);
    EXPECT_EQ(state.reservedCell, kNoCell);
    EXPECT_EQ(state.scrollBar, c.scrollBar) << c.typeCode;
    EXPECT_EQ(state.reservedBlock, -1);
    EXPECT_EQ(state.reserved1, -1);
    EXPECT_EQ(state.reserved2, -1);
    // Comparing two truth values checks both directions: a note must have 3 under key -4, and the
    // other kinds must not. A missing property reads as 0 and so counts as no thin frame.
    EXPECT_EQ(GetPropertyOr(object, -4, 0) == 3, c.thinFrame) << c.typeCode;
    EXPECT_TRUE(HasProperty(object, kNameRecordKey));
  }
  // Only a fresh untyped object becomes a text window.
  EXPECT_FALSE(CreateTextWindow(NamedObjectForTest("named"), 29));
}

TEST_F(TextWindows, TheWalkerReleasesTheTextCellsAndTheReservedBlock) {
  const CellId object = ObjectCellForTest();
  ASSERT_TRUE(CreateTextWindow(object, 29));
  int32_t block = kNoBlock;
  ASSERT_TRUE(GetProperty(object, kWindowStateKey, &block));
  const CellId text = NumberCellForTest(1);
  const CellId reserved = NumberCellForTest(2);
  BlockId extra = kNoBlock;
  ASSERT_TRUE(NewBlockOfBytes(8, &extra));
  // WriteBlockLong counts in four-byte longs, so 4, 5 and 9 are the bytes 16, 20 and 36 of
  // textCell, reservedCell and reservedBlock.
  ASSERT_TRUE(WriteBlockLong(block, 4, text));
  ASSERT_TRUE(WriteBlockLong(block, 5, reserved));
  ASSERT_TRUE(WriteBlockLong(block, 9, extra));
  ASSERT_TRUE(IsRecordBlockKnown(block, kWindowStateLayout));
  std::vector<RecordField> fields;
  ASSERT_TRUE(CollectRecordFields(block, RecordLayoutVisitor(kWindowStateLayout), &fields));
  // Exactly three fields come back, in block order. The longs at 40 and 44, both -1 here, are not
  // reported as ids.
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[0].offset, 16);
  EXPECT_EQ(fields[1].offset, 20);
  EXPECT_EQ(fields[2].offset, 36);
  EXPECT_EQ(fields[2].kind, RecordFieldKind::Block);
  // The object gives up the block before it is released; otherwise its state property would name a
  // block that no longer exists.
  RemoveProperty(object, kWindowStateKey);
  ReleaseRecordBlock(block, kWindowStateLayout);
  EXPECT_FALSE(IsLiveCell(text));
  EXPECT_FALSE(IsLiveCell(reserved));
  EXPECT_FALSE(CheckBlockId(extra));
}

TEST_F(TextWindows, ADerivedVariableIsAFormulaWindowOverItsTree) {
  const double one = 1.0;
  CellId tree = kNoCell;
  ASSERT_TRUE(NewNumberConstantNode(&one, &tree));
  CellId derived = kNoCell;
  ASSERT_TRUE(MakeDerivedVariable(tree, fixtures::Counted("d"), &derived));
  EXPECT_EQ(GetCellSubtype(derived), kDerivedFormulaKind);
  // The ids are compared, so the variable must hold this very tree and not a copy of it.
  EXPECT_EQ(GetPropertyOr(derived, kComputedObjectKey, kNoCell), tree);
  EXPECT_EQ(NameOfObjectForTest(derived), "d");
  EXPECT_EQ(StateOf(derived).head.updateState, 2);
}

}  // namespace
}  // namespace korvel
