/*
 * Tests the copy of a relation's case flags into a window's own words. SetStates fills the
 * relation's words, Display builds a current window with words of its own, and Own reads those
 * back after the copy. One test follows the merged bits and the reported changes, the other a
 * window whose word count does not match the relation.
 */
#include "store/window_case_flags.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "store/block_content.h"
#include "store/current_window.h"
#include "store/property_table.h"
#include "store/relation_case_records.h"
#include "testing/evaluation_trees.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

class WindowCaseFlags : public ObjectStoreTest {
 protected:
  // A display of the relation, current, with its own words for count cases.
  CellId Display(CellId relation, const std::vector<uint16_t>& own) {
    const CellId window = WindowObjectForTest(22, 376);
    // The window's property gets a reference of its own; the test keeps the first one until its
    // closing ReleaseCell.
    RetainCell(relation);
    EXPECT_TRUE(AddProperty(window, -46, relation));
    EXPECT_TRUE(NewBlock(static_cast<int32_t>(own.size() * 2), &words_));
    for (size_t i = 0; i < own.size(); ++i) {
      EXPECT_TRUE(WriteBlockWord(words_, static_cast<int32_t>(i), own[i]));
    }
    // The window has to be current before the two fields are written, because
    // GetCurrentWindowState gives the state of whichever window is current.
    EnterWindowPort(window);
    const int32_t count = static_cast<int32_t>(own.size());
    std::memcpy(GetCurrentWindowState().data() + kWindowCaseCountOffset, &count, 4);
    std::memcpy(GetCurrentWindowState().data() + kWindowCaseWordsOffset, &words_, 4);
    return window;
  }
  // Reads the block that Display recorded in words_, so Display must have run first.
  std::vector<uint16_t> Own(size_t count) const {
    std::vector<uint16_t> words(count);
    for (size_t i = 0; i < count; ++i) {
      EXPECT_TRUE(ReadBlockWord(words_, static_cast<int32_t>(i), &words[i]));
    }
    return words;
  }
  static void SetStates(CellId relation, const std::vector<uint16_t>& words) {
    int32_t count = 0;
    BlockId states = kNoBlock;
    ASSERT_TRUE(GetRelationCaseStates(relation, &count, &states));
    for (size_t i = 0; i < words.size(); ++i) {
      ASSERT_TRUE(WriteBlockWord(states, static_cast<int32_t>(i), words[i]));
    }
  }
  BlockId words_ = kNoBlock;
};

// Bits 0-11 come from the relation, bits 12-15 stay the window's (the copy and keep masks
// at start-up, 0x0FFF and 0xF000).
TEST_F(WindowCaseFlags, TheRelationsFlagsReachTheWindowsOwnWords) {
  const CellId relation = fixtures::RelationOf(3);
  SetStates(relation, {0x0105, 0x00FF, 0x0203});
  Display(relation, {0xF000, 0x80FF, 0x0000});
  int32_t changes = 0;
  ASSERT_TRUE(ApplyFrontWindowCaseFlagsReportingChanges(&changes));
  // Case 0 joins 0x0105 with the kept 0xF000 to give 0xF105. Case 1 joins 0x00FF with the kept
  // 0x8000, which is the 0x80FF already there. Case 2 keeps nothing and takes 0x0203 whole.
  EXPECT_EQ(Own(3), (std::vector<uint16_t>{0xF105, 0x80FF, 0x0203}));
  // Case 0 gained the selection and colour 5, case 2 symbol 1 and colour 3.
  EXPECT_EQ(changes, 1 | 2 | 4);
  // The words already equal what the copy would make of them, so a second run must report nothing.
  ASSERT_TRUE(ApplyFrontWindowCaseFlagsReportingChanges(&changes));
  EXPECT_EQ(changes, 0);
  ReleaseCell(relation);
}

TEST_F(WindowCaseFlags, WordsForAnotherCaseCountAreLeftAlone) {
  const CellId relation = fixtures::RelationOf(3);
  SetStates(relation, {0x0105, 0x00FF, 0x0203});
  // Two words face three cases, so the count comparison refuses before a word is written.
  Display(relation, {0x0000, 0x0000});
  EXPECT_FALSE(ApplyFrontWindowCaseFlags());
  EXPECT_EQ(Own(2), (std::vector<uint16_t>{0x0000, 0x0000}));
  ReleaseCell(relation);
}

}  // namespace
}  // namespace korvel
