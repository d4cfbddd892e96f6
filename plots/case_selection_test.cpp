// The selection modes' effect on the selected bit, from the modes' table: replace sets a hit
// and clears the rest, toggle flips a hit, add sets it, remove clears it, intersect clears
// what was not hit. Shift makes any gesture a toggle.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/preferences_record.h"
#include "plots/case_selection.h"
#include "testing/test_support.h"

namespace korvel {
namespace {

TEST(CaseSelection, EachModeCombinesTheHitsIntoTheSelectedBit) {
  // Four cases: hit and selected, hit and not, missed and selected, missed and not; the
  // other bits of each word stay.
  const std::vector<uint8_t> mask{0, 0, 1, 1};
  const std::vector<uint16_t> flags{0x0105, 0x0006, 0x0107, 0x0008};
  struct Case {
    SelectionMode mode;
    std::vector<uint16_t> after;
  };
  const Case cases[] = {
      {SelectionMode::Replace, {0x0105, 0x0106, 0x0007, 0x0008}},
      {SelectionMode::Toggle, {0x0005, 0x0106, 0x0107, 0x0008}},
      {SelectionMode::Add, {0x0105, 0x0106, 0x0107, 0x0008}},
      {SelectionMode::Remove, {0x0005, 0x0006, 0x0107, 0x0008}},
      {SelectionMode::Intersect, {0x0105, 0x0006, 0x0007, 0x0008}},
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> words = flags;
    CombineSelection(mask, words, c.mode);
    EXPECT_EQ(words, c.after) << static_cast<int>(c.mode);
  }
}

TEST(CaseSelection, ShiftTogglesWhateverThePalettesModeIs) {
  ResetAllModulesForTest();
  MutablePreferenceOptions().selectedSelectionMode = 2;
  EXPECT_EQ(SelectionModeFor(false), SelectionMode::Add);
  EXPECT_EQ(SelectionModeFor(true), SelectionMode::Toggle);
  MutablePreferenceOptions().selectedSelectionMode = 9;  // not a mode: replace
  EXPECT_EQ(SelectionModeFor(false), SelectionMode::Replace);
}

}  // namespace
}  // namespace korvel
