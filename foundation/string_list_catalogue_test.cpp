/*
 * Checks the built-in string lists in their source form. CatalogueLists walks both tables up to
 * their end entries and gathers the texts by list number, and Item picks one text from the result.
 * The tests compare counts, order, sizes and chosen texts with values written out here, so adding
 * or removing an item also means changing the stated count and kStringListCatalogueSize.
 */
#include "foundation/string_list_catalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace korvel {
namespace {

// The lists as the two tables hold them, list number to items in order.
std::map<int, std::vector<std::string>> CatalogueLists() {
  std::map<int, std::vector<std::string>> lists;
  for (auto table : {StringListTable0To36(), StringListTable37To90()}) {
    for (const StringListSource& entry : table) {
      // Leaves only the inner loop, so the second table is still read after the first one's end
      // entry.
      if (entry.list < 0) break;
      // The first entry of a list creates its vector; later ones are appended in table order,
      // which gives each item its number.
      lists[entry.list].emplace_back(entry.text);
    }
  }
  return lists;
}

std::string Item(int list, int item) {
  // Item 1 is index 0. Both calls to at throw for a list or item that does not exist, instead of
  // reading past the end.
  return CatalogueLists().at(list).at(static_cast<size_t>(item - 1));
}

TEST(StringListCatalogue, EveryListHasItsStatedItemCount) {
  // The item counts stated in each list's heading; there is no list 45.
  const std::map<int, int> stated = {
      {0, 9},   {1, 21},  {2, 36},  {3, 15},  {4, 29},   {5, 16},  {6, 8},   {7, 9},
      {8, 5},   {9, 4},   {10, 66}, {11, 9},  {12, 6},   {13, 8},  {14, 3},  {15, 9},
      {16, 5},  {17, 11}, {18, 35}, {19, 14}, {20, 2},   {21, 35}, {22, 12}, {23, 103},
      {24, 31}, {25, 10}, {26, 2},  {27, 26}, {28, 25},  {29, 23}, {30, 30}, {31, 19},
      {32, 31}, {33, 26}, {34, 59}, {35, 18}, {36, 7},   {37, 307}, {38, 27}, {39, 4},
      {40, 3},  {41, 39}, {42, 22}, {43, 40}, {44, 38},  {46, 26}, {47, 24}, {48, 13},
      {49, 183}, {50, 7}, {51, 1},  {52, 4},  {53, 2},   {54, 2},  {55, 15}, {56, 2},
      {57, 23}, {58, 13}, {59, 3},  {60, 2},  {61, 7},   {62, 3},  {63, 22}, {64, 99},
      {65, 5},  {66, 6},  {67, 2},  {68, 5},  {69, 9},   {70, 38}, {71, 15}, {72, 1},
      {73, 35}, {74, 3},  {75, 11}, {76, 2},  {77, 8},   {78, 11}, {79, 39}, {80, 9},
      {81, 32}, {82, 1},  {83, 10}, {84, 7},  {85, 2},   {86, 1},  {87, 5},  {88, 1},
      {89, 17}, {90, 300},
  };
  auto lists = CatalogueLists();
  // Equal sizes, together with the lookup of every stated number below, rule out a list that is in
  // the tables but not stated here.
  ASSERT_EQ(lists.size(), stated.size());
  int total = 0;
  for (const auto& [list, count] : stated) {
    // Must come before lists[list], which would quietly create an empty list for a missing number.
    ASSERT_TRUE(lists.count(list)) << list;
    EXPECT_EQ(static_cast<int>(lists[list].size()), count) << "list " << list;
    total += count;
  }
  // The counts can each be right only if the constant agrees with their sum, 2283.
  EXPECT_EQ(total, kStringListCatalogueSize);
}

TEST(StringListCatalogue, ListsComeInOrderEachInOneRun) {
  // Kept across both tables, so the second may not begin below the number where the first ended.
  int previous = -1;
  int total = 0;
  for (auto table : {StringListTable0To36(), StringListTable37To90()}) {
    ASSERT_FALSE(table.empty());
    // The span includes its end entry, so back() reaches it.
    EXPECT_EQ(table.back().list, -1);  // the end entry
    for (const StringListSource& entry : table) {
      if (entry.list < 0) break;
      // Equal numbers are the items of one list. Since the number never falls, a list that has
      // been left cannot come back later.
      EXPECT_GE(entry.list, previous);
      EXPECT_NE(entry.list, 45);
      previous = entry.list;
      ++total;
    }
  }
  EXPECT_EQ(previous, 90);
  EXPECT_EQ(total, kStringListCatalogueSize);
  EXPECT_EQ(StringListTable0To36()[0].list, 0);
  EXPECT_EQ(StringListTable37To90()[0].list, 37);
}

TEST(StringListCatalogue, TextsFitThePoolWithRoomToSpare) {
  size_t poolBytes = 0;
  size_t longest = 0;
  for (const auto& [list, items] : CatalogueLists()) {
    for (const std::string& text : items) {
      longest = std::max(longest, text.size());
      poolBytes += text.size() + 1;  // the length byte
    }
  }
  // A length byte can state at most 255, so this leaves ten bytes spare.
  EXPECT_LE(longest, 245u);
  // Compares the share of the pool with nine tenths in whole numbers: the texts with their length
  // bytes must stay below 36864 of 40960 bytes.
  EXPECT_LT(poolBytes * 10, 40960u * 9);
}

TEST(StringListCatalogue, NonAsciiTextsAreMacRomanBytes) {
  struct Case {
    int list;
    int item;
    // Hex escapes keep the expected bytes independent of this source's encoding. An escape takes
    // in every hex digit that follows it, so a literal such as "Gr\xbe" has to be closed before
    // the c of "co-Latin".
    const char* bytes;
  };
  // Mac Roman codes: 0x8E e acute, 0xA5 bullet, 0xA8 registered sign, 0xAD not-equal,
  // 0xB0 infinity, 0xB1 plus-minus, 0xB2 less-or-equal, 0xB3 greater-or-equal, 0xB5 micro,
  // 0xB7 summation, 0xB8 product, 0xB9 pi, 0xBE ae, 0xC0 inverted question mark, 0xC2 not,
  // 0xC3 square root, 0xC5 almost-equal, 0xC9 ellipsis, 0xD1 em dash, 0xD2 and 0xD3 curly
  // double quotes, 0xD5 right single quote, 0xD6 division sign.
  const Case cases[] = {
      {1, 5, "\xb7 ranks"},
      {2, 17, "Plot Scale\xc9"},
      {7, 7, "Gr\xbe" "co-Latin"},
      {11, 1, "Korvel\xa8"},
      {11, 7, "Korvel\xa8 Preferences"},
      {19, 8, "The \xd2Library\xd3 folder could not be found. It should be in the folder "
              "containing Korvel."},
      {23, 9, "Individual \xb5\xd5s"},
      {23, 13, "\xb5^0-\xb5^1"},
      {23, 19, "Scheff\x8e "},
      {25, 3, "expected \xd2)\xd3"},
      {25, 5, "I don\xd5t recognize this in this context."},
      {42, 3, "\xc0"},
      {42, 9, "\xc9"},
      {42, 14, "\xad"},
      {42, 17, "\xb2"},
      {42, 18, "\xb3"},
      {49, 108, "\xa5"},
      {64, 42, "\xc5"},
      {64, 43, "\xb1"},
      {64, 47, "cum\xb7"},
      {79, 26, "\xc3"},
      {79, 29, "\xb9"},
      {79, 30, "\xb8"},
      {79, 31, "\xb0"},
      {79, 33, "\xd6"},
      {79, 39, "\xc2"},
      {90, 18, "1/\xc3"},
      {90, 96, "\xd1\xd1\xd1\xd1\xd1\xd1\xd1\xd1\xd1"},
      {90, 252, "Save changes to \xd2^0\xd3 before closing?"},
  };
  for (const Case& c : cases) {
    // The left side is a std::string, so the texts are compared and not the pointers.
    EXPECT_EQ(Item(c.list, c.item), c.bytes) << "list " << c.list << " item " << c.item;
  }
}

TEST(StringListCatalogue, ItemsKeepTheirBlanksEmptyItemsAndNumbers) {
  struct Case {
    int list;
    int item;
    const char* text;
  };
  // Blanks at either end belong to a text, and an empty item still holds its place; dropping one
  // would shift the numbers of all items after it in the list.
  const Case cases[] = {
      {2, 30, ""},          // empty
      {11, 5, ""},          // not used
      {4, 25, " for "},
      {10, 66, "Sums of Squares          "},
      {24, 3, "3"},         // an item that holds its own number
      {24, 24, "24"},
      {24, 31, "The percentile must be a number stricly between 0 and 50."},
      {27, 21, "21"},
      {28, 13, "       Regression aborted."},
      {37, 1, "sqrt"},
      {37, 138, ""},
      {37, 307, "Coefficients"},
      {42, 1, " "},
      {42, 2, "  "},
      {49, 72, "    "},
      {70, 32, "(You will be allowed to save changes first)', ', '"},
      {79, 16, "INF"},
      {79, 19, "PI"},
      {90, 1, ""},
      {90, 300, "Drop Prob"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Item(c.list, c.item), c.text) << "list " << c.list << " item " << c.item;
  }
  // The loop refers into this map, so it is held in a variable while the loop runs. All 39 items
  // of list 41 are empty.
  const auto lists = CatalogueLists();
  for (const std::string& text : lists.at(41)) EXPECT_EQ(text, "");
}

TEST(StringListCatalogue, SupportLinesKeepOnlyTheirQuotedText) {
  EXPECT_EQ(Item(32, 28), "Please call Ostrel at for assistance.");
  // The two blanks before "Please" are part of the text and are compared too.
  EXPECT_EQ(Item(38, 21), "an error in case counts has been detected.  Please call Ostrel at");
}

}  // namespace
}  // namespace korvel
