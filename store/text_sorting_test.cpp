/*
 * Checks text sorting and ranking against hand-written orders, against a literal version of the
 * tie step and against reference sorts on random texts. The fixture's Sort helper builds the
 * vector and the mask, runs SortTextCases and returns the permutation as case indices. The random
 * tests use fixed seeds, so a failing round can be repeated. The last one also refuses an
 * allocation to drive the sort onto its path without keys, and expects the same results and no
 * error left behind.
 */
#include "store/text_sorting.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "numeric/special_values.h"
#include "os/headless/headless.h"
#include "store/natural_text_order.h"
#include "testing/block_fixtures.h"
#include "testing/order_references.h"

namespace korvel {
namespace {

using fixtures::MakeBlock;
using fixtures::MakeTextVector;
using fixtures::ReadBlock;
using Longs = std::vector<int32_t>;
using Items = std::vector<std::string>;

std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

class TextSorting : public fixtures::BlockStoreTest {
 protected:
  static Longs Sort(const Items& items, const std::vector<uint8_t>& mask, bool ascending,
                    bool ties, bool append) {
    const TextVector v = MakeTextVector(items);
    // The sort is given the number of included cases, so it is counted from the same mask.
    int32_t m = 0;
    for (uint8_t byte : mask) m += byte == 0 ? 1 : 0;
    BlockId out = kNoBlock;
    EXPECT_TRUE(SortTextCases(v, MakeBlock(mask), static_cast<int32_t>(items.size()), m,
                              ascending, ties, append, &out));
    Longs order = ReadBlock<int32_t>(out);
    FreeBlock(out);
    return order;
  }
  static std::vector<uint8_t> AllIncluded(const Items& items) {
    // The elements start at zero, which in a mask means included.
    return std::vector<uint8_t>(items.size());
  }
};

TEST_F(TextSorting, TextsComeInNaturalOrder) {
  // Equal value is not a tie: "7" comes before "007" and "1.5" before "1.50", although in both
  // pairs the second has the lower index. "b" and "B" do tie and keep their case order.
  const Items items = {"a10", "x10.5", "b", "a2", "2", "-3", "007", "B", "7", "", "1.50", "x9",
                       "1.5", "1.0", "1", "-10", "-9", "5", "a"};
  // The empty text is exhausted first, so it comes before everything, numbers too.
  const Items expected = {"", "-10", "-9", "-3", "1", "1.0", "1.5", "1.50", "2", "5", "7",
                          "007", "a", "a2", "a10", "b", "B", "x9", "x10.5"};
  Items sorted;
  for (int32_t i : Sort(items, AllIncluded(items), true, true, false)) {
    sorted.push_back(items[static_cast<size_t>(i)]);
  }
  EXPECT_EQ(sorted, expected);
}

TEST_F(TextSorting, TiedItemsKeepCaseOrderWithoutTheTieStep) {
  Items items;
  // Forty entries are enough to enter the partitioning, which finds no two that differ and
  // returns. The insertion pass then moves nothing.
  for (int i = 0; i < 40; ++i) items.push_back(i % 2 == 0 ? "same" : "SAME");
  Longs identity(items.size());
  for (size_t i = 0; i < identity.size(); ++i) identity[i] = static_cast<int32_t>(i);
  EXPECT_EQ(Sort(items, AllIncluded(items), true, false, false), identity);
}

TEST_F(TextSorting, ExcludedCasesAreAppendedAndDescendingKeepsTiesInCaseOrder) {
  const Items items = {"b", "a", "B", "c", "a"};
  EXPECT_EQ(Sort(items, {0, 0, 0, 1, 0}, true, true, true), (Longs{1, 4, 0, 2, 3}));
  // Descending is not the ascending result read backwards, which would be 3, 2, 0, 4, 1: the tied
  // pairs 0, 2 and 1, 4 still run upwards.
  EXPECT_EQ(Sort(items, AllIncluded(items), false, true, false), (Longs{3, 0, 2, 1, 4}));
}

// The tie step as the steps read, applied after the sort without it.
void TranscribedTieStep(Longs* p, const Items& items) {
  // Each place takes the lowest index left in its tied run by an exchange: 7, 2, 5 becomes 2, 7, 5
  // and then 2, 5, 7. Writing the bound as i + 1 keeps an empty permutation from wrapping below
  // zero.
  for (size_t i = 0; i + 1 < p->size(); ++i) {
    size_t best = i;
    for (size_t j = i + 1;
         j < p->size() && TextItemsTied(Bytes(items[(*p)[j]]), Bytes(items[(*p)[i]])); ++j) {
      if ((*p)[j] < (*p)[best]) best = j;
    }
    std::swap((*p)[i], (*p)[best]);
  }
}

TEST_F(TextSorting, TheTieStepGivesWhatTheStepByStepExchangesGive) {
  std::mt19937 random(106);
  // Eleven words for up to 79 items give many ties, and the lengths fall on both sides of the
  // shortest partitioned range.
  const Items words = {"a", "A", "b", "10", "9", "-1", "x1", "X1", "", "1.0", "01"};
  for (int round = 0; round < 200; ++round) {
    const size_t n = random() % 80;
    Items items(n);
    std::vector<uint8_t> mask(n);
    for (size_t i = 0; i < n; ++i) {
      items[i] = words[random() % words.size()];
      mask[i] = random() % 6 == 0 ? 1 : 0;
    }
    for (bool ascending : {true, false}) {
      // The expected order starts from the same sort without the tie step, so this test judges the
      // tie step and not the natural order itself.
      Longs expected = Sort(items, mask, ascending, false, false);
      TranscribedTieStep(&expected, items);
      EXPECT_EQ(Sort(items, mask, ascending, true, false), expected) << "round " << round;
    }
  }
}

TEST_F(TextSorting, ALargeSortIsInNaturalOrder) {
  std::mt19937 random(7);
  Items items(5000);
  for (std::string& item : items) {
    // Three letters and 500 numbers make at most 1500 different texts, so at least 3500 of the
    // 5000 items repeat another.
    item = std::string(1, static_cast<char>('a' + random() % 3)) + std::to_string(random() % 500);
  }
  const Longs order = Sort(items, AllIncluded(items), true, true, false);
  for (size_t k = 1; k < order.size(); ++k) {
    ASSERT_FALSE(NaturalTextLess(Bytes(items[order[k]]), Bytes(items[order[k - 1]]))) << k;
  }
}

TEST_F(TextSorting, RanksAreAscendingAndTiedItemsShareTheirMeanPosition) {
  const TextVector v = MakeTextVector({"b", "a", "B", "c", "x"});
  const BlockId mask = MakeBlock(std::vector<uint8_t>{0, 0, 0, 0, 1});
  BlockId ranks = kNoBlock;
  ASSERT_TRUE(RankTextCases(v, mask, 5, true, &ranks));
  std::vector<double> got = ReadBlock<double>(ranks);
  // Positions count from 0: "a" is at 0, "b" and "B" at 1 and 2 share 1.5, and "c" is at 3. The
  // excluded case is checked apart, because its rank is not finite and might not compare equal to
  // anything.
  EXPECT_EQ((std::vector<double>(got.begin(), got.begin() + 4)),
            (std::vector<double>{1.5, 0, 1.5, 3}));
  EXPECT_TRUE(IsNonFinite(got[4]));
  ASSERT_TRUE(RankTextCases(v, mask, 5, false, &ranks));
  got = ReadBlock<double>(ranks);
  EXPECT_EQ((std::vector<double>(got.begin(), got.begin() + 4)),
            (std::vector<double>{1, 0, 2, 3}));
}

TEST_F(TextSorting, ASortStoppedByEscapeFails) {
  Items items(50000, "tied");
  const TextVector v = MakeTextVector(items);
  const BlockId mask = MakeBlock(std::vector<uint8_t>(items.size()));
  os::Headless().SetFocus(true);
  os::Headless().SetClockStep(16);
  os::Headless().SetEscapeDown(true);
  BlockId out = kNoBlock;
  EXPECT_FALSE(SortIncludedTextCases(v, mask, 50000, true, false, &out));
  EXPECT_EQ(out, kNoBlock);
  EXPECT_EQ(GetErrorState().errorCode, kUserCancelled);
  // The headless state is shared, so a key left down could cancel sorts in later tests.
  os::Headless().SetEscapeDown(false);
}

// Texts of every kind the order meets: embedded numbers with signs, leading zeros and
// fractions, mixed case, Mac Roman bytes above 127, and many items tied (equal but for the
// case of a-z) or equal.
Items RandomItems(std::mt19937* random, size_t n, int kind) {
  const std::string pieces[] = {"Plot", "plot", "PLOT", "-", "7", "07", "12", ".5", "x", "X",
                                " ", "\x8A", "\xE9", "\xC0", "-3", "0", "b", "B", "1.50", "a"};
  Items items(n);
  for (std::string& item : items) {
    if (kind == 0) {
      item = "Same";
      continue;
    }
    // Kind 0 makes every item equal. Kind 1 joins one or two pieces, so ties are frequent; kinds 2
    // and 3 join up to five and may join none, which leaves kind 2 with empty texts. The number
    // added for kind 3 makes ties rare.
    const size_t parts = kind == 1 ? 1 + (*random)() % 2 : (*random)() % 6;
    for (size_t p = 0; p < parts; ++p) item += pieces[(*random)() % std::size(pieces)];
    if (kind == 3) item += std::to_string((*random)() % 100000);
  }
  return items;
}

// A NaN never equals itself, so ranks are compared by their bits; this also demands exact equality
// of the finite ones.
std::vector<uint64_t> RankBits(const std::vector<double>& ranks) {
  std::vector<uint64_t> bits;
  for (double rank : ranks) bits.push_back(std::bit_cast<uint64_t>(rank));
  return bits;
}

// Every sort and rank of text equals the comparison sort's, with the sort keys and, where
// their memory cannot be had, without them.
TEST_F(TextSorting, SortsAndRanksMatchTheComparisonSortOnRandomTexts) {
  std::mt19937 random(1808);
  // 9, 10 and 11 lie around the length at which partitioning begins; 0 and 1 leave nothing to
  // order.
  const size_t sizes[] = {0, 1, 2, 3, 9, 10, 11, 64, 301, 2000};
  for (size_t n : sizes) {
    for (int kind = 0; kind < 4; ++kind) {
      const Items items = RandomItems(&random, n, kind);
      std::vector<uint8_t> mask(n);
      for (uint8_t& byte : mask) byte = random() % 8 == 0 ? 1 : 0;
      int32_t m = 0;
      for (uint8_t byte : mask) m += byte == 0 ? 1 : 0;
      const TextVector v = MakeTextVector(items);
      const BlockId maskBlock = MakeBlock(mask);
      const auto count = static_cast<int32_t>(n);
      for (bool withoutKeys : {false, true}) {
        for (bool ascending : {true, false}) {
          for (bool ties : {true, false}) {
            BlockId out = kNoBlock;
            if (withoutKeys) FailNextAllocations(1);
            ASSERT_TRUE(SortTextCases(v, maskBlock, count, m, ascending, ties, true, &out));
            // A failure that was not used up must not reach the allocations that follow.
            ClearAllocationFailures();
            EXPECT_EQ(ReadBlock<int32_t>(out),
                      reference::SortTextCases(items, mask, ascending, ties, true))
                << n << " kind " << kind << " ascending " << ascending << " ties " << ties;
            FreeBlock(out);
          }
        }
        for (bool average : {true, false}) {
          BlockId ranks = kNoBlock;
          if (withoutKeys) FailNextAllocations(1);
          ASSERT_TRUE(RankTextCases(v, maskBlock, count, average, &ranks));
          ClearAllocationFailures();
          std::vector<double> got = ReadBlock<double>(ranks);
          EXPECT_EQ(RankBits(got), RankBits(reference::RankTextCases(items, mask, average)))
              << n << " kind " << kind << " average " << average;
          FreeBlock(ranks);
        }
      }
      Longs indices;
      // The indices go in backwards, as 3, 2, 1, 0 for four items, so the order of the entries
      // differs from case order and a mix-up of the two would show.
      for (size_t i = 0; i < n; ++i) indices.push_back(static_cast<int32_t>(n - 1 - i));
      Longs sorted = indices;
      {
        // The inner scope ends the lock before the vector is freed below.
        LockedTextVector locked(v, LockedBlock::Access::Read, LockedTextVector::Check::Full);
        ASSERT_TRUE(SortTextIndices(locked, sorted));
      }
      EXPECT_EQ(sorted, reference::SortTextIndices(items, indices)) << n << " kind " << kind;
      // Falling back to the text is not a failure, so no error may remain after the runs without
      // keys.
      EXPECT_EQ(GetErrorState().errorCode, 0);
      FreeTextVector(v);
    }
  }
}

}  // namespace
}  // namespace korvel
