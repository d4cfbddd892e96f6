/*
 * Checks the string-list store against the catalogue and then at its limits. The earlier tests
 * read the lists that start-up built; the later ones reset the builder and write lists 100 and 101
 * over the same pool to reach the bounds on pool bytes, string count and text length. These leave
 * the shared store changed, so the reading tests need the catalogue's lists in place when they
 * begin.
 */
#include "foundation/string_lists.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "foundation/memory_areas.h"
#include "foundation/string_list_catalogue.h"

namespace korvel {
namespace {

// Skips the length byte, so the span must hold at least one byte, which ListStringAt gives even
// for a missing item.
std::string Text(std::span<const uint8_t> counted) {
  return std::string(counted.begin() + 1, counted.end());
}

std::string TextOf(const CountedString& s) {
  auto text = CountedText(s);
  return std::string(text.begin(), text.end());
}

TEST(StringLists, StartUpBuildsEveryListOfTheCatalogue) {
  EXPECT_EQ(StoredStringCount(), kStringListCatalogueSize);
  EXPECT_EQ(GetStringListBuilderState().openList, kNoStringList);
  EXPECT_LT(GetStringListBuilderState().poolCursor * 10, uint32_t{kStringPoolBytes} * 9);

  std::map<int, std::vector<std::string>> catalogue;
  for (auto table : {StringListTable0To36(), StringListTable37To90()}) {
    for (const StringListSource& entry : table) {
      if (entry.list >= 0) catalogue[entry.list].emplace_back(entry.text);
    }
  }
  // Covers the whole capacity, so numbers without a list, such as 45 and 91 to 127, are checked
  // for their empty answers as well.
  for (int16_t list = 0; list < kStringListCapacity; ++list) {
    auto found = catalogue.find(list);
    if (found == catalogue.end()) {
      EXPECT_EQ(StringListFirst(list), kNoStringList) << list;
      EXPECT_EQ(StringListCount(list), 0) << list;
      continue;
    }
    ASSERT_EQ(StringListCount(list), found->second.size()) << list;
    for (size_t i = 0; i < found->second.size(); ++i) {
      EXPECT_EQ(ListStringText(list, static_cast<int16_t>(i + 1)), found->second[i])
          << "list " << list << " item " << i + 1;
    }
  }
  EXPECT_EQ(StringListFirst(45), kNoStringList);
  EXPECT_EQ(StringListCount(45), 0);
}

TEST(StringLists, ItemsAreOneBasedInEveryFetch) {
  EXPECT_EQ(Text(ListStringAt(37, 0)), "sqrt");
  // Index 306 is item 307, the last one in the list.
  EXPECT_EQ(Text(ListStringAt(37, 306)), "Coefficients");
  EXPECT_EQ(StringListCount(37), 307);
  CountedString s;
  CopyListString(&s, 40, 1);
  EXPECT_EQ(TextOf(s), "Linear Congruential");
  AppendListString(&s, 42, 13);
  EXPECT_EQ(TextOf(s), "Linear Congruential=");
  EXPECT_EQ(Text(WordString(2)), "Drag in a variable");
  EXPECT_EQ(Text(WordString(300)), "Drop Prob");
  EXPECT_EQ(EmptyWordString().size(), 1u);
  EXPECT_EQ(EmptyWordString()[0], 0);
}

TEST(StringLists, ListsAndItemsThatDoNotExistReadAsEmpty) {
  CountedString s;
  // A nonzero length beforehand shows that copying a missing item clears the old text.
  s.bytes[0] = 3;
  CopyListString(&s, 45, 1);
  EXPECT_EQ(CountedLength(s), 0);
  // List 0 has 9 items, so index 9 is the first past its end, as 300 is for list 90; 128 is the
  // first number beyond the capacity.
  for (auto [list, item] : {std::pair<int16_t, int32_t>{0, 9}, {0, -1}, {-1, 0}, {128, 0},
                            {200, 0}, {90, 300}}) {
    EXPECT_EQ(ListStringAt(list, item).size(), 1u) << list << " " << item;
  }
}

TEST(StringLists, AppendingCutsAt255Bytes) {
  CountedString s;
  // 250 + 6 would be 256, so only five letters fit, in bytes 251 to 255.
  s.bytes[0] = 250;
  AppendListString(&s, 39, 3);  // "Medium"
  EXPECT_EQ(CountedLength(s), 255);
  EXPECT_EQ(s.bytes[251], 'M');
  EXPECT_EQ(s.bytes[255], 'u');  // "Mediu"
}

TEST(StringLists, AStringEndingOnTheLastPoolByteIsStoredAndOneMoreIsDropped) {
  // Empties the pool and the counter but not the lists' tables, so the test builds a list number
  // that the catalogue does not use.
  ResetStringListBuilder();
  OpenStringList(100);
  const std::string filler(254, 'x');  // 255 bytes with its length byte
  // 40960 / 255 is 160, so the fillers take 40800 bytes and leave 160 for the next string and its
  // length byte.
  for (int i = 0; i < kStringPoolBytes / 255; ++i) AddListString(filler.c_str());
  uint32_t left = kStringPoolBytes - GetStringListBuilderState().poolCursor;
  // Ends exactly on byte 40960.
  AddListString(std::string(left - 1, 'y').c_str());
  EXPECT_EQ(GetStringListBuilderState().poolCursor, uint32_t{kStringPoolBytes});
  int32_t stored = StoredStringCount();
  // Even an empty string needs a byte for its length, so this one is dropped too.
  AddListString("");
  AddListString("z");
  EXPECT_EQ(StoredStringCount(), stored);
  CloseStringList();
  EXPECT_EQ(StringListCount(100), stored);
  EXPECT_EQ(Text(ListStringAt(100, stored - 1)), std::string(left - 1, 'y'));

  // A list closed with nothing added still records where it would begin, which sets it apart from
  // a list never built.
  OpenStringList(101);
  CloseStringList();
  EXPECT_EQ(StringListFirst(101), stored);
  EXPECT_EQ(StringListCount(101), 0);
}

TEST(StringLists, TheOffsetsTableBoundsTheStringCount) {
  ResetStringListBuilder();
  OpenStringList(100);
  // All 2510 strings would need only 5020 pool bytes, so the offsets table is the limit that is
  // reached.
  for (int i = 0; i < kStringOffsetCount + 10; ++i) AddListString("a");
  CloseStringList();
  EXPECT_EQ(StoredStringCount(), kStringOffsetCount);
  EXPECT_EQ(StringListCount(100), kStringOffsetCount);
}

TEST(StringLists, LongLiteralsAreCutAt255Bytes) {
  ResetStringListBuilder();
  OpenStringList(100);
  AddListString(std::string(300, 'q').c_str());
  CloseStringList();
  // The 255 bytes that were kept and their length byte; the pool cursor moves by the same 256.
  EXPECT_EQ(ListStringAt(100, 0).size(), 256u);
  EXPECT_EQ(GetStringListBuilderState().poolCursor, 256u);
}

}  // namespace
}  // namespace korvel
