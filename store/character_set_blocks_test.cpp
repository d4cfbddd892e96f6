/*
 * Checks the character set conversion on small blocks: the copying functions with their line ends,
 * the in-place conversion over all 256 byte values, and the refusal of a bad count or block.
 */
#include "store/character_set_blocks.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "foundation/error_state.h"
#include "testing/block_fixtures.h"

namespace korvel {
namespace {

using fixtures::MakeBlock;
using fixtures::ReadBlock;
using Bytes = std::vector<uint8_t>;

class CharacterSetBlocks : public fixtures::BlockStoreTest {};

// Mac Roman 178 (less-or-equal) is Windows 141, 219 (currency) 164, 135 (a acute) 225.
TEST_F(CharacterSetBlocks, LineEndsAndTheUpperHalfCrossBothWays) {
  const Bytes text = {'a', 13, 178, 219, 10, 135};
  const Bytes codes = {'a', 10, 141, 164, 10, 225};
  BlockId out = kNoBlock;
  const BlockId source = MakeBlock(text);
  ASSERT_TRUE(TextBlockToPlatformCodes(&out, source));
  EXPECT_EQ(ReadBlock<uint8_t>(out), codes);
  EXPECT_EQ(ReadBlock<uint8_t>(source), text);
  ASSERT_TRUE(PlatformCodesToTextBlock(&out, MakeBlock(codes)));
  // The 10 at index 4 of the first text comes back as 13, because both line ends had become 10 in
  // the codes.
  EXPECT_EQ(ReadBlock<uint8_t>(out), (Bytes{'a', 13, 178, 219, 13, 135}));
  ASSERT_TRUE(TextBlockToPlatformCodes(&out, MakeBlock(Bytes{})));
  EXPECT_TRUE(ReadBlock<uint8_t>(out).empty());
}

// The in-place conversion exchanges no line ends, so here even 10 and 13 return unchanged.
TEST_F(CharacterSetBlocks, EveryByteButALineEndComesBack) {
  Bytes all(256);
  std::iota(all.begin(), all.end(), 0);
  const BlockId block = MakeBlock(all);
  ASSERT_TRUE(ConvertBlockCharacterSet(block, 256, CharacterSetDirection::MacRomanToPlatform));
  // Without this, a conversion that did nothing would pass the round trip.
  EXPECT_NE(ReadBlock<uint8_t>(block), all);
  ASSERT_TRUE(ConvertBlockCharacterSet(block, 256, CharacterSetDirection::PlatformToMacRoman));
  EXPECT_EQ(ReadBlock<uint8_t>(block), all);
  // Only the first count bytes change.
  ASSERT_TRUE(ConvertBlockCharacterSet(block, 129, CharacterSetDirection::MacRomanToPlatform));
  const Bytes after = ReadBlock<uint8_t>(block);
  // A count of 129 covers indices 0 to 128: Mac Roman 128 becomes 196, while index 129 keeps its
  // value.
  EXPECT_EQ(after[128], 196);
  EXPECT_EQ(after[129], 129);
}

TEST_F(CharacterSetBlocks, ACountPastTheBlockFails) {
  const BlockId block = MakeBlock(Bytes{200, 201});
  EXPECT_FALSE(ConvertBlockCharacterSet(block, 3, CharacterSetDirection::PlatformToMacRoman));
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
  ClearError();
  // The count is checked before any byte is converted.
  EXPECT_EQ(ReadBlock<uint8_t>(block), (Bytes{200, 201}));
  BlockId out = kNoBlock;
  EXPECT_FALSE(TextBlockToPlatformCodes(&out, kNoBlock));
  ClearError();
}

}  // namespace
}  // namespace korvel
