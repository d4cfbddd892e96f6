/*
 * Checks the block operation table word by word, then runs the wrappers on small blocks and
 * compares the results with values worked out by hand. No test builds the table itself; they rely
 * on the fixture having done so. The later tests cover refusals: arguments that do not fit their
 * blocks and frames the table does not describe must leave the block contents as they were.
 */
#include "store/block_op_frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/memory_areas.h"
#include "numeric/special_values.h"
#include "testing/block_fixtures.h"
#include "testing/element_vectors.h"

namespace korvel {
namespace {

using namespace fixtures;

class BlockOpFrames : public fixtures::BlockStoreTest {};

std::vector<int16_t> AreaWords(int32_t area) {
  std::vector<int16_t> words;
  for (int32_t i = 0; i < AreaCount(area); ++i) words.push_back(GetAreaWord(area, i));
  return words;
}

// The first n words of the area; the rest must still hold the fill.
std::vector<int16_t> UsedWords(int32_t area, size_t n) {
  std::vector<int16_t> words = AreaWords(area);
  // EXPECT rather than ASSERT, since ASSERT needs a function returning void; it also reports every
  // stray word instead of only the first.
  for (size_t i = n; i < words.size(); ++i) EXPECT_EQ(words[i], -1) << area << "[" << i << "]";
  words.resize(n);
  return words;
}

TEST_F(BlockOpFrames, StartUpLaysOutTheNineDescriptors) {
  // Four integer descriptors come first, so the double group starts at 4; group 2 keeps the fill.
  EXPECT_EQ(AreaWords(13), (std::vector<int16_t>{0, 4, -1}));
  EXPECT_EQ(GetCounter(kBlockOpDescriptorCounter), 9);
  // The sum of the block counts: 1 + 1 + 2 + 4 + 2 + 3 + 3 + 4 + 1.
  EXPECT_EQ(GetCounter(kBlockOpEntryCounter), 21);
  // Per descriptor: first block-id word, block count, first per-block entry.
  EXPECT_EQ(UsedWords(14, 9), (std::vector<int16_t>{4, 3, 4, 5, 3, 4, 5, 4, 5}));
  EXPECT_EQ(UsedWords(15, 9), (std::vector<int16_t>{1, 1, 2, 4, 2, 3, 3, 4, 1}));
  // Running sums of the block counts above; the last descriptor starts at 20 and has one entry,
  // which ends the list at 21.
  EXPECT_EQ(UsedWords(16, 9), (std::vector<int16_t>{0, 1, 2, 4, 8, 10, 13, 16, 20}));
  // Per block: lock mode (0 read, 1 write), element shift, count word.
  EXPECT_EQ(UsedWords(17, 21),
            (std::vector<int16_t>{0, 1, 1, 0, 1, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(UsedWords(18, 21),
            (std::vector<int16_t>{0, 0, 2, 2, 2, 2, 2, 0, 0, 3, 3, 3, 2, 3, 3, 2, 3, 3, 2, 3, 3}));
  EXPECT_EQ(UsedWords(19, 21),
            (std::vector<int16_t>{3, 2, 2, 2, 2, 4, 3, 3, 2, 2, 2, 3, 2, 3, 4, 3, 2, 3, 2, 2, 3}));
}

TEST_F(BlockOpFrames, IntegerGroupOperations) {
  BlockId bytes = MakeBlock(Bytes{0, 1, 0, 2, 7});
  int32_t count = -1;
  // Four of the five bytes are counted, so the 7 stays out; a count over the whole block would
  // give 3.
  ASSERT_TRUE(CountNonZeroBytesInBlock(bytes, 4, &count));
  EXPECT_EQ(count, 2);
  ASSERT_TRUE(ZeroBytesInBlock(bytes, 4));
  // The 7 survives because zeroing stops at n.
  EXPECT_EQ(ReadBlock<uint8_t>(bytes), (Bytes{0, 0, 0, 0, 7}));

  BlockId counts = MakeBlock(Longs{2, 3, 4});
  BlockId offsets = MakeBlock(Longs{-1, -1, -1});
  int32_t total = 0;
  ASSERT_TRUE(CountsToOffsetsInBlocks(3, 10, offsets, counts, &total));
  // 10, then 10 + 2 and 12 + 3; the last count appears only in the total, 15 + 4 = 19.
  EXPECT_EQ(ReadBlock<int32_t>(offsets), (Longs{10, 12, 15}));
  EXPECT_EQ(total, 19);
  // In place, and wrapping past the 32-bit range.
  BlockId wrapping = MakeBlock(Longs{std::numeric_limits<int32_t>::max(), 1, 5});
  // Starting at 1, adding the largest value wraps to the smallest, then 1 and 5 follow. Using one
  // block for both also shows that each count is read before it is overwritten.
  ASSERT_TRUE(CountsToOffsetsInBlocks(3, 1, wrapping, wrapping, &total));
  EXPECT_EQ(ReadBlock<int32_t>(wrapping), (Longs{1, std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::min() + 1}));
  EXPECT_EQ(total, std::numeric_limits<int32_t>::min() + 6);
  EXPECT_FALSE(ErrorPending());
}

TEST_F(BlockOpFrames, GroupCasesByCategoryIsACountingSortInCaseOrder) {
  BlockId out = MakeBlock(Longs{-1, -1, -1});
  BlockId starts = MakeBlock(Longs{0, 1});
  BlockId categories = MakeBlock(Longs{1, 0, 1});
  BlockId mask = MakeBlock(Bytes{0, 0, 0});
  // Case 0 takes place 1 of category 1, case 1 takes place 0 of category 0, and case 2 takes place
  // 2, leaving the starts at 1 and 3.
  ASSERT_TRUE(GroupCasesByCategoryInBlocks(3, 3, 2, out, starts, categories, mask));
  EXPECT_EQ(ReadBlock<int32_t>(out), (Longs{1, 0, 2}));
  EXPECT_EQ(ReadBlock<int32_t>(starts), (Longs{1, 3}));

  // An excluded case, and a case without a category, are not listed.
  BlockId out2 = MakeBlock(Longs{-1, -1, -1, -1});
  BlockId starts2 = MakeBlock(Longs{0, 2});
  BlockId categories2 = MakeBlock(Longs{1, -1, 0, 1});
  BlockId mask2 = MakeBlock(Bytes{0, 0, 0, 1});
  // Case 0 goes to place 2 and case 2 to place 0. Places 1 and 3 keep -1, and neither skipped case
  // advances a start.
  ASSERT_TRUE(GroupCasesByCategoryInBlocks(4, 4, 2, out2, starts2, categories2, mask2));
  EXPECT_EQ(ReadBlock<int32_t>(out2), (Longs{2, -1, 0, -1}));
  EXPECT_EQ(ReadBlock<int32_t>(starts2), (Longs{1, 3}));
  EXPECT_FALSE(ErrorPending());
}

TEST_F(BlockOpFrames, BlockStatisticStartsFromTheCodesStartValue) {
  BlockId values = MakeBlock(Doubles{3.0, -2.0, MissingValue, 4.0});
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    AccumulateKernelCode code;
    int32_t n;
    double expected;
  };
  // Exact hand values; a NaN never becomes the minimum or the maximum.
  const Case cases[] = {
      {kAccumulateSum, 0, 0.0},      {kAccumulateMinimum, 0, inf},
      {kAccumulateMaximum, 0, -inf}, {kAccumulateSumOfSquares, 0, 0.0},
      {kAccumulateSum, 2, 1.0},      {kAccumulateSumOfSquares, 2, 13.0},
      {kAccumulateMinimum, 4, -2.0}, {kAccumulateMaximum, 4, 4.0},
  };
  for (const Case& c : cases) {
    // Differs from every expected value, so a result that was never stored would show.
    double out = 99.0;
    ASSERT_TRUE(BlockStatistic(values, c.n, c.code, &out));
    EXPECT_EQ(out, c.expected) << c.code << " over " << c.n;
  }
  double sum = 0.0;
  // Three values take in the missing one, which turns the sum into NaN, whereas the minimum and
  // maximum above pass over it.
  ASSERT_TRUE(BlockStatistic(values, 3, kAccumulateSum, &sum));
  EXPECT_TRUE(std::isnan(sum));
  double untouched = 99.0;
  // Code 7 has no start value: the call still succeeds and hands back the value it was given.
  ASSERT_TRUE(BlockStatistic(values, 4, 7, &untouched));
  EXPECT_EQ(untouched, 99.0);
}

TEST_F(BlockOpFrames, GroupStatisticsAndVariances) {
  BlockId values = MakeBlock(Doubles{1.0, 3.0, 5.0, 2.0, 4.0, 6.0, 9.0});
  BlockId sizes = MakeBlock(Longs{2, 0, 4, 1});
  BlockId out = MakeBlock(Doubles{7.0, 7.0, 7.0, 7.0});
  const double inf = std::numeric_limits<double>::infinity();
  // The sizes cut the values into {1, 3}, {}, {5, 2, 4, 6} and {9}. The old 7.0s must not enter
  // the sums, and reusing out below shows that each run starts afresh.
  ASSERT_TRUE(GroupStatisticsInBlocks(out, sizes, values, 4, 7, kAccumulateSum));
  EXPECT_EQ(ReadBlock<double>(out), (Doubles{4.0, 0.0, 17.0, 9.0}));
  ASSERT_TRUE(GroupStatisticsInBlocks(out, sizes, values, 4, 7, kAccumulateMinimum));
  EXPECT_EQ(ReadBlock<double>(out), (Doubles{1.0, inf, 2.0, 9.0}));
  ASSERT_TRUE(GroupStatisticsInBlocks(out, sizes, values, 4, 7, kAccumulateMaximum));
  EXPECT_EQ(ReadBlock<double>(out), (Doubles{3.0, -inf, 6.0, 9.0}));

  // Groups {1, 3} about 2 and {5, 2, 4, 6} about 4.25: (1 + 1) / 1 and 8.75 / 3; a group of
  // one and an empty group divide by 0.
  BlockId means = MakeBlock(Doubles{2.0, 0.0, 4.25, 9.0});
  ASSERT_TRUE(GroupVariancesInBlocks(means, out, sizes, values, 4, 7));
  const Doubles variances = ReadBlock<double>(out);
  EXPECT_EQ(variances[0], 2.0);
  EXPECT_TRUE(std::isnan(variances[1]));
  // The squared deviations from 4.25 are 0.5625, 5.0625, 0.0625 and 3.0625, together 8.75.
  EXPECT_EQ(variances[2], 8.75 / 3.0);
  // The only value equals its mean, so this is 0 / 0.
  EXPECT_TRUE(std::isnan(variances[3]));
  EXPECT_FALSE(ErrorPending());
}

TEST_F(BlockOpFrames, ArgumentsThatLeaveTheBlocksAreRefusedBeforeAnythingChanges) {
  BlockId values = MakeBlock(Doubles{1.0, 2.0, 3.0});
  BlockId out = MakeBlock(Doubles{0.0, 0.0});
  BlockId sizes = MakeBlock(Longs{2, 2});
  struct Case {
    const char* what;
    bool (*run)(BlockId values, BlockId out, BlockId sizes);
  };
  const Case cases[] = {
      {"groups beyond the values",
       [](BlockId v, BlockId o, BlockId s) {
         // The sizes add up to 4 but only 3 values are declared.
         return GroupStatisticsInBlocks(o, s, v, 2, 3, kAccumulateSum);
       }},
      {"variances beyond the values",
       [](BlockId v, BlockId o, BlockId s) { return GroupVariancesInBlocks(v, o, s, v, 2, 3); }},
      {"a values count beyond its block",
       [](BlockId v, BlockId o, BlockId s) {
         // A count of 4 satisfies the sizes, so it is the block of 3 doubles that causes the
         // refusal.
         return GroupStatisticsInBlocks(o, s, v, 2, 4, kAccumulateSum);
       }},
      {"more groups than out holds",
       [](BlockId v, BlockId o, BlockId s) {
         // Three groups need 24 bytes of out, which has 16; sizes is one element short as well.
         return GroupStatisticsInBlocks(o, s, v, 3, 3, kAccumulateSum);
       }},
      {"an index outside the source",
       [](BlockId v, BlockId o, BlockId s) { return GatherDoublesInBlocks(o, s, v, 2, 2); }},
      {"a gather count beyond out",
       [](BlockId v, BlockId o, BlockId) {
         // Zeros are valid indexes, which leaves the two-element out as the sole reason to refuse.
         BlockId index = MakeBlock(Longs{0, 0, 0});
         return GatherDoublesInBlocks(o, index, v, 3, 3);
       }},
  };
  for (const Case& c : cases) {
    // Clears the previous case's error, so that the code checked below belongs to this case.
    ResetErrorState();
    EXPECT_FALSE(c.run(values, out, sizes)) << c.what;
    EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency) << c.what;
    EXPECT_EQ(ReadBlock<double>(out), (Doubles{0.0, 0.0})) << c.what;
  }
  ResetErrorState();
  BlockId index = MakeBlock(Longs{2, 0});
  // The same blocks work once the arguments fit; index 2 is the highest that an inCount of 3
  // admits.
  ASSERT_TRUE(GatherDoublesInBlocks(out, index, values, 3, 2));
  EXPECT_EQ(ReadBlock<double>(out), (Doubles{3.0, 1.0}));
}

TEST_F(BlockOpFrames, MarkMissingStoresOneOnlyWhereTheExponentIsAllOnes) {
  BlockId values = MakeBlock(Doubles{1.0, MissingValue, -std::numeric_limits<double>::infinity(),
                                     0.0, std::numeric_limits<double>::quiet_NaN()});
  BlockId mask = MakeBlock(Bytes{0, 0, 0, 5, 0});
  // The 5 beside the value 0.0 shows that bytes of ordinary values are left alone rather than
  // cleared. Negative infinity is marked like the NaNs.
  ASSERT_TRUE(MarkMissingInMaskBlock(values, mask, 5));
  EXPECT_EQ(ReadBlock<uint8_t>(mask), (Bytes{0, 1, 1, 5, 1}));
}

TEST_F(BlockOpFrames, FramesOutsideTheTable) {
  BlockId bytes = MakeBlock(Bytes{1, 2, 3});
  // An operation beyond its group's last does nothing.
  BlockOpFrame beyond = MakeBlockOpFrame(kIntegerBlockOps, 4, {3, bytes});
  // If it were not stopped, integer operation 4 would reach descriptor 4, which belongs to the
  // double group.
  EXPECT_TRUE(RunBlockOpFrame(beyond));
  BlockOpFrame negative = MakeBlockOpFrame(kDoubleBlockOps, -1, {3, bytes});
  // Operation -1 of the double group would likewise reach descriptor 3, an integer one.
  EXPECT_TRUE(RunBlockOpFrame(negative));
  EXPECT_EQ(ReadBlock<uint8_t>(bytes), (Bytes{1, 2, 3}));
  EXPECT_FALSE(ErrorPending());
  // Group 2 has no descriptor.
  BlockOpFrame group2 = MakeBlockOpFrame(2, 0, {3, bytes});
  EXPECT_FALSE(RunBlockOpFrame(group2));
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
  // A bad block id fails before the kernel runs.
  ResetErrorState();
  EXPECT_FALSE(ZeroBytesInBlock(9999, 1));
  EXPECT_TRUE(ErrorPending());
  // The block has 3 bytes, so the size check refuses before any of them is zeroed.
  EXPECT_FALSE(ZeroBytesInBlock(bytes, 4));
  EXPECT_EQ(ReadBlock<uint8_t>(bytes), (Bytes{1, 2, 3}));
}

}  // namespace
}  // namespace korvel
