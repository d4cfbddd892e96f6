// Special commands 21 to 24 over the front variable window's relation, and how a new
// selection combines with the old one by the selection mode.

#include "plots/palette_case_commands.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/floating_palettes.h"
#include "platform/shell_state.h"
#include "plots/case_selection.h"
#include "store/block_views.h"
#include "store/case_flags.h"
#include "store/case_state_blocks.h"
#include "store/object_values.h"
#include "store/owned_value.h"
#include "store/relation_case_records.h"
#include "testing/variable_windows_for_test.h"

namespace korvel {
namespace {

class PaletteCaseCommands : public VariableWindowTest {
 protected:
  void SetUp() override {
    VariableWindowTest::SetUp();
    relationObject_ = NewRelation(6);
    OpenAt(NewMember(relationObject_, 6), PixelRect{40, 20, 180, 160});
  }
  std::vector<uint16_t> Words() const {
    OwnedValue relation;
    BlockId states = kNoBlock;
    int32_t count = 0;
    std::vector<uint16_t> out;
    if (!GetCachedRelation(relationObject_, relation.out()) ||
        !GetRelationCaseStates(relation.id(), &count, &states)) {
      return out;
    }
    LockedBlock locked(states, LockedBlock::Access::Read);
    const std::span<const uint16_t> words = ElementsOf<const uint16_t>(locked.bytes());
    out.assign(words.begin(), words.begin() + count);
    return out;
  }
  CellId relationObject_ = kNoCell;
};

// Cases 1 and 2 selected take colour 10, then no colour (255); cases 0, 3 and 4 colour 9.
// Selecting by colour compares the low 6 bits: no colour is 63.
TEST_F(PaletteCaseCommands, ColoursGoToTheSelectedCasesAndSelectByTheirLowSixBits) {
  SetFrontRelationCaseMarks(0, 1);
  SetPaletteColourChoice(9);
  ApplyPaletteColourToSelection();
  SetFrontRelationCaseMarks(3, 5);
  ApplyPaletteColourToSelection();
  SetFrontRelationCaseMarks(1, 3);
  SetPaletteColourChoice(10);
  ApplyPaletteColourToSelection();
  std::vector<uint16_t> words = Words();
  ASSERT_EQ(words.size(), 6u);
  const uint16_t colours[] = {9, 10, 10, 9, 9, 0xFF};  // new cases have none
  for (size_t i = 0; i < words.size(); ++i) EXPECT_EQ(words[i] & kCaseColourBits, colours[i]) << i;
  SetPaletteColourChoice(-1);
  ApplyPaletteColourToSelection();
  words = Words();
  EXPECT_EQ(words[1] & kCaseColourBits, 0xFF);
  EXPECT_EQ(words[2] & kCaseColourBits, 0xFF);

  // Mode 0 replaces the selection with the cases of no colour: 1, 2 and 5.
  SetSelectionMode(0);
  SelectCasesWithPaletteColour();
  words = Words();
  for (size_t i = 0; i < words.size(); ++i) {
    EXPECT_EQ((words[i] & kCaseSelectedBit) != 0, i == 1 || i == 2 || i == 5) << i;
  }
  // Mode 4 intersects with the cases of colour 9 (none of them selected): nothing stays.
  SetSelectionMode(4);
  SetPaletteColourChoice(9);
  SelectCasesWithPaletteColour();
  words = Words();
  for (size_t i = 0; i < words.size(); ++i) EXPECT_EQ(words[i] & kCaseSelectedBit, 0) << i;
}

TEST_F(PaletteCaseCommands, SymbolsGoToTheSelectedCasesOnly) {
  SetFrontRelationCaseMarks(2, 4);
  SetPaletteSymbolChoice(7);
  ApplyPaletteSymbolToSelection();
  const std::vector<uint16_t> words = Words();
  ASSERT_EQ(words.size(), 6u);
  for (size_t i = 0; i < words.size(); ++i) {
    EXPECT_EQ((words[i] & kCaseSymbolBits) >> kCaseSymbolShift, i == 2 || i == 3 ? 7 : 2) << i;
  }
  // Shift makes any mode a toggle: the cases of symbol 7 leave the selection.
  SetSelectionMode(2);
  MutableInputState().shiftKeyDown = true;
  SelectCasesWithPaletteSymbol();
  MutableInputState().shiftKeyDown = false;
  for (uint16_t word : Words()) EXPECT_EQ(word & kCaseSelectedBit, 0);
}

}  // namespace
}  // namespace korvel
