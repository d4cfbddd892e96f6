/*
 * Checks the mask and flag operations on small blocks whose results can be worked out by hand,
 * including an index block that is too small.
 */
#include "store/block_vector_operations.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/error_state.h"
#include "testing/block_fixtures.h"

namespace korvel {
namespace {

using fixtures::MakeBlock;
using fixtures::ReadBlock;

class BlockVectorOperations : public fixtures::BlockStoreTest {};

TEST_F(BlockVectorOperations, IncludedCasesAreCountedAndListedInCaseOrder) {
  // Both 1 and 2 exclude a case, as any non-zero byte does, which leaves cases 0 and 2.
  const BlockId mask = MakeBlock(std::vector<uint8_t>{0, 1, 0, 2});
  int32_t count = -1;
  ASSERT_TRUE(CountIncludedCases(mask, 4, &count));
  EXPECT_EQ(count, 2);
  const BlockId index = MakeBlock(std::vector<int32_t>{9, 9});
  ASSERT_TRUE(ListIncludedCasesInBlocks(mask, index, 4));
  EXPECT_EQ(ReadBlock<int32_t>(index), (std::vector<int32_t>{0, 2}));
  // Three included cases need three entries, but the index block holds two.
  EXPECT_FALSE(ListIncludedCasesInBlocks(MakeBlock(std::vector<uint8_t>{0, 0, 0}), index, 3));
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
}

TEST_F(BlockVectorOperations, AStateBitFollowsTheFlags) {
  // Covers a bit being set, two being cleared, and a flag other than 1.
  const BlockId words = MakeBlock(std::vector<uint16_t>{0x0000, 0xFFFF, 0x0100, 0x1234});
  ASSERT_TRUE(SetStateBitFromFlags(words, MakeBlock(std::vector<uint8_t>{1, 0, 0, 200}), 4,
                                   0x0100));
  EXPECT_EQ(ReadBlock<uint16_t>(words), (std::vector<uint16_t>{0x0100, 0xFEFF, 0x0000, 0x1334}));
}

}  // namespace
}  // namespace korvel
