/*
 * Checks case-state word operations by writing whole words to blocks, running one or more edits
 * and comparing the words read back. The input words carry bits on both sides of each edited
 * field, so a result shows what was kept as well as what changed. Copying is checked under the
 * masks in force, edits by count, index and range, and the mask-driven operations with included
 * and excluded cases side by side.
 */
#include "store/case_state_blocks.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/error_state.h"
#include "testing/block_fixtures.h"

namespace korvel {
namespace {

using fixtures::MakeBlock;
using fixtures::ReadBlock;
using Words = std::vector<uint16_t>;
using Mask = std::vector<uint8_t>;

class CaseStates : public fixtures::BlockStoreTest {};

TEST_F(CaseStates, CopyingTakesColourSelectionAndSymbolAndKeepsThePlotBits) {
  // Copying takes 0x2345 AND 0x0FFF = 0x0345 and keeps 0xF0F0 AND 0xF000 = 0xF000, which gives
  // 0xF345. The source's own bit 13 is dropped.
  const BlockId target = MakeBlock(Words{0xF0F0});
  ASSERT_TRUE(CopyCaseStateBits(1, MakeBlock(Words{0x2345}), target));
  EXPECT_EQ(ReadBlock<uint16_t>(target), Words{0xF345});
  // Under the masks of a hidden-bit broadcast only bit 13 is taken.
  SetCaseStateMasks(0x2000, 0xDFFF);
  const BlockId other = MakeBlock(Words{0x0105});
  ASSERT_TRUE(CopyCaseStateBits(1, MakeBlock(Words{0x2FFF}), other));
  EXPECT_EQ(ReadBlock<uint16_t>(other), Words{0x2105});
}

TEST_F(CaseStates, CopyingReportsWhatChanged) {
  const struct {
    uint16_t source, target, written;
    int32_t flags;
  } cases[] = {{0x0105, 0xF005, 0xF105, 1}, {0x0200, 0x0000, 0x0200, 2},
               {0x1234, 0x0234, 0x0234, 0}, {0x0003, 0x0001, 0x0003, 4},
               {0x0FFF, 0x0000, 0x0FFF, 7}};
  for (const auto& c : cases) {
    const BlockId target = MakeBlock(Words{c.target});
    // Starting at -1 shows that the call stores the flags itself, even when they are 0.
    int32_t flags = -1;
    ASSERT_TRUE(CopyCaseStateBitsReportChanges(1, MakeBlock(Words{c.source}), target, &flags));
    EXPECT_EQ(ReadBlock<uint16_t>(target)[0], c.written) << std::hex << c.source;
    EXPECT_EQ(flags, c.flags) << std::hex << c.source;
  }
}

TEST_F(CaseStates, SelectionEditsTouchOnlyTheSelectedBit) {
  const BlockId states = MakeBlock(Words{0x0000, 0x0100, 0xFEFF, 0xFFFF});
  ASSERT_TRUE(ToggleAllInStateBlock(states, 4));
  EXPECT_EQ(ReadBlock<uint16_t>(states), (Words{0x0100, 0x0000, 0xFFFF, 0xFEFF}));
  // A count of 3 leaves the fourth word out; it is already deselected by the toggle before.
  ASSERT_TRUE(DeselectAllInStateBlock(states, 3));
  EXPECT_EQ(ReadBlock<uint16_t>(states), (Words{0x0000, 0x0000, 0xFEFF, 0xFEFF}));
  EXPECT_FALSE(AnySelectedInStateBlock(states, 4));
  ASSERT_TRUE(SelectAllInStateBlock(states, 2));
  EXPECT_TRUE(AnySelectedInStateBlock(states, 4));
  ASSERT_TRUE(ToggleCaseSelection(states, 1));
  // An empty range, first equal to end, succeeds and changes nothing.
  ASSERT_TRUE(ToggleSelectionInStateBlock(states, 2, 2));
  ASSERT_TRUE(ToggleSelectionInStateBlock(states, 2, 4));
  EXPECT_EQ(ReadBlock<uint16_t>(states), (Words{0x0100, 0x0000, 0xFFFF, 0xFFFF}));
}

// The toggles check their indices against the block.
TEST_F(CaseStates, TogglesOutsideTheBlockFailWithoutAChange) {
  const BlockId states = MakeBlock(Words{0, 0});
  EXPECT_FALSE(ToggleCaseSelection(states, 2));
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
  ClearError();
  EXPECT_FALSE(ToggleCaseSelection(states, -1));
  ClearError();
  EXPECT_FALSE(ToggleSelectionInStateBlock(states, 1, 3));
  ClearError();
  // A range whose end lies before its first word is refused, though both numbers fit the block.
  EXPECT_FALSE(ToggleSelectionInStateBlock(states, 2, 1));
  ClearError();
  EXPECT_FALSE(SelectAllInStateBlock(states, 3));
  EXPECT_EQ(ReadBlock<uint16_t>(states), (Words{0, 0}));
}

TEST_F(CaseStates, SymbolsColoursAndHiddenBitsForIncludedCases) {
  const BlockId mask = MakeBlock(Mask{0, 1, 0});
  const BlockId states = MakeBlock(Words{0xFFFF, 0x0000, 0x0000});
  ASSERT_TRUE(SetSymbolForIncluded(mask, states, 3, 9));  // 9 AND 7 = 1
  EXPECT_EQ(ReadBlock<uint16_t>(states), (Words{0xF3FF, 0x0000, 0x0200}));
  // Only the low byte 0xC5 of 0x1C5 is stored; bit 8 would otherwise select the case.
  ASSERT_TRUE(SetColourForIncluded(mask, states, 3, 0x1C5));
  EXPECT_EQ(ReadBlock<uint16_t>(states), (Words{0xF3C5, 0x0000, 0x02C5}));
  ASSERT_TRUE(HideExcludedCases(mask, states, 3));
  EXPECT_EQ(ReadBlock<uint16_t>(states)[1], 0x2000);
  // Showing all clears bit 13 of the first word too, giving 0xD3C5; hiding the included cases then
  // sets it again.
  ASSERT_TRUE(ShowAllCases(states, 3));
  ASSERT_TRUE(HideIncludedCases(mask, states, 3));
  EXPECT_EQ(ReadBlock<uint16_t>(states), (Words{0xF3C5, 0x0000, 0x22C5}));
  ASSERT_TRUE(ToggleHiddenCases(states, 3));
  EXPECT_EQ(ReadBlock<uint16_t>(states), (Words{0xD3C5, 0x2000, 0x02C5}));
}

TEST_F(CaseStates, SelectionsExtendToCasesSharingASymbolOrColour) {
  const BlockId mask = MakeBlock(Mask{0, 0, 1, 0, 1});
  // Symbol 3 selected on an included case; the excluded case of symbol 3 is selected too.
  const BlockId states = MakeBlock(Words{0x0700, 0x0600, 0x0600, 0x0000, 0x0300});
  ASSERT_TRUE(SelectCasesSharingSymbol(mask, states, 5));
  EXPECT_EQ(ReadBlock<uint16_t>(states), (Words{0x0700, 0x0700, 0x0700, 0x0000, 0x0300}));

  // The only selected case is excluded, so it lends its symbol 3 to nobody and the first case
  // stays unselected.
  const BlockId none = MakeBlock(Words{0x0600, 0x0700});
  ASSERT_TRUE(SelectCasesSharingSymbol(MakeBlock(Mask{0, 1}), none, 2));
  EXPECT_EQ(ReadBlock<uint16_t>(none), (Words{0x0600, 0x0700}));

  // Colours 0x05 and 0xC5 differ only in bits 6-7: the same colour.
  const BlockId colours = MakeBlock(Words{0x0105, 0x00C5, 0x0006});
  ASSERT_TRUE(SelectCasesSharingColour(MakeBlock(Mask{0, 0, 0}), colours, 3));
  EXPECT_EQ(ReadBlock<uint16_t>(colours), (Words{0x0105, 0x01C5, 0x0006}));
}

}  // namespace
}  // namespace korvel
