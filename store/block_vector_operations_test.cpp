#include "store/block_vector_operations.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

#include "foundation/error_state.h"
#include "numeric/special_values.h"
#include "testing/block_fixtures.h"
#include "testing/element_vectors.h"

namespace korvel {
namespace {

using namespace fixtures;

class BlockVectorOperations : public fixtures::BlockStoreTest {};

TEST_F(BlockVectorOperations, IncludedCasesAreThoseWithMaskByteZero) {
  BlockId mask = MakeBlock(Bytes{0, 1, 0, 2});
  int32_t count = -1;
  ASSERT_TRUE(CountIncludedCases(mask, 4, &count));
  EXPECT_EQ(count, 2);
  BlockId index = MakeBlock(Longs{-1, -1, -1});
  ASSERT_TRUE(ListIncludedCasesInBlocks(mask, index, 4));
  EXPECT_EQ(ReadBlock<int32_t>(index), (Longs{0, 2, -1}));
  EXPECT_FALSE(CountIncludedCases(mask, 5, &count));
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
}

TEST_F(BlockVectorOperations, MaskMarkingOnlyEverStoresOne) {
  BlockId mask = MakeBlock(Bytes{0, 0, 0, 0, 5, 0});
  ASSERT_TRUE(MarkZeroOrMissingInMaskBlock(
      MakeBlock(Doubles{0.0, 1.0, MissingValue, -0.0, 2.0, PlusInfinity}), mask, 6));
  EXPECT_EQ(ReadBlock<uint8_t>(mask), (Bytes{1, 0, 1, 1, 5, 1}));
  BlockId negative = MakeBlock(Bytes{0, 0, 3});
  ASSERT_TRUE(MarkNegativeInMaskBlock(MakeBlock(Longs{-1, 0, 5}), negative, 3));
  EXPECT_EQ(ReadBlock<uint8_t>(negative), (Bytes{1, 0, 3}));
  ASSERT_TRUE(InvertMaskBlock(negative, 3));
  EXPECT_EQ(ReadBlock<uint8_t>(negative), (Bytes{0, 1, 0}));
  EXPECT_FALSE(ErrorPending());
}

TEST_F(BlockVectorOperations, IndexOperations) {
  BlockId target = MakeBlock(Longs{0, 0});
  ASSERT_TRUE(GatherLongsInBlocks(MakeBlock(Longs{10, 20, 30}), target, MakeBlock(Longs{2, 0}), 2));
  EXPECT_EQ(ReadBlock<int32_t>(target), (Longs{30, 10}));

  BlockId c = MakeBlock(Longs{0, 0, 0});
  ASSERT_TRUE(MapIndicesThroughBlock(MakeBlock(Longs{1, -1, 0}), MakeBlock(Longs{7, 8}), c, 3));
  EXPECT_EQ(ReadBlock<int32_t>(c), (Longs{8, -1, 7}));
  BlockId a = MakeBlock(Longs{1, -3, 0});
  ASSERT_TRUE(MapIndicesInPlace(a, MakeBlock(Longs{7, 8}), 3));
  EXPECT_EQ(ReadBlock<int32_t>(a), (Longs{8, -3, 7}));

  BlockId p = MakeBlock(Longs{1, 0});
  ASSERT_TRUE(ComposePermutationInPlace(p, MakeBlock(Longs{5, 6}), 2));
  EXPECT_EQ(ReadBlock<int32_t>(p), (Longs{6, 5}));
  BlockId inverse = MakeBlock(Longs{-1, -1, -1});
  ASSERT_TRUE(InvertPermutationInBlocks(MakeBlock(Longs{2, 0, 1}), inverse, 3));
  EXPECT_EQ(ReadBlock<int32_t>(inverse), (Longs{1, 2, 0}));
  BlockId identity = MakeBlock(Longs{9, 9, 9});
  ASSERT_TRUE(IdentityPermutationInBlock(2, identity));
  EXPECT_EQ(ReadBlock<int32_t>(identity), (Longs{0, 1, 9}));

  BlockId flags = MakeBlock(Bytes{0, 0, 0, 0});
  ASSERT_TRUE(ScatterFlagByIndexInBlocks(flags, MakeBlock(Longs{3, 1, 9}),
                                         MakeBlock(Bytes{0, 0, 1}), 3, 5));
  EXPECT_EQ(ReadBlock<uint8_t>(flags), (Bytes{0, 1, 0, 1}));
  ASSERT_TRUE(ScatterFlagByIndexInBlocks(flags, MakeBlock(Longs{3}), MakeBlock(Bytes{0}), 1, 0));
  EXPECT_EQ(ReadBlock<uint8_t>(flags), (Bytes{0, 1, 0, 0}));
  EXPECT_FALSE(ErrorPending());
}

TEST_F(BlockVectorOperations, AnIndexOutsideTheIndexedBlockChangesNothing) {
  BlockId table = MakeBlock(Longs{7, 8});
  BlockId out = MakeBlock(Longs{0, 0});
  struct Case {
    const char* what;
    std::function<bool()> run;
  };
  const Case cases[] = {
      {"gather",
       [&] {
         return GatherLongsInBlocks(table, out, MakeBlock(Longs{0, 2}), 2);
       }},
      {"gather below",
       [&] {
         return GatherLongsInBlocks(table, out, MakeBlock(Longs{-1, 0}), 2);
       }},
      {"map",
       [&] {
         return MapIndicesThroughBlock(MakeBlock(Longs{-1, 2}), table, out, 2);
       }},
      {"map in place", [&] { return MapIndicesInPlace(out, MakeBlock(Longs{}), 2); }},
      {"compose",
       [&] {
         return ComposePermutationInPlace(MakeBlock(Longs{0, -1}), table, 2);
       }},
      {"invert",
       [&] {
         return InvertPermutationInBlocks(MakeBlock(Longs{1, 2}), out, 2);
       }},
      {"scatter",
       [&] {
         return ScatterFlagByIndexInBlocks(MakeBlock(Bytes{0}), MakeBlock(Longs{0, 1}),
                                           MakeBlock(Bytes{0, 0}), 2, 1);
       }},
  };
  for (const Case& c : cases) {
    ResetErrorState();
    EXPECT_FALSE(c.run()) << c.what;
    EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency) << c.what;
    EXPECT_EQ(ReadBlock<int32_t>(out), (Longs{0, 0})) << c.what;
  }
}

// The exchange passes as the order is defined: identity, then swap adjacent entries whose
// keys ascend until a pass swaps none.
Longs OrderByExchangePasses(const Longs& keys) {
  Longs p(keys.size());
  std::iota(p.begin(), p.end(), 0);
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (size_t i = 0; i + 1 < p.size(); ++i) {
      if (keys[static_cast<size_t>(p[i])] < keys[static_cast<size_t>(p[i + 1])]) {
        std::swap(p[i], p[i + 1]);
        swapped = true;
      }
    }
  }
  return p;
}

