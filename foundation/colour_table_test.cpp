/*
 * Checks the colour table as it stands after the memory areas are created: its contents, its
 * order, its search by index and what happens when it is full. The fixture makes the arena anew
 * before each test, and no test calls BuildColourTable, so they all rest on CreateAreaArena
 * leaving the table filled. Tests that add entries can therefore change the table without
 * disturbing the others.
 */
#include "foundation/colour_table.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

#include "foundation/memory_areas.h"
#include "platform/colours.h"

namespace korvel {
namespace {

class ColourTable : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateAreaArena()); }
};

// Searches by colour index, since an entry's position differs from its index. A missing index
// answers 0xFFFF, which no expected colour has, so the index comparison in the caller fails
// instead of comparing black with black.
ColourEntry EntryOfIndex(uint16_t index) {
  for (int32_t position = 0; position < ColourEntryCount(); ++position) {
    if (ColourEntryAt(position).index == index) return ColourEntryAt(position);
  }
  return ColourEntry{0xFFFF, 0, 0, 0};
}

TEST_F(ColourTable, HoldsNinetyTwoColoursEachIndexOnceAndZerosBeyond) {
  EXPECT_EQ(GetCounter(kColourCounter), 92);
  std::set<uint16_t> seen;
  for (int32_t position = 0; position < 92; ++position) seen.insert(ColourEntryAt(position).index);
  // 92 distinct values with 0 as the smallest and 91 as the largest leave no gap, so each index
  // stands in the table once.
  EXPECT_EQ(seen.size(), 92u);
  EXPECT_EQ(*seen.begin(), 0);
  EXPECT_EQ(*seen.rbegin(), 91);
  // Words 368 to 511 are the 36 slots after the last built-in colour.
  for (int16_t word = 92 * 4; word < 128 * 4; ++word) {
    EXPECT_EQ(GetAreaWord(kColourTableArea, word), 0) << "word " << word;
  }
}

// The creation order's first sixteen positions and the tail, as the table lists them.
TEST_F(ColourTable, EntriesStandInCreationOrder) {
  const std::array<uint16_t, 17> first = {80, 64, 72, 76, 1,  11, 22, 28, 33,
                                          44, 55, 60, 68, 81, 87, 91, 0};
  for (size_t position = 0; position < first.size(); ++position) {
    EXPECT_EQ(ColourEntryAt(static_cast<int32_t>(position)).index, first[position]);
  }
  EXPECT_EQ(ColourEntryAt(17).index, 2);
  // Positions 17 to 71 hold the remaining 55 hues.
  EXPECT_EQ(ColourEntryAt(71).index, 63);  // the 62 hues 2..63 less the 7 placed early
  // Twelve greys follow at 72 to 83: 65 to 79 without 68, 72 and 76.
  EXPECT_EQ(ColourEntryAt(72).index, 65);
  EXPECT_EQ(ColourEntryAt(83).index, 79);
  const std::array<uint16_t, 8> last = {82, 83, 85, 84, 86, 88, 89, 90};
  for (size_t i = 0; i < last.size(); ++i) {
    EXPECT_EQ(ColourEntryAt(84 + static_cast<int32_t>(i)).index, last[i]);
  }
}

struct ExpectedColour {
  uint16_t index;
  uint16_t red;
  uint16_t green;
  uint16_t blue;
};

// Worked by hand from the rules: a fraction f is stored as f x 65536 rounded, 1 as 65535
// (tenths 6554 13107 19661 26214 32768 ..., twelfths 7/12 .. 11/12 38229 43691 49152 54613
// 60075); greys are (index - 64) x 4096 with white at 65535; the specials are listed.
TEST_F(ColourTable, ComponentsMatchTheRulesAndTheListedSpecials) {
  // The samples sit at both ends of each run, where a wrong bound would show. Index 6, for
  // example, has blue at (11 - 6) / 10, one half, hence 32768.
  const ExpectedColour expected[] = {
      {0, 0, 58982, 65535},      {1, 0, 65535, 65535},      {6, 0, 65535, 32768},
      {10, 0, 65535, 6554},      {11, 0, 65535, 0},         {12, 6554, 65535, 0},
      {16, 32768, 65535, 0},     {17, 38229, 65535, 0},     {21, 60075, 65535, 0},
      {22, 65535, 65535, 0},     {23, 65535, 60075, 0},     {27, 65535, 38229, 0},
      {28, 65535, 32768, 0},     {29, 65535, 26214, 0},     {32, 65535, 6554, 0},
      {33, 65535, 0, 0},         {34, 65535, 0, 6554},      {38, 65535, 0, 32768},
      {39, 65535, 0, 38229},     {43, 65535, 0, 60075},     {44, 65535, 0, 65535},
      {45, 60075, 0, 65535},     {49, 38229, 0, 65535},     {50, 32768, 0, 65535},
      {51, 26214, 0, 65535},     {54, 6554, 0, 65535},      {55, 0, 0, 65535},
      {56, 0, 6554, 65535},      {60, 0, 32768, 65535},     {63, 0, 52429, 65535},
      {64, 0, 0, 0},             {65, 4096, 4096, 4096},    {72, 32768, 32768, 32768},
      {79, 61440, 61440, 61440}, {80, 65535, 65535, 65535}, {81, 0x3333, 0xFFFF, 0x9999},
      {82, 0xCCCC, 0xCCCC, 0xFFFF}, {83, 0xA8F6, 0xE666, 0xA8F6}, {84, 0xFFFF, 0xCCCC, 0x9999},
      {85, 0xFFFF, 0xAE14, 0xAE14}, {86, 0xE666, 0xA8F6, 0xE666}, {87, 0xFFFF, 0x6666, 0x3333},
      {88, 0x6666, 0x0000, 0x6666}, {89, 0x0000, 0x6464, 0x1111}, {90, 0x9900, 0x9900, 0xCC00},
      {91, 0x6E96, 0x8104, 0x8A3C},
  };
  for (const ExpectedColour& colour : expected) {
    const ColourEntry entry = EntryOfIndex(colour.index);
    EXPECT_EQ(entry.index, colour.index);
    EXPECT_EQ(entry.red, colour.red) << "index " << colour.index;
    EXPECT_EQ(entry.green, colour.green) << "index " << colour.index;
    EXPECT_EQ(entry.blue, colour.blue) << "index " << colour.index;
  }
}

TEST_F(ColourTable, PositionSearchAnswersTheFirstEntryOrSix) {
  EXPECT_EQ(ColourTablePosition(80), 0);
  EXPECT_EQ(ColourTablePosition(22), 6);
  EXPECT_EQ(ColourTablePosition(0), 16);
  EXPECT_EQ(ColourTablePosition(90), 91);
  // Index 92 is in no entry and gets 6, the same answer as index 22, which really stands at
  // position 6; the result alone can't tell the two apart.
  EXPECT_EQ(ColourTablePosition(92), 6);
  EXPECT_EQ(ColourTablePosition(-1), 6);
}

TEST_F(ColourTable, EntriesPastTheTableAreDropped) {
  // Fills the 36 free slots, so that the next entry is the first one without a place.
  for (int i = 92; i < 128; ++i) AddColourEntry(5, 1, 2, 3);
  EXPECT_EQ(ColourEntryAt(127).index, 5);
  const int16_t counterBefore = GetCounter(kColourCounter);
  AddColourEntry(7, 7, 7, 7);
  // The counter moves on although the entry itself is dropped.
  EXPECT_EQ(GetCounter(kColourCounter), counterBefore + 1);
  EXPECT_EQ(ColourEntryAt(128).index, 0);
}

}  // namespace
}  // namespace korvel
