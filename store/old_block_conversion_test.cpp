#include "store/old_block_conversion.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/error_state.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "testing/block_store_for_test.h"

namespace korvel {
namespace {

class OldBlockConversion : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(store_.ok()); }
  EmptyBlockStoreForTest store_;
};

// The extended reals of 1.0 and 3.0.
const std::vector<uint8_t> kOneAndThree = {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0,
                                           0x40, 0x00, 0xC0, 0, 0, 0, 0, 0, 0, 0};

BlockId Of(const std::vector<uint8_t>& bytes) { return BlockOfForTest(bytes); }



TEST_F(OldBlockConversion, RealBlocksByVersionAndSize) {
  // Below version 36: 10n bytes are extended reals, replaced by a new block of doubles.
  const BlockId extended = BlockOfForTest(kOneAndThree);
  BlockId block = extended;
  EXPECT_TRUE(ConvertOldRealBlock(&block, 2, 35, true));
  EXPECT_NE(block, extended);
  EXPECT_FALSE(HoldsBlock(extended));
  EXPECT_EQ(BlockDoublesForTest(block), (std::vector<double>{1.0, 3.0}));
  // 8n bytes are doubles, reversed from the other platform.
  const BlockId reversed = Of({0x3F, 0xF0, 0, 0, 0, 0, 0, 0});
  block = reversed;
  EXPECT_TRUE(ConvertOldRealBlock(&block, 1, 35, true));
  EXPECT_EQ(block, reversed);
  EXPECT_EQ(BlockDoublesForTest(block), (std::vector<double>{1.0}));
  // Any other size gives -1 and the block stays.
  const BlockId odd = Of(std::vector<uint8_t>(12, 0));
  block = odd;
  EXPECT_FALSE(ConvertOldRealBlock(&block, 1, 35, true));
  EXPECT_EQ(block, kNoBlock);
  EXPECT_TRUE(HoldsBlock(odd));
  // From version 36 on the block holds doubles, whatever its size.
  block = Of({0x40, 0x08, 0, 0, 0, 0, 0, 0});
  EXPECT_TRUE(ConvertOldRealBlock(&block, 1, 36, true));
  EXPECT_EQ(BlockDoublesForTest(block), (std::vector<double>{3.0}));
  EXPECT_FALSE(ErrorPending());
}

TEST_F(OldBlockConversion, IntegerBlocksAreWidenedBelowVersion24AndSwappedFromThen) {
  BlockId block = Of({0xFF, 0xFE, 0x01, 0x2C});  // big-endian -2 and 300
  EXPECT_TRUE(ConvertOldIntegerBlock(&block, 23, true));
  EXPECT_EQ(BlockLongsForTest(block), (std::vector<int32_t>{-2, 300}));
  block = Of({0xFE, 0xFF, 0x2C, 0x01});  // this platform's -2 and 300
  EXPECT_TRUE(ConvertOldIntegerBlock(&block, 20, false));
  EXPECT_EQ(BlockLongsForTest(block), (std::vector<int32_t>{-2, 300}));
  block = Of({0, 0, 0, 5});
  EXPECT_TRUE(ConvertOldIntegerBlock(&block, 24, true));
  EXPECT_EQ(BlockLongsForTest(block), (std::vector<int32_t>{5}));
  block = Of({1, 2});
  EXPECT_TRUE(ConvertOldBlock(&block, OldBlockForm::Words, true));
  EXPECT_EQ(BlockBytesForTest(block), (std::vector<uint8_t>{2, 1}));
  // A block the store does not hold is left as it is.
  block = 900;
  EXPECT_FALSE(ConvertOldBlock(&block, OldBlockForm::Longs, true));
  EXPECT_EQ(block, 900);
  EXPECT_FALSE(ErrorPending());
}

}  // namespace
}  // namespace korvel