Longs OrderOf(const Longs& keys) {
  BlockId permutation = MakeBlock(Longs(keys.size(), -7));
  EXPECT_TRUE(
      OrderByLongKeysDescending(static_cast<int32_t>(keys.size()), MakeBlock(keys), permutation));
  return ReadBlock<int32_t>(permutation);
}

TEST_F(BlockVectorOperations, OrderByLongKeysDescendingMatchesTheExchangePasses) {
  EXPECT_EQ(OrderOf({3, 5, 3}), (Longs{1, 0, 2}));
  EXPECT_EQ(OrderOf({}), Longs{});
  EXPECT_EQ(OrderOf({std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}),
            (Longs{1, 0}));
  std::mt19937 random(7);
  for (int trial = 0; trial < 300; ++trial) {
    const auto n = static_cast<size_t>(trial % 41);
    // Few distinct keys, so that most keys are tied.
    std::uniform_int_distribution<int32_t> key(-3, trial % 2 == 0 ? 3 : 1000);
    Longs keys(n);
    for (int32_t& k : keys) k = key(random);
    ASSERT_EQ(OrderOf(keys), OrderByExchangePasses(keys)) << "trial " << trial;
  }
  EXPECT_FALSE(ErrorPending());
}

TEST_F(BlockVectorOperations, StateBitsChangeOnlyTheirBits) {
  BlockId words = MakeBlock(StateWords{0x0000, 0x0105, 0xFFFF});
  ASSERT_TRUE(ChangeStateBitInBlock(2, 0x0100, words, 3));
  EXPECT_EQ(ReadBlock<uint16_t>(words), (StateWords{0x0100, 0x0005, 0xFEFF}));
  ASSERT_TRUE(ChangeStateBitInBlock(2, 0x0100, words, 3));
  EXPECT_EQ(ReadBlock<uint16_t>(words), (StateWords{0x0000, 0x0105, 0xFFFF}));
  ASSERT_TRUE(ChangeStateBitInBlock(1, 0x2000, words, 2));
  EXPECT_EQ(ReadBlock<uint16_t>(words), (StateWords{0x2000, 0x2105, 0xFFFF}));
  ASSERT_TRUE(ChangeStateBitInBlock(0, 0x0001, words, 3));
  EXPECT_EQ(ReadBlock<uint16_t>(words), (StateWords{0x2000, 0x2104, 0xFFFE}));
  ASSERT_TRUE(ChangeStateBitInBlock(3, 0xFFFF, words, 3));
  EXPECT_EQ(ReadBlock<uint16_t>(words), (StateWords{0x2000, 0x2104, 0xFFFE}));

  BlockId states = MakeBlock(StateWords{0xFFFF, 0x0000, 0x0100});
  ASSERT_TRUE(SetStateBitFromFlags(states, MakeBlock(Bytes{0, 2, 1}), 3, 0x0100));
  EXPECT_EQ(ReadBlock<uint16_t>(states), (StateWords{0xFEFF, 0x0100, 0x0100}));
  ASSERT_TRUE(SetStateBitFromSigns(0x1000, states, MakeBlock(Longs{-1, 0, 3}), 3));
  EXPECT_EQ(ReadBlock<uint16_t>(states), (StateWords{0xEEFF, 0x1100, 0x1100}));
  EXPECT_FALSE(SetStateBitFromFlags(states, MakeBlock(Bytes{0, 2}), 3, 0x0100));
  EXPECT_EQ(ReadBlock<uint16_t>(states), (StateWords{0xEEFF, 0x1100, 0x1100}));
}

}  // namespace
}  // namespace korvel
