/*
 * Tests the case sorts and ranks on real blocks. Small examples fix the expected orders and ranks
 * by hand, and other tests cover refused arguments and a cancelled sort. Random tables are then
 * compared with a step-by-step version written here and with the reference functions of the
 * testing headers. Making one allocation fail sends the same tables through the index route, so
 * both routes must give equal results.
 */
#include "store/sorting_and_ranking.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "numeric/indirect_sort.h"
#include "numeric/special_values.h"
#include "os/headless/headless.h"
#include "testing/block_fixtures.h"
#include "testing/order_references.h"

namespace korvel {
namespace {

using fixtures::MakeBlock;
using fixtures::ReadBlock;
using Longs = std::vector<int32_t>;

class Sorting : public fixtures::BlockStoreTest {
 protected:
  Longs Sort(const std::vector<double>& keys, const std::vector<uint8_t>& mask, bool ascending,
             bool ties, bool append) {
    const BlockId keyBlock = MakeBlock(keys);
    const BlockId maskBlock = MakeBlock(mask);
    int32_t m = 0;
    // The count comes from the mask itself, so sorts made through this helper pass the check of
    // the included count.
    for (uint8_t byte : mask) m += byte == 0 ? 1 : 0;
    BlockId out = kNoBlock;
    EXPECT_TRUE(SortCaseIndicesByKey(keyBlock, maskBlock, static_cast<int32_t>(keys.size()), m,
                                     ascending, ties, append, &out));
    Longs order = ReadBlock<int32_t>(out);
    FreeBlock(out);
    return order;
  }
};

TEST_F(Sorting, TheSortsAndRanksOfTheExamples) {
  const std::vector<double> keys = {3, 1, 3, 2};
  EXPECT_EQ(Sort(keys, {0, 0, 0, 0}, true, true, false), (Longs{1, 3, 0, 2}));
  // Reversing brings the two 3s to the front, and the tie step then puts case 0 before case 2.
  EXPECT_EQ(Sort(keys, {0, 0, 0, 0}, false, true, false), (Longs{0, 2, 3, 1}));
  // Case 1 is excluded: the others sort to 3, 0, 2 by keys 2, 3, 3, and case 1 follows in the last
  // entry.
  EXPECT_EQ(Sort(keys, {0, 1, 0, 0}, true, true, true), (Longs{3, 0, 2, 1}));
  EXPECT_EQ(Sort(keys, {0, 1, 0, 0}, true, true, false), (Longs{3, 0, 2}));

  const BlockId keyBlock = MakeBlock(keys);
  const BlockId mask = MakeBlock(std::vector<uint8_t>{0, 0, 0, 0});
  // The 9s are no possible rank of four cases, so an entry that was not written would show.
  const BlockId ranks = MakeBlock(std::vector<double>{9, 9, 9, 9});
  ASSERT_TRUE(RankCasesByKey(ranks, keyBlock, mask, 4, 4, true, true));
  // The sorted order is 1, 3, 0, 2. Cases 0 and 2 hold positions 2 and 3 and share 2.5; without
  // averaging, below, they get 2 and 3.
  EXPECT_EQ(ReadBlock<double>(ranks), (std::vector<double>{2.5, 0, 2.5, 1}));
  ASSERT_TRUE(RankCasesByKey(ranks, keyBlock, mask, 4, 4, false, true));
  EXPECT_EQ(ReadBlock<double>(ranks), (std::vector<double>{2, 0, 3, 1}));
}

TEST_F(Sorting, ExcludedCasesRankMissingAndNoIncludedCaseLeavesTheBlock) {
  const BlockId keys = MakeBlock(std::vector<double>{3, 1, 3, 2});
  const BlockId ranks = MakeBlock(std::vector<double>{9, 9, 9, 9});
  ASSERT_TRUE(RankCasesAscending(keys, MakeBlock(std::vector<uint8_t>{0, 1, 0, 0}), ranks, 4));
  const std::vector<double> got = ReadBlock<double>(ranks);
  // Without case 1 the order is 3, 0, 2, so cases 0 and 2 share positions 1 and 2, which gives
  // 1.5.
  EXPECT_EQ(got[0], 1.5);
  EXPECT_TRUE(IsNonFinite(got[1]));
  EXPECT_EQ(got[3], 0);

  const BlockId none = MakeBlock(std::vector<uint8_t>{1, 1, 1, 1});
  const BlockId untouched = MakeBlock(std::vector<double>{9, 9, 9, 9});
  // m is 0, so the call succeeds without touching the block.
  ASSERT_TRUE(RankCasesByKey(untouched, keys, none, 4, 0, true, true));
  EXPECT_EQ(ReadBlock<double>(untouched), (std::vector<double>{9, 9, 9, 9}));
  // A new rank block is never left holding whatever its memory held.
  BlockId fresh = kNoBlock;
  ASSERT_TRUE(NewRankBlock(keys, none, 4, true, true, &fresh));
  for (double rank : ReadBlock<double>(fresh)) EXPECT_TRUE(IsNonFinite(rank));
}

// The tie step as the steps read: before each position, exchange the smallest case index of
// the run of equal keys that starts there into that position.
void TranscribedTieStep(Longs* p, const std::vector<double>& keys) {
  // The bound is written as i + 1 < size because size - 1 would wrap round for an empty list.
  for (size_t i = 0; i + 1 < p->size(); ++i) {
    size_t best = i;
    for (size_t j = i + 1; j < p->size() && keys[(*p)[j]] == keys[(*p)[i]]; ++j) {
      if ((*p)[j] < (*p)[best]) best = j;
    }
    std::swap((*p)[i], (*p)[best]);
  }
}

Longs TranscribedSort(const std::vector<double>& keys, const std::vector<uint8_t>& mask,
                      bool ascending, bool ties, bool append) {
  Longs p;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (mask[i] == 0) p.push_back(static_cast<int32_t>(i));
  }
  // This sorts bare indices, while the code under test normally sorts pairs, so a match also shows
  // that the two kinds of entry end in the same order.
  SortDoublePointers(keys.data(), p.data(), static_cast<int32_t>(p.size()));
  if (!ascending) std::reverse(p.begin(), p.end());
  if (ties) TranscribedTieStep(&p, keys);
  if (append) {
    for (size_t i = 0; i < keys.size(); ++i) {
      if (mask[i] != 0) p.push_back(static_cast<int32_t>(i));
    }
  }
  return p;
}

TEST_F(Sorting, TheTieStepGivesWhatTheStepByStepExchangesGive) {
  // A fixed seed gives the same tables on every run, so a failing round can be repeated.
  std::mt19937 random(105);
  for (int round = 0; round < 300; ++round) {
    const size_t n = random() % 60;
    std::vector<double> keys(n);
    std::vector<uint8_t> mask(n);
    for (size_t i = 0; i < n; ++i) {
      const auto pick = random() % 10;
      // Few distinct keys, signed zeros and an occasional included NaN (tied with nothing).
      keys[i] = pick == 0 ? MissingValue : pick == 1 ? -0.0 : static_cast<double>(pick % 4);
      mask[i] = random() % 7 == 0 ? 1 : 0;
    }
    for (bool ascending : {true, false}) {
      for (bool append : {true, false}) {
        EXPECT_EQ(Sort(keys, mask, ascending, true, append),
                  TranscribedSort(keys, mask, ascending, true, append))
            << "round " << round;
        // Without the tie step, equal keys stay as the sort left them, so this also compares how
        // the two sorts arrange ties.
        EXPECT_EQ(Sort(keys, mask, ascending, false, append),
                  TranscribedSort(keys, mask, ascending, false, append));
      }
    }
  }
}

TEST_F(Sorting, AWrongIncludedCountOrShortBlocksFail) {
  const BlockId keys = MakeBlock(std::vector<double>{1, 2, 3});
  const BlockId mask = MakeBlock(std::vector<uint8_t>{0, 1, 0});
  BlockId out = kNoBlock;
  // The mask includes two cases, so an m of 3 is refused.
  EXPECT_FALSE(SortCaseIndicesByKey(keys, mask, 3, 3, true, true, false, &out));
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
  ClearError();
  // Here m agrees with the mask, and the call fails because n = 4 is more than the three elements
  // in the blocks.
  EXPECT_FALSE(SortCaseIndicesByKey(keys, mask, 4, 2, true, true, false, &out));
  ClearError();
  EXPECT_EQ(out, kNoBlock);
}

// A sort that Escape stops fails and hands out nothing, so no caller applies a partial order.
TEST_F(Sorting, ASortStoppedByEscapeFailsAndLeavesNoBlock) {
  const int32_t n = 200000;
  std::vector<double> keys(static_cast<size_t>(n));
  // 7919 is odd, so the keys alternate between 0 and 1. That makes two tied runs of 100000 cases,
  // each far longer than the polling interval. The largest product, about 1.58 billion, still fits
  // an int32_t.
  for (int32_t i = 0; i < n; ++i) keys[static_cast<size_t>(i)] = (i * 7919) % 2;
  const BlockId keyBlock = MakeBlock(keys);
  const BlockId mask = MakeBlock(std::vector<uint8_t>(static_cast<size_t>(n)));
  // The handles are counted after the input blocks exist, so an equal count after the cancelled
  // sort shows that its working memory was given back.
  const int32_t handles = LiveMemHandleCount();
  os::Headless().SetFocus(true);
  os::Headless().SetClockStep(16);
  os::Headless().SetEscapeDown(true);
  BlockId out = kNoBlock;
  EXPECT_FALSE(SortIncludedCasesByKey(keyBlock, mask, n, true, false, &out));
  EXPECT_EQ(out, kNoBlock);
  EXPECT_EQ(GetErrorState().errorCode, kUserCancelled);
  EXPECT_EQ(LiveMemHandleCount(), handles);
  const BlockId ranks = MakeBlock(std::vector<double>(static_cast<size_t>(n), 9.0));
  // Passing false for averageTies asks for the tie step, which polls. The failure comes before the
  // ranks are locked, so the 9s are still there.
  EXPECT_FALSE(RankCasesByKey(ranks, keyBlock, mask, n, n, false, true));
  EXPECT_EQ(ReadBlock<double>(ranks)[0], 9.0);
  os::Headless().SetEscapeDown(false);
}

// Keys and masks of every kind a sort meets: sizes 0, 1, 2, odd and even, all tied, all
// distinct, few values, signed zeros (equal under ==), and missing keys masked out.
struct RandomTable {
  std::vector<double> keys;
  std::vector<uint8_t> mask;
};

RandomTable MakeRandomTable(std::mt19937* random, size_t n, int kind) {
  RandomTable table{std::vector<double>(n), std::vector<uint8_t>(n, 0)};
  for (size_t i = 0; i < n; ++i) {
    const auto r = static_cast<uint32_t>((*random)());
    double& key = table.keys[i];
    switch (kind) {
      case 0: key = -3.25; break;
      // Neighbouring values differ by 1 and the random part adds at most 0.5, so no two keys are
      // equal.
      case 1: key = static_cast<double>(i) - static_cast<double>(n) / 2 + (r % 2) * 0.5; break;
      case 2: key = static_cast<double>(r % 4); break;
      case 3: key = r % 3 == 0 ? -0.0 : r % 3 == 1 ? 0.0 : static_cast<double>(r % 5); break;
      default: key = r % 6 == 0 ? MissingValue : static_cast<double>(r % 1000) / 8; break;
    }
    // Missing keys are masked out whatever the kind. From kind 2 on, about one case in nine is
    // excluded as well.
    if (IsNonFinite(key) || (kind >= 2 && (r >> 8) % 9 == 0)) table.mask[i] = 1;
  }
  // Only the keys are shuffled. That cannot part them from their mask bytes, because tables of
  // kind 1 include all their cases.
  if (kind == 1) std::shuffle(table.keys.begin(), table.keys.end(), *random);
  return table;
}

// Comparing bit patterns lets a missing rank match itself, which == on a NaN would not, and it
// also tells -0.0 from 0.0.
std::vector<uint64_t> Bits(const std::vector<double>& values) {
  std::vector<uint64_t> bits;
  for (double v : values) bits.push_back(std::bit_cast<uint64_t>(v));
  return bits;
}

// Every sort and rank equals the one the sort on indexes gave, with memory for the pairs
// and without it.
TEST_F(Sorting, SortsAndRanksMatchTheReferenceOnRandomTables) {
  std::mt19937 random(1806);
  const size_t sizes[] = {0, 1, 2, 3, 4, 14, 15, 57, 200, 1001, 3000};
  for (size_t n : sizes) {
    for (int kind = 0; kind < 5; ++kind) {
      const RandomTable table = MakeRandomTable(&random, n, kind);
      const auto count = static_cast<int32_t>(n);
      int32_t m = 0;
      for (uint8_t byte : table.mask) m += byte == 0 ? 1 : 0;
      const BlockId keys = MakeBlock(table.keys);
      const BlockId mask = MakeBlock(table.mask);
      for (bool withoutPairs : {false, true}) {
        for (bool ascending : {true, false}) {
          for (bool ties : {true, false}) {
            for (bool append : {true, false}) {
              BlockId out = kNoBlock;
              // The first allocation of the sort is the pair array, so failing just that one
              // selects the index route while the later blocks can still be made.
              if (withoutPairs) FailNextAllocations(1);
              ASSERT_TRUE(
                  SortCaseIndicesByKey(keys, mask, count, m, ascending, ties, append, &out));
              ClearAllocationFailures();
              EXPECT_EQ(ReadBlock<int32_t>(out),
                        reference::SortCases(table.keys, table.mask, ascending, ties, append))
                  << n << " kind " << kind << " ascending " << ascending << " ties " << ties;
              FreeBlock(out);
            }
            // Both sides start at 9.0, because ranking a table with no included case returns early
            // and leaves the block as it was.
            std::vector<double> expected(n, 9.0);
            reference::RankCases(table.keys, table.mask, !ties, ascending, &expected);
            const BlockId ranks = MakeBlock(std::vector<double>(n, 9.0));
            if (withoutPairs) FailNextAllocations(1);
            ASSERT_TRUE(RankCasesByKey(ranks, keys, mask, count, m, !ties, ascending));
            // When m is 0 the ranking returns before allocating, so the planned failure is still
            // waiting and would otherwise strike a later step.
            ClearAllocationFailures();
            EXPECT_EQ(Bits(ReadBlock<double>(ranks)), Bits(expected))
                << n << " kind " << kind << " ascending " << ascending << " ties " << ties;
            FreeBlock(ranks);
          }
        }
        BlockId fresh = kNoBlock;
        ASSERT_TRUE(NewRankBlock(keys, mask, count, true, true, &fresh));
        // The expected ranks start as missing here, since NewRankBlock fills its block that way
        // before ranking.
        std::vector<double> expected(n, MissingValue);
        reference::RankCases(table.keys, table.mask, true, true, &expected);
        EXPECT_EQ(Bits(ReadBlock<double>(fresh)), Bits(expected)) << n << " kind " << kind;
        FreeBlock(fresh);
      }
      // Falling back to the index route must leave no error behind, even though an allocation
      // failed on the way.
      EXPECT_EQ(GetErrorState().errorCode, 0);
      FreeBlock(keys);
      FreeBlock(mask);
    }
  }
}

}  // namespace
}  // namespace korvel
