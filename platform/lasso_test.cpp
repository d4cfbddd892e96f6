/*
 * Runs the lasso test on small hand-worked blocks and checks its answer, the flags it leaves and
 * the error it posts.
 */
#include "platform/lasso.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/error_state.h"
#include "testing/block_fixtures.h"

namespace korvel {
namespace {

using fixtures::MakeBlock;
using fixtures::ReadBlock;

class Lasso : public fixtures::BlockStoreTest {};

TEST_F(Lasso, CasesOutsideThePolygonAreFlaggedAndThoseInsideKeepTheirFlags) {
  // A triangle (0, 0), (20, 0), (0, 20): (2, 2) and (5, 10) inside, (15, 15) and (-1, 3)
  // outside.
  const BlockId polygon = MakeBlock<int16_t>({0, 0, 20, 0, 0, 20});
  // The 7 belongs to the inside point (5, 10) and has to survive, which tells "left alone" apart
  // from "cleared".
  const BlockId flags = MakeBlock<uint8_t>({0, 7, 0, 0});
  const BlockId hs = MakeBlock<int16_t>({2, 5, 15, -1});
  const BlockId vs = MakeBlock<int16_t>({2, 10, 15, 3});
  EXPECT_TRUE(MarkCasesOutsideLasso(polygon, flags, 0, hs, vs, 4));
  EXPECT_EQ(ReadBlock<uint8_t>(flags), (std::vector<uint8_t>{0, 7, 1, 1}));
}

TEST_F(Lasso, APolygonOfTwoPointsFlagsEveryCase) {
  // The three cases lie on the segment between the two points and are flagged all the same.
  const BlockId polygon = MakeBlock<int16_t>({0, 0, 20, 20});
  const BlockId flags = MakeBlock<uint8_t>({0, 0, 0});
  const BlockId hs = MakeBlock<int16_t>({1, 2, 3});
  const BlockId vs = MakeBlock<int16_t>({1, 2, 3});
  EXPECT_TRUE(MarkCasesOutsideLasso(polygon, flags, 0, hs, vs, 3));
  EXPECT_EQ(ReadBlock<uint8_t>(flags), (std::vector<uint8_t>{1, 1, 1}));
}

TEST_F(Lasso, BlocksThatDoNotHoldTheirCountsChangeNothing) {
  // Five words are 10 bytes, two pairs and a half.
  const BlockId halfPair = MakeBlock<int16_t>({0, 0, 20, 0, 0});
  const BlockId polygon = MakeBlock<int16_t>({0, 0, 20, 0, 0, 20});
  const BlockId flags = MakeBlock<uint8_t>({0, 0});
  // (30, 30) lies outside the triangle, so a test that ran in spite of a short block would show in
  // the flags.
  const BlockId hs = MakeBlock<int16_t>({30, 30});
  const BlockId shortVs = MakeBlock<int16_t>({30});
  EXPECT_FALSE(MarkCasesOutsideLasso(halfPair, flags, 0, hs, hs, 2));
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
  // Cleared so that the next expectation sees only its own call's error.
  ClearError();
  EXPECT_FALSE(MarkCasesOutsideLasso(polygon, flags, 0, hs, shortVs, 2));
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
  ClearError();
  // Flags and coordinates hold two elements each, one fewer than the count.
  EXPECT_FALSE(MarkCasesOutsideLasso(polygon, flags, 0, hs, hs, 3));
  EXPECT_EQ(ReadBlock<uint8_t>(flags), (std::vector<uint8_t>{0, 0}));
}

}  // namespace
}  // namespace korvel
