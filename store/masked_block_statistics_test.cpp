/*
 * Checks the masked block statistics, and the argument set that runs a kernel over blocks, against
 * answers worked out by hand. The fixture builds one group of five-case blocks, and a table of
 * calls runs over them, each compared with an exact double. Further tests cover missing values,
 * integer results, bin counts and refusals, where an output must keep what it held before the
 * call. Error state outlasts the call that set it, so it is reset between one expected refusal and
 * the next.
 */
#include "store/masked_block_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "foundation/error_state.h"
#include "numeric/special_values.h"
#include "store/block_args.h"
#include "testing/block_fixtures.h"
#include "testing/element_vectors.h"

namespace korvel {
namespace {

using namespace fixtures;

// Five cases, the third and fifth excluded; the included x are 1, 2, 6 (mean 3, squared
// deviations 4 + 1 + 9), chosen so that every result below is exact.
class MaskedBlockStatistics : public fixtures::BlockStoreTest {
 protected:
  void SetUp() override {
    fixtures::BlockStoreTest::SetUp();
    // The excluded positions hold values that would show in a result if they were read, such as
    // 100 in x and 7 in w. The included y are 2, 0, 4 with mean 2, and the included weights are 1,
    // 2, 0.5.
    x = MakeBlock(Doubles{1.0, 2.0, MissingValue, 6.0, 100.0});
    y = MakeBlock(Doubles{2.0, 0.0, 5.0, 4.0, 1.0});
    w = MakeBlock(Doubles{1.0, 2.0, 7.0, 0.5, 3.0});
    // A byte of 0 includes the case and a byte of 1 leaves it out, so cases 0, 1 and 3 count.
    mask = MakeBlock(Bytes{0, 0, 1, 0, 1});
    s = MakeBlock(Signs{1, -1, 1, 0, 1});
    t = MakeBlock(Signs{1, 1, -1, 0, -1});
    flags = MakeBlock(Bytes{1, 0, 1, 1, 1});
    bytes = MakeBlock(Signs{5, -3, 100, 2, 7});
  }
  BlockId x = kNoBlock, y = kNoBlock, w = kNoBlock, mask = kNoBlock;
  BlockId s = kNoBlock, t = kNoBlock, flags = kNoBlock, bytes = kNoBlock;
};

TEST_F(MaskedBlockStatistics, DoubleStatisticsOverTheIncludedCases) {
  // The functions with a subtracted product take its scalars by address, so these values need
  // names.
  const double half = 0.5, two = 2.0, three = 3.0, four = 4.0;
  // Wrapping each call in a lambda gives functions with different argument lists one shape, so a
  // single loop can run them all.
  struct Case {
    const char* what;
    std::function<bool(double*)> run;
    double expected;
  };
  const Case cases[] = {
      {"sum", [&](double* o) { return MaskedSumInBlocks(x, mask, 5, o); }, 9.0},
      {"minimum", [&](double* o) { return MaskedMinimumInBlocks(x, mask, 5, o); }, 1.0},
      {"maximum", [&](double* o) { return MaskedMaximumInBlocks(x, mask, 5, o); }, 6.0},
      {"mean", [&](double* o) { return MaskedMeanInBlocks(x, mask, 5, 3, o); }, 3.0},
      {"variance", [&](double* o) { return MaskedVarianceInBlocks(x, mask, 5, 3, o); }, 7.0},
      {"standard deviation", [&](double* o) { return MaskedStdDevInBlocks(x, mask, 5, 3, 3.0, o); },
       std::sqrt(7.0)},
      {"squares about 3", [&](double* o) { return MaskedSumSquaresInBlocks(x, mask, 5, 3.0, o); },
       14.0},
      // (x - 3)(y - 2): 0 + 2 + 6; weighted by 1, 2, 0.5: 0 + 4 + 3.
      {"cross products",
       [&](double* o) { return MaskedCrossProductsInBlocks(x, y, mask, 5, 3.0, 2.0, o); }, 8.0},
      {"weighted cross products",
       [&](double* o) {
         return MaskedWeightedCrossProductsInBlocks(x, y, mask, w, 5, 3.0, 2.0, o);
       },
       7.0},
      {"dot product", [&](double* o) { return MaskedDotProductInBlocks(x, mask, y, 5, o); }, 26.0},
      // x w: 1 + 4 + 3, divided by 4.
      {"weighted mean",
       [&](double* o) { return MaskedWeightedMeanInBlocks(x, mask, w, 5, 4.0, o); }, 2.0},
      // (x - 3)^2 w: 4 + 2 + 4.5.
      {"weighted squares",
       [&](double* o) { return MaskedWeightedSquaresInBlocks(x, mask, w, 5, 3.0, o); }, 10.5},
      // Signs +, -, 0 on the included cases: 1 - 2; weighted 1 - 4.
      {"signed mean", [&](double* o) { return MaskedSignedMeanInBlocks(s, mask, x, 5, 2.0, o); },
       -0.5},
      {"byte mean", [&](double* o) { return MaskedByteMeanInBlocks(bytes, mask, 5, 2.0, o); }, 2.0},
      // -1 minus 3 x 0.5 x 2.
      {"signed deviation sum",
       [&](double* o) {
         // The mean 2 goes in before the scale 0.5. Case 3 has sign 0 and adds nothing to the
         // signed sum, yet it is still part of the count of 3.
         return MaskedSignedDeviationSumInBlocks(x, s, mask, 5, 3, &two, &half, o);
       },
       -4.0},
      // -3 minus 0.5 x 3 x 2.
      {"weighted signed deviation sum",
       [&](double* o) {
         return MaskedWeightedSignedDeviationSumInBlocks(x, s, mask, w, 5, &two, &half, &three, o);
       },
       -6.0},
      // Agree on case 0, differ on case 1, case 3 has no sign: 0, minus 3 x 0.5 x 0.5.
      {"sign agreement",
       [&](double* o) { return MaskedSignAgreementInBlocks(s, t, mask, 5, 3, &half, &half, o); },
       -0.75},
      // 1 - 2, minus 0.5 x 0.5 x 4.
      {"weighted sign agreement",
       [&](double* o) {
         return MaskedWeightedSignAgreementInBlocks(s, t, mask, w, 5, &four, &half, &half, o);
       },
       -2.0},
      // Two non-zero signs, minus 3 x 0.5^2.
      {"sign count", [&](double* o) { return MaskedSignCountInBlocks(s, mask, 5, 3, &half, o); },
       1.25},
      // Flagged weights 1 + 0.5, minus 0.5^2 x 2.
      {"flagged weight sum",
       [&](double* o) { return MaskedFlaggedWeightSumInBlocks(flags, mask, w, 5, &two, &half, o); },
       1.0},
      // With no case at all.
      {"empty sum", [&](double* o) { return MaskedSumInBlocks(x, mask, 0, o); }, 0.0},
      {"empty minimum", [&](double* o) { return MaskedMinimumInBlocks(x, mask, 0, o); },
       PlusInfinity},
      {"empty maximum", [&](double* o) { return MaskedMaximumInBlocks(x, mask, 0, o); },
       MinusInfinity},
  };
  for (const Case& c : cases) {
    // No case expects -99, so a call that returned true without writing its result would fail the
    // comparison.
    double out = -99.0;
    ASSERT_TRUE(c.run(&out)) << c.what;
    EXPECT_EQ(out, c.expected) << c.what;
  }
  double lo = 0.0, hi = 0.0, mean = 0.0;
  ASSERT_TRUE(MaskedRangeInBlocks(x, mask, 5, &lo, &hi));
  EXPECT_EQ(lo, 1.0);
  EXPECT_EQ(hi, 6.0);
  // The length and the count are separate arguments: the blocks are walked over 5 cases, while the
  // sum 9 is divided by the 3 passed in.
  ASSERT_TRUE(MaskedMeanAndRangeInBlocks(x, mask, 5, 3, &lo, &hi, &mean));
  EXPECT_EQ(lo, 1.0);
  EXPECT_EQ(hi, 6.0);
  EXPECT_EQ(mean, 3.0);
  EXPECT_FALSE(ErrorPending());
}

TEST_F(MaskedBlockStatistics, ExcludedMissingValuesStayOutAndIncludedOnesPropagate) {
  // With every byte 0 no case is excluded, so the missing value in x is now read and turns the sum
  // into a NaN.
  BlockId none = MakeBlock(Bytes{0, 0, 0, 0, 0});
  double sum = 0.0;
  ASSERT_TRUE(MaskedSumInBlocks(x, none, 5, &sum));
  EXPECT_TRUE(std::isnan(sum));
  double min = 0.0;
  ASSERT_TRUE(MaskedMinimumInBlocks(x, none, 5, &min));
  EXPECT_EQ(min, 1.0);  // a NaN never becomes the minimum
  // No included case: the mean divides 0 by the given count.
  BlockId all = MakeBlock(Bytes{1, 1, 1, 1, 1});
  // In floating point 0 / 0 is a NaN and not a failure, so the call still returns true.
  double mean = 0.0;
  ASSERT_TRUE(MaskedMeanInBlocks(x, all, 5, 0, &mean));
  EXPECT_TRUE(std::isnan(mean));
}

TEST_F(MaskedBlockStatistics, ShortBlocksAreRefusedAndResultsLeftAlone) {
  // Four mask bytes cannot cover five cases. The x block is long enough, so this shows that one
  // short block is enough to refuse the call.
  BlockId shortMask = MakeBlock(Bytes{0, 0, 0, 0});
  double out = -99.0;
  EXPECT_FALSE(MaskedSumInBlocks(x, shortMask, 5, &out));
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
  EXPECT_EQ(out, -99.0);
  ResetErrorState();
  // Here both blocks hold five elements and it is n that asks for a sixth.
  EXPECT_FALSE(MaskedSumInBlocks(x, mask, 6, &out));
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
  ResetErrorState();
  // An absent weights block is refused as well, and out still holds -99 after all three refusals.
  EXPECT_FALSE(MaskedWeightedSquaresInBlocks(x, mask, kNoBlock, 5, 0.0, &out));
  EXPECT_TRUE(ErrorPending());
  EXPECT_EQ(out, -99.0);
  int32_t lo = 7, hi = 7;
  ResetErrorState();
  // The block has two longs where five are asked for. The starting 7 is neither of them, so a
  // written minimum would show.
  EXPECT_FALSE(MaskedLongRangeInBlocks(MakeBlock(Longs{1, 2}), mask, 5, &lo, &hi));
  EXPECT_EQ(lo, 7);
}

TEST_F(MaskedBlockStatistics, IntegerStatistics) {
  BlockId both = MakeBlock(Bytes{0, 0});
  int32_t mean = -1;
  // The sum 11 divided by 2 loses its fraction and gives 5.
  ASSERT_TRUE(MaskedLongMeanInBlocks(MakeBlock(Longs{5, 6}), 2, both, &mean));
  EXPECT_EQ(mean, 5);
  ASSERT_TRUE(MaskedLongMeanInBlocks(MakeBlock(Longs{-7, 2}), 2, both, &mean));
  EXPECT_EQ(mean, -2);  // -5 / 2 toward zero
  BlockId none = MakeBlock(Bytes{1, 1});
  ASSERT_TRUE(MaskedLongMeanInBlocks(MakeBlock(Longs{5, 6}), 2, none, &mean));
  EXPECT_EQ(mean, 0);

  int32_t lo = 0, hi = 0;
  ASSERT_TRUE(MaskedLongRangeInBlocks(MakeBlock(Longs{5, 6}), none, 2, &lo, &hi));
  EXPECT_EQ(lo, kMaxLong);
  EXPECT_EQ(hi, kMinLong);
  // The largest long sits at index 2, which the mask below excludes, so the masked maximum is 4,
  // while the unmasked maximum further down does find it.
  BlockId longs = MakeBlock(Longs{4, -9, kMaxLong, 3});
  ASSERT_TRUE(MaskedLongRangeInBlocks(longs, MakeBlock(Bytes{0, 0, 1, 0}), 4, &lo, &hi));
  EXPECT_EQ(lo, -9);
  EXPECT_EQ(hi, 4);

  int32_t out = 0;
  ASSERT_TRUE(MaxLongInBlock(longs, 0, &out));
  EXPECT_EQ(out, kMinLong);
  ASSERT_TRUE(MaxLongInBlock(longs, 4, &out));
  EXPECT_EQ(out, kMaxLong);
  // With n = 3 the last element is left out: 4 - 9 + kMaxLong is kMaxLong - 5, which needs no
  // wrapping.
  ASSERT_TRUE(SumLongsInBlock(longs, 3, &out));
  EXPECT_EQ(out, kMaxLong - 5);
  ASSERT_TRUE(SumLongsInBlock(MakeBlock(Longs{kMaxLong, 2}), 2, &out));
  EXPECT_EQ(out, kMinLong + 1);  // wrapping
  EXPECT_FALSE(ErrorPending());
}

TEST_F(MaskedBlockStatistics, CountBinsCountsIncludedCasesAndRefusesABinBeyondTheCounts) {
  // Bin 1 belongs to the case excluded below and -1 is passed over, which leaves bins 0, 2, 2 and
  // the counts 1, 0, 2. The 9s put in the counts beforehand show that they are zeroed first.
  BlockId bins = MakeBlock(Longs{0, 2, -1, 2, 1});
  BlockId counts = MakeBlock(Longs{9, 9, 9});
  ASSERT_TRUE(CountBinsInBlocks(bins, MakeBlock(Bytes{0, 0, 0, 0, 1}), counts, 5, 3));
  EXPECT_EQ(ReadBlock<int32_t>(counts), (Longs{1, 0, 2}));

  // Three counts take bins 0 to 2, so 3 is the first bin beyond them. The valid bin 0 comes before
  // it, yet the counts stay as they were, so the refusal must precede any zeroing or counting.
  BlockId beyond = MakeBlock(Longs{0, 3});
  EXPECT_FALSE(CountBinsInBlocks(beyond, MakeBlock(Bytes{0, 0}), counts, 2, 3));
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
  EXPECT_EQ(ReadBlock<int32_t>(counts), (Longs{1, 0, 2}));
  // The same bin on an excluded case is never followed.
  ResetErrorState();
  // The counts are zeroed afresh on each successful call, so the earlier 2 in the last bin is
  // gone.
  ASSERT_TRUE(CountBinsInBlocks(beyond, MakeBlock(Bytes{0, 1}), counts, 2, 3));
  EXPECT_EQ(ReadBlock<int32_t>(counts), (Longs{1, 0, 0}));
}

// Leaves a trace of having run: results[0] becomes 1, while after a refusal it is still 0.
void RecordCall(BlockArgs& args, LockedData) { args.results[0] = 1.0; }

TEST_F(MaskedBlockStatistics, TheArgumentSetRefusesSlotsOutsideItAndShortBlocks) {
  // The reference is kept across the later ClearBlockArgs calls, so the checks through args depend
  // on each call handing back the same set.
  BlockArgs& args = ClearBlockArgs();
  // Valid slots run from 0 to kBlockArgSlots - 1, so the first two values lie just outside either
  // end.
  for (int32_t slot : {-1, kBlockArgSlots, 1000}) {
    ResetErrorState();
    EXPECT_FALSE(PutBlockArg(slot, x, 0)) << slot;
    EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency) << slot;
    EXPECT_EQ(args.slotCount, 0) << slot;
  }
  ResetErrorState();
  // The count follows the number of puts and not the highest slot used: one put into the last slot
  // makes it 1.
  ASSERT_TRUE(PutBlockArg(kBlockArgSlots - 1, x, 0));
  EXPECT_EQ(args.slotCount, 1);
  EXPECT_EQ(args.blocks[kBlockArgSlots - 1], x);

