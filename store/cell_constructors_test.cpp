/*
 * These tests build cells through the constructors and then read the raw words back with the plain
 * accessors. That pins which word holds the code, the block, the count or the attribute head for a
 * given kind. Expected values are spelled out as numbers, so a change of layout shows up here
 * first. Several tests also follow ownership: a handle or block given to a cell goes away with the
 * cell, while a refused call leaves no cell behind. The fixture supplies the store that the cells
 * live in.
 */
#include "store/cell_constructors.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "desktop/trash.h"
#include "foundation/error_state.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/property_table.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using enum CellKind;

class CellConstructors : public ObjectStoreTest {};

TEST_F(CellConstructors, ObjectsAreLaidOutByKind) {
  struct Case {
    bool (*make)(uint16_t, CellId*);
    CellKind kind;
    int32_t fcdr;
    int32_t third;
  };
  // The same argument, 300, lands in a different word by kind: in fcdr for calls, statements and
  // coded objects, in third for icons. The smoother's 0xFFFF012C is -1 with its low 16 bits
  // replaced by 300 (0x012C), so its upper half stays all ones.
  const Case cases[] = {
      {NewFunctionCallCell, KindFunctionCall, 300, -1},
      {NewStatementCell, KindStatement, 300, -1},
      {NewCodedObjectCell, KindCodedObject, 300, -1},
      {NewIconObjectCell, KindIconObject, -1, 300},
      {NewSmootherCell, KindSmoother, static_cast<int32_t>(0xFFFF012Cu), -1},
  };
  for (const Case& c : cases) {
    CellId cell = kNoCell;
    ASSERT_TRUE(c.make(300, &cell));
    EXPECT_EQ(GetCellKind(cell), c.kind);
    // The chain holds only the mark of the orphan check, which smoothers do not get.
    const bool queued = c.kind != KindSmoother;
    EXPECT_EQ(HasProperty(cell, kDiscardMarkKey), queued) << static_cast<int>(c.kind);
    if (!queued) {
      // A smoother has no property chain after construction, so the chain head in fcar is the
      // empty value -1.
      EXPECT_EQ(GetCellFcar(cell), -1);
    }
    EXPECT_EQ(GetCellFcdr(cell), c.fcdr) << static_cast<int>(c.kind);
    EXPECT_EQ(GetCellThird(cell), c.third) << static_cast<int>(c.kind);
    EXPECT_EQ(GetCellRefCount(cell), 1);
    EXPECT_TRUE(IsObjectCell(cell));
  }
  CellId object = kNoCell;
  ASSERT_TRUE(NewObjectCell(&object));
  EXPECT_EQ(GetCellFcdr(object), -1);
}

TEST_F(CellConstructors, AConversionMovesTheRuntimeAttributeHead) {
  CellId object = kNoCell;
  ASSERT_TRUE(NewObjectCell(&object));
  // On a plain object the head is stored in fcdr, the word that a function call uses for its code.
  SetRuntimeAttributeHead(object, 6);
  // The conversion must carry head 6 over to third before 91 takes the low half of fcdr; otherwise
  // the head would be lost.
  ASSERT_TRUE(MakeFunctionCallObject(object, 91));
  EXPECT_EQ(GetCellKind(object), KindFunctionCall);
  EXPECT_EQ(GetCellCode(object), 91);
  EXPECT_EQ(GetRuntimeAttributeHead(object), 6);
  EXPECT_FALSE(MakeStatementObject(object, 2));  // only kind 49 converts

  CellId icon = kNoCell;
  ASSERT_TRUE(NewObjectCell(&icon));
  SetRuntimeAttributeHead(icon, 4);
  // An icon keeps its head in fcdr, as a plain object does, and puts the subtype in the low half
  // of third, so both values can be read afterwards.
  ASSERT_TRUE(MakeIconObject(icon, 25));
  EXPECT_EQ(GetCellSubtype(icon), 25);
  EXPECT_EQ(GetRuntimeAttributeHead(icon), 4);
  // The two new objects account for both entries; converting them queues nothing further.
  EXPECT_EQ(GetTrashState().queueCount, 2);
}

TEST_F(CellConstructors, ScalarCellsTakeTheirKindsPayload) {
  const std::array<uint8_t, 8> payload = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
  CellId cell = kNoCell;
  ASSERT_TRUE(NewScalarCell(payload, KindUnsignedShort, &cell));
  // The first payload byte is the low one: 0x11, 0x22 gives 0x2211, and the upper half of fcar is
  // zero.
  EXPECT_EQ(GetCellFcar(cell), 0x2211);
  ASSERT_TRUE(NewScalarCell(payload, KindEightBytes, &cell));
  // Eight bytes fill two words, bytes 0 to 3 in fcar and bytes 4 to 7 in fcdr.
  EXPECT_EQ(static_cast<uint32_t>(GetCellFcar(cell)), 0x44332211u);
  EXPECT_EQ(static_cast<uint32_t>(GetCellFcdr(cell)), 0x88776655u);
  EXPECT_FALSE(NewScalarCell(payload, KindString, &cell));
  EXPECT_EQ(GetErrorState().errorCode, kBadIdError);
  ClearError();
  // A number needs eight bytes, so a two-byte payload is refused.
  EXPECT_FALSE(NewScalarCell(std::span(payload).first(2), KindNumber, &cell));
}

