/*
 * Builds id blocks of named objects, makes text vectors from them and reads the items back as
 * strings to compare with names written out by hand.
 */
#include "desktop/name_text_vectors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/cell_constructors.h"
#include "store/cell_readers.h"
#include "store/id_lists.h"
#include "store/text_vectors.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

class NameTextVectors : public ObjectStoreTest {
 protected:
  // The block starts with no ids and takes one append per object, so it keeps the order of the
  // argument. The caller frees it.
  BlockId List(const std::vector<CellId>& ids) {
    BlockId list = kNoBlock;
    EXPECT_TRUE(NewCellIdBlock(0, &list));
    for (CellId id : ids) EXPECT_TRUE(AppendIdToBlock(list, id));
    return list;
  }
  static std::vector<std::string> Items(CellId cell) {
    TextVector vector;
    EXPECT_TRUE(GetTextVectorOfCell(cell, &vector));
    std::vector<std::string> items;
    for (int32_t i = 0; i < vector.count; ++i) {
      CountedString item;
      EXPECT_TRUE(GetTextVectorItem(vector, i, &item));
      items.push_back(fixtures::TextOf(item));
    }
    return items;
  }
};

TEST_F(NameTextVectors, TheNamesOfTheFirstCountVariablesInOrder) {
  const BlockId list = List({NamedObjectForTest("height"), NamedObjectForTest("w"),
                             NamedObjectForTest("a longer name")});
  struct Case {
    int32_t count;
    std::vector<std::string> items;
  };
  // The block holds three ids throughout: count 2 leaves out the last, and count 0 still makes a
  // cell, a vector without items.
  const Case cases[] = {
      {3, {"height", "w", "a longer name"}},
      {2, {"height", "w"}},
      {0, {}},
  };
  for (const Case& c : cases) {
    CellId names = kNoCell;
    ASSERT_TRUE(MakeNameTextVector(list, c.count, &names)) << c.count;
    EXPECT_EQ(Items(names), c.items);
    ReleaseCell(names);
  }
  CellId none = kNoCell;
  // Four names are asked of three ids, so the size check refuses before a name is read.
  EXPECT_FALSE(MakeNameTextVector(list, 4, &none));
  EXPECT_EQ(none, kNoCell);
  FreeBlock(list);
}

}  // namespace
}  // namespace korvel
