#include "store/block_lists.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/error_state.h"
#include "store/block_maps.h"
#include "testing/block_fixtures.h"
#include "testing/element_vectors.h"

namespace korvel {
namespace {

using namespace fixtures;
using Ids = std::vector<BlockId>;

class BlockLists : public fixtures::BlockStoreTest {};

BlockId freedList = kNoBlock;
std::vector<BlockId> visited;

TEST_F(BlockLists, MapWritesBackOnlyTheElementsTheRoutineChanged) {
  BlockId list = MakeBlock(Ids{4, kNoBlock, 9});
  ASSERT_TRUE(MapBlockList(list, [](BlockId* id) {
    if (*id == 9) *id = 10;
  }));
  EXPECT_EQ(ReadBlock<BlockId>(list), (Ids{4, kNoBlock, 10}));

  // The routine frees the list and changes nothing: a write-back would fail on the freed
  // list and post an error.
  freedList = MakeBlock(Ids{4});
  ASSERT_TRUE(MapBlockList(freedList, [](BlockId*) { FreeBlock(freedList); }));
  EXPECT_FALSE(ErrorPending());
  freedList = MakeBlock(Ids{4});
  MapBlockList(freedList, [](BlockId* id) {
    FreeBlock(freedList);
    *id = 5;
  });
  EXPECT_TRUE(ErrorPending());
}

TEST_F(BlockLists, ForEachVisitsEveryElementInOrder) {
  visited.clear();
  BlockId list = MakeBlock(Ids{3, kNoBlock, 1});
  ASSERT_TRUE(ForEachBlockInList(list, [](BlockId id) { visited.push_back(id); }));
  EXPECT_EQ(visited, (Ids{3, kNoBlock, 1}));
  EXPECT_FALSE(ForEachBlockInList(9999, [](BlockId id) { visited.push_back(id); }));
  EXPECT_EQ(visited.size(), 3u);
}

TEST_F(BlockLists, DeepDuplicatesCopyEveryListedBlockAndFreeingFreesThemAll) {
  BlockId a = MakeBlock(Bytes{1, 2});
  BlockId b = MakeBlock(Bytes{3});
  BlockId list = MakeBlock(Ids{a, kNoBlock, b});
  BlockId copy = kNoBlock;
  ASSERT_TRUE(DuplicateBlockListDeep(list, &copy));
  const Ids copied = ReadBlock<BlockId>(copy);
  ASSERT_EQ(copied.size(), 3u);
  EXPECT_NE(copied[0], a);
  EXPECT_EQ(copied[1], kNoBlock);
  EXPECT_NE(copied[2], b);
  EXPECT_EQ(ReadBlock<uint8_t>(copied[0]), (Bytes{1, 2}));
  EXPECT_EQ(ReadBlock<uint8_t>(copied[2]), (Bytes{3}));
  EXPECT_EQ(ReadBlock<BlockId>(list), (Ids{a, kNoBlock, b}));

  ASSERT_TRUE(FreeBlockList(copy));
  EXPECT_FALSE(CheckBlockId(copy));
  EXPECT_FALSE(CheckBlockId(copied[0]));
  EXPECT_FALSE(CheckBlockId(copied[2]));
  ResetErrorState();
  EXPECT_TRUE(CheckBlockId(a));

  // A listed block that cannot be copied gives -1 in the copy, its error posted.
  BlockId damaged = MakeBlock(Ids{a, 9999});
  ASSERT_TRUE(DuplicateBlockListDeep(damaged, &copy));
  const Ids partly = ReadBlock<BlockId>(copy);
  EXPECT_NE(partly[0], kNoBlock);
  EXPECT_EQ(partly[1], kNoBlock);
  EXPECT_TRUE(ErrorPending());
}

// An id past the merged file's ids names nothing: it becomes none.
TEST_F(BlockLists, TheMergeShiftMovesEveryListedIdButNone) {
  BlockId list = MakeBlock(Ids{0, kNoBlock, 2, 9999});
  SetBlockMergeBase();
  const BlockId base = BlockIdCapacity();
  // The table grows past the base, as a merge of a few blocks grows it.
  while (BlockIdCapacity() < base + 3) MakeBlock(Ids{});
  ASSERT_TRUE(ShiftMergedBlockList(list));
  EXPECT_EQ(ReadBlock<BlockId>(list), (Ids{base, kNoBlock, base + 2, kNoBlock}));
}

}  // namespace
}  // namespace korvel