  // More slots counted than the set holds.
  ClearBlockArgs();
  // Each put is acceptable alone and reuses slot 0, but kBlockArgSlots + 1 of them raise the count
  // past the size of the set, and it is the run that refuses.
  for (int32_t k = 0; k <= kBlockArgSlots; ++k) ASSERT_TRUE(PutBlockArg(0, x, 0));
  EXPECT_FALSE(RunBlockArgs(RecordCall));
  EXPECT_EQ(args.results[0], 0.0);

  // A slot short of n elements: the kernel never runs.
  ResetErrorState();
  ClearBlockArgs().n = 5;
  ASSERT_TRUE(AddBlockArg(mask, BlockElement::Byte, 0, 0));
  // The mask's 5 bytes are enough for n = 5, but s holds 5 bytes where 5 doubles need 40. Adding
  // the slot succeeds, because the length is checked only when the set is run.
  ASSERT_TRUE(AddBlockArg(s, BlockElement::Double, 0, 1));
  EXPECT_FALSE(RunBlockArgs(RecordCall));
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
  EXPECT_EQ(args.results[0], 0.0);

  ResetErrorState();
  ClearBlockArgs().n = 5;
  ASSERT_TRUE(AddBlockArg(mask, BlockElement::Byte, 0, 0));
  ASSERT_TRUE(AddBlockArg(x, BlockElement::Double, 1, 1));
  EXPECT_TRUE(RunBlockArgs(RecordCall));
  EXPECT_EQ(args.results[0], 1.0);
}

}  // namespace
}  // namespace korvel
