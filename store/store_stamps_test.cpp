// Which writes of the store advance which stamp, and that reads advance none: a writer that
// forgot its stamp would leave what is derived from the store stale.

#include "store/store_stamps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_space.h"
#include "store/id_lists.h"
#include "store/property_table.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

constexpr PropertyKey kPlaceKey = -107;
constexpr PropertyKey kOtherKey = -5;

struct Stamps {
  uint64_t cells, blocks, place, contents, other;
};

Stamps Now() {
  return {CellStamp(), BlockStamp(), PropertyStamp(kPlaceKey),
          PropertyStamp(kFolderContentsKey), PropertyStamp(kOtherKey)};
}

class StoreStamps : public ObjectStoreTest {};

TEST_F(StoreStamps, EachWriterAdvancesItsOwnStampAndReadsAdvanceNone) {
  const CellId object = ObjectCellForTest();
  const CellId listed = ObjectCellForTest();
  ASSERT_TRUE(SetProperty(object, kPlaceKey, 1));
  ASSERT_TRUE(AddIdToProperty(object, kFolderContentsKey, listed));
  // Each case's stamps in the order cells, blocks, place (-107), contents (-6), another key
  // (-5): y it advances, n it stays, - either (a release may tell listeners that write).
  struct Case {
    std::string what;
    std::function<void()> step;
    std::string advances;
  };
  const Case cases[] = {
      {"a read of a property", [&] { GetPropertyOr(object, kPlaceKey, 0); }, "nnnnn"},
      {"a read of a list", [&] { IdsInProperty(object, kFolderContentsKey); }, "nnnnn"},
      {"the same value set again", [&] { SetProperty(object, kPlaceKey, 1); }, "nnnnn"},
      {"a new value", [&] { SetProperty(object, kPlaceKey, 2); }, "nnynn"},
      // A new entry heads the object's chain, which the cell holds.
      {"another key added", [&] { AddProperty(object, kOtherKey, 7); }, "ynnny"},
      {"another key removed", [&] { RemoveProperty(object, kOtherKey); }, "ynnny"},
      {"an id added to a list", [&] { AddIdToProperty(object, kFolderContentsKey, object); },
       "nynnn"},
      {"an id moved in a list",
       [&] { MoveIdToFront(GetPropertyOr(object, kFolderContentsKey, kNoBlock), 1); }, "nynnn"},
      {"a list emptied, which loses its block and its entry",
       [&] {
         RemoveIdFromProperty(object, kFolderContentsKey, object);
         RemoveIdFromProperty(object, kFolderContentsKey, listed);
       },
       "-yny-"},
      // What was read through either block's handle is now the other's.
      {"two blocks' memory exchanged",
       [&] {
         BlockId a = kNoBlock;
         BlockId b = kNoBlock;
         ASSERT_TRUE(NewBlock(4, &a) && NewBlock(8, &b));
         const uint64_t made = BlockStamp();
         ASSERT_TRUE(ExchangeBlockMemory(a, b));
         EXPECT_NE(BlockStamp(), made);
       },
       "nynnn"},
      {"a cell released", [&] { ReleaseCell(listed); }, "y----"},
      {"a cell made", [&] { ObjectCellForTest(); }, "y----"},
      {"a subtype changed", [&] { SetCellSubtype(object, 11); }, "ynnnn"},
      {"every property of the object removed", [&] { RemoveAllProperties(object); }, "nnynn"},
      {"the table handed out for a whole-store pass", [&] { PropertyEntryRecords(); }, "nnyyy"},
      {"the cells handed out for a whole-store pass", [&] { CellRecords(); }, "ynnnn"},
      {"the cells handed out for reading", [&] { CellRecordsToRead(); }, "nnnnn"},
      // What was read through the cells before is no longer where they are.
      {"the space grown", [&] { GrowCellSpace(); }, "ynnnn"},
  };
  for (const Case& c : cases) {
    const Stamps before = Now();
    c.step();
    const Stamps after = Now();
    const bool advanced[] = {after.cells != before.cells, after.blocks != before.blocks,
                             after.place != before.place, after.contents != before.contents,
                             after.other != before.other};
    for (size_t i = 0; i < 5; ++i) {
      if (c.advances[i] == '-') continue;
      EXPECT_EQ(advanced[i], c.advances[i] == 'y') << c.what << ", stamp " << i;
    }
  }
}

// A stamp taken before the store was reset is never met again by the next document's.
TEST_F(StoreStamps, AResetStoreNeverMeetsAnEarlierStamp) {
  const Stamps before = Now();
  FreeTestObjectStore();
  ASSERT_TRUE(NewTestObjectStore());
  const Stamps after = Now();
  EXPECT_NE(after.cells, before.cells);
  EXPECT_NE(after.blocks, before.blocks);
  EXPECT_NE(after.place, before.place);
  EXPECT_NE(after.contents, before.contents);
}

}  // namespace
}  // namespace korvel