TEST_F(CellConstructors, VectorsAreSizedByTheirElementType) {
  struct Case {
    ElementType type;
    int32_t size;
  };
  const Case cases[] = {{ElementType::Long, 4},         {ElementType::Short, 2},
                        {ElementType::Byte, 1},         {ElementType::Boolean, 1},
                        {ElementType::Double, 8},       {ElementType::UnsignedByte, 1},
                        {ElementType::UnsignedShort, 2}, {ElementType::UnsignedLong, 4},
                        {ElementType::SignedByte, 1}};
  for (const Case& c : cases) {
    BlockId block = kNoBlock;
    CellId cell = kNoCell;
    ASSERT_TRUE(NewTypedVector(c.type, 6, &block, &cell));
    // The block is sized in bytes while fcar counts elements: six doubles give a block of 48 bytes
    // and an fcar of 6.
    EXPECT_EQ(BlockSize(block), 6 * c.size);
    EXPECT_EQ(GetCellFcar(cell), 6);
    EXPECT_EQ(GetCellSubtype(cell), static_cast<uint16_t>(c.type));
  }
  // Starting from 5 shows that the refused call resets the block id and does not merely leave it
  // alone. Type 9 is not among the known element types.
  BlockId block = 5;
  CellId cell = kNoCell;
  EXPECT_FALSE(NewTypedVector(static_cast<ElementType>(9), 6, &block, &cell));
  EXPECT_EQ(block, kNoBlock);
}

TEST_F(CellConstructors, AHandleBecomesTheBlockOfItsCell) {
  MemHandle handle = kNoMemHandle;
  ASSERT_TRUE(AllocDoubleMemHandle(3, &handle));
  CellId cell = kNoCell;
  ASSERT_TRUE(NewNumberVectorCellFromHandle(handle, 3, &cell));
  // Three doubles of 8 bytes make 24, found through fcdr, where a typed vector keeps its block.
  EXPECT_EQ(BlockSize(GetCellFcdr(cell)), 24);
  ReleaseCell(cell);
  EXPECT_FALSE(IsLiveMemHandle(handle));

  // A handle that cannot become a block stays the caller's, and no cell is left behind.
  const size_t live = LiveCells().size();
  CellId none = kNoCell;
  EXPECT_FALSE(NewListCellFromHandle(MemHandle{9999}, 1, &none));
  EXPECT_EQ(LiveCells().size(), live);
}

TEST_F(CellConstructors, IdBlocksStartEmpty) {
  BlockId block = kNoBlock;
  CellId list = kNoCell;
  ASSERT_TRUE(NewEmptyListCell(3, &block, &list));
  // Unused slots must read -1, because releasing the list skips negative ids; any other filler
  // would be taken for a cell.
  for (int32_t i = 0; i < 3; ++i) {
    int32_t id = 0;
    ASSERT_TRUE(ReadBlockLong(block, i, &id));
    EXPECT_EQ(id, -1);
  }
  CellId single = kNoCell;
  ASSERT_TRUE(NewSingleIdListCell(ErrorCell(), &single));
  EXPECT_EQ(GetCellFcar(single), 1);
  int32_t id = 0;
  ASSERT_TRUE(ReadBlockLong(GetCellFcdr(single), 0, &id));
  EXPECT_EQ(id, ErrorCell());
}

TEST_F(CellConstructors, ReferenceListsTakeTheKindOfTheirElements) {
  struct Case {
    CellKind element;
    CellKind list;
  };
  for (const Case& c : {Case{KindRefVal, KindRefValList}, Case{KindRefObj, KindRefObjList},
                        Case{KindCellList, KindCellList}}) {
    BlockId block = kNoBlock;
    ASSERT_TRUE(NewCellIdBlock(0, &block));
    CellId cell = kNoCell;
    // Value references and object references each have a list kind of their own, while a list of
    // lists stays a plain cell list. The zero-length block shows that the kind comes from the
    // argument and not from the elements.
    ASSERT_TRUE(NewReferenceListCell(c.element, block, 0, &cell));
    EXPECT_EQ(GetCellKind(cell), c.list);
  }
}

TEST_F(CellConstructors, AStringCellHoldsTheTextWithoutItsLengthByte) {
  CountedString text;
  CountedFromBytes(std::array<uint8_t, 3>{'a', 'b', 'c'}, &text);
  CellId cell = kNoCell;
  ASSERT_TRUE(NewStringCellFromPString(text, &cell));
  EXPECT_EQ(BlockSize(GetCellFcar(cell)), 3);
  uint8_t first = 0;
  // If the length byte had been stored, the first byte would be 3 instead of 'a'.
  ASSERT_TRUE(ReadBlockByte(GetCellFcar(cell), 0, &first));
  EXPECT_EQ(first, 'a');
}

}  // namespace
}  // namespace korvel
