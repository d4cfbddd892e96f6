/*
 * Runs the integer routines on small arrays with results worked out by hand. The cases concentrate
 * on the edges: counts of zero or less, wrapping at the 16- and 32-bit limits, excluded cases and
 * negative codes. Several tests feed one call's output into the next or prefill the output with a
 * marker value, so the order of calls matters within them.
 */
#include "numeric/integer_kernels.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace korvel {
namespace {

// Written as a subtraction because 2147483648 does not fit in 32 bits, so its negation would not
// be a 32-bit constant.
constexpr int32_t kMinLong = -2147483647 - 1;
constexpr int32_t kMaxLong = 2147483647;

// The fills store exactly n elements whatever the alignment of the start.
TEST(IntegerKernels, FillsStoreExactlyTheirCount) {
  alignas(8) std::array<int16_t, 12> words{};
  // The array begins on an 8-byte boundary, so these starts put the fill 0, 2, 4 and 6 bytes past
  // one. The longest fill ends at element 11 of 12, which leaves a marker behind it.
  for (size_t start : {0, 1, 2, 3}) {
    for (int32_t n : {0, 1, 2, 3, 5, 8}) {
      words.fill(7);
      FillWords(-2, words.data() + start, n);
      for (size_t i = 0; i < words.size(); ++i) {
        bool inside = i >= start && i < start + static_cast<size_t>(n);
        EXPECT_EQ(words[i], inside ? -2 : 7) << start << " " << n << " " << i;
      }
    }
  }
  alignas(8) std::array<uint8_t, 16> bytes{};
  for (size_t start : {0, 1, 2, 3}) {
    for (int32_t n : {0, 1, 3, 4, 7}) {
      bytes.fill(0xAA);
      FillBytes(0x11, bytes.data() + start, n);
      for (size_t i = 0; i < bytes.size(); ++i) {
        bool inside = i >= start && i < start + static_cast<size_t>(n);
        EXPECT_EQ(bytes[i], inside ? 0x11 : 0xAA) << start << " " << n << " " << i;
      }
    }
  }
  ZeroBytes(bytes.data(), 2);
  FillBytesWithFF(bytes.data() + 2, 1);
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[2], 0xFF);
  std::array<int32_t, 3> longs{1, 1, 1};
  FillLongs(-5, longs.data(), 2);
  FillLongs(9, longs.data(), -1);
  EXPECT_EQ(longs, (std::array<int32_t, 3>{-5, -5, 1}));
}

TEST(IntegerKernels, ArithmeticWraps) {
  std::array<int16_t, 2> words{32767, -1};
  AddToWords(words.data(), 2, 1);
  EXPECT_EQ(words, (std::array<int16_t, 2>{-32768, 0}));
  std::array<int32_t, 2> longs{kMaxLong, 5};
  AddToLongs(longs.data(), 2, 1);
  EXPECT_EQ(longs, (std::array<int32_t, 2>{kMinLong, 6}));
  AbsoluteLongs(longs.data(), 2);
  EXPECT_EQ(longs[0], kMinLong);  // -2^31 has no positive twin
  std::array<int32_t, 3> values{-4, 9, 3};
  AbsoluteLongs(values.data(), 3);
  EXPECT_EQ(values, (std::array<int32_t, 3>{4, 9, 3}));
  ClampLongsAbove(values.data(), 3, 5);
  EXPECT_EQ(values, (std::array<int32_t, 3>{4, 5, 3}));
  // 0x6 clears bit 0 and everything above bit 2, so 4, 5 and 3 become 4, 4 and 2.
  AndLongsWithMask(0x6, values.data(), 3);
  EXPECT_EQ(values, (std::array<int32_t, 3>{4, 4, 2}));
  EXPECT_EQ(MaxLong(-3, 2), 2);
  EXPECT_EQ(MinLong(-3, 2), -3);

  std::array<int16_t, 1> w1{1}, w2{2};
  std::array<int32_t, 1> l1{3}, l2{4};
  AddToFourArrays(w1.data(), w2.data(), l1.data(), l2.data(), 10, 20, 30, 40, 1);
  EXPECT_EQ(w1[0] + w2[0] + l1[0] + l2[0], 110);
}

TEST(IntegerKernels, ShiftsToWords) {
  // Shifted by 2, these are 256, -256, -1 and 65536. The last one plus 10 is 65546, whose low 16
  // bits are 10.
  const int32_t src[] = {1024, -1024, -1, 65536 * 4};
  int16_t dst[4] = {};
  ShiftLongsToWords(src, dst, 4, 2, 10);
  EXPECT_EQ(std::vector<int16_t>(dst, dst + 4), (std::vector<int16_t>{266, -246, 9, 10}));
  // The shifted value is now subtracted: 10 - 256 = -246, 10 + 256 = 266 and 10 + 1 = 11. 10 -
  // 65536 again has 10 in its low 16 bits.
  ShiftLongsToWordsDown(src, dst, 4, 2, 10);
  EXPECT_EQ(std::vector<int16_t>(dst, dst + 4), (std::vector<int16_t>{-246, 266, 11, 10}));
  // Shifts outside 0-31 act as the nearest valid shift instead of being undefined.
  ShiftLongsToWords(src, dst, 2, 40, 0);
  EXPECT_EQ(dst[0], 0);
  EXPECT_EQ(dst[1], -1);
  ShiftLongsToWords(src, dst, 1, -3, 0);
  EXPECT_EQ(dst[0], 1024);
}

TEST(IntegerKernels, Reductions) {
  const uint8_t bytes[] = {0, 3, 0, 255};
  EXPECT_EQ(CountNonZeroBytes(bytes, 4), 2);
  EXPECT_EQ(CountNonZeroBytes(bytes, 0), 0);
  const int32_t longs[] = {kMaxLong, 1, -7};
  EXPECT_EQ(SumLongs(longs, 2), kMinLong);
  EXPECT_EQ(SumLongs(longs, -2), 0);
  const uint8_t mask[] = {1, 0, 0};
  // The first case is excluded, so the large value stays out: 1 - 7 = -6. The byte sum below
  // likewise gives -3 + 5 = 2.
  EXPECT_EQ(MaskedSumLongs(longs, mask, 3), -6);
  const int8_t signedBytes[] = {-128, -3, 5};
  EXPECT_EQ(MaskedSumSignedBytes(signedBytes, mask, 3), 2);
  EXPECT_EQ(MaximumOfLongs(longs, 3), kMaxLong);
  EXPECT_EQ(MaximumOfLongs(longs, 0), kMinLong);

  int32_t lo = 0;
  int32_t hi = 0;
  MaskedMinMaxLongs(longs, &lo, &hi, 3, mask);
  EXPECT_EQ(lo, -7);
  EXPECT_EQ(hi, 1);
  const uint8_t none[] = {1, 1, 1};
  MaskedMinMaxLongs(longs, &lo, &hi, 3, none);
  EXPECT_EQ(lo, kMaxLong);
  EXPECT_EQ(hi, kMinLong);

  const int8_t a[] = {1, -1, 0, 1, 2};
  const int8_t b[] = {1, 1, 1, 1, 2};
  const uint8_t m[] = {0, 0, 0, 1, 0};
  EXPECT_EQ(SignAgreementCount(a, b, m, 5), 1);  // +1 -1 (skip) (excluded) +1

  const int32_t starts[] = {0, 5};
  const int32_t ends[] = {3, 9};
  int32_t total = -1;
  TotalRangeLength(2, starts, ends, &total);
  EXPECT_EQ(total, 7);
  TotalRangeLength(0, starts, ends, &total);
  EXPECT_EQ(total, 0);
}

TEST(IntegerKernels, RunningSumsInvertEachOther) {
  // The largest 32-bit value makes the running sum wrap at index 3, from 6 to -2147483643. The
  // differences wrap back, so the original still returns.
  std::vector<int32_t> original = {3, -1, 4, kMaxLong, 5, -9};
  std::vector<int32_t> values = original;
  RunningSumLongs(values.data(), 6);
  EXPECT_EQ(values[2], 6);
  RunningDifferenceLongs(values.data(), 6);
  EXPECT_EQ(values, original);
}

TEST(IntegerKernels, ByteComparisons) {
  const uint8_t a[] = {'a', 'b', 'c', 'd'};
  const uint8_t b[] = {'a', 'b', 'x', 'd'};
  EXPECT_EQ(BytesEqual(a, b, 2), 1);
  EXPECT_EQ(BytesEqual(a, b, 3), 0);
  EXPECT_EQ(BytesEqual(a, b, 0), 1);
  EXPECT_EQ(BytesEqual(a, b, -1), 1);
  const uint8_t pattern[] = {'c', 'd'};
  EXPECT_EQ(ContainsBytes(pattern, a, 2, 4), 1);
  // A text length of 3 cuts off the final d, so half of the pattern matching at the end is not
  // enough.
  EXPECT_EQ(ContainsBytes(pattern, a, 2, 3), 0);
  EXPECT_EQ(ContainsBytes(pattern, b, 2, 4), 0);
  EXPECT_EQ(ContainsBytes(a, pattern, 4, 2), 0);
  EXPECT_EQ(ContainsBytes(pattern, a, 0, 4), 1);
}

TEST(IntegerKernels, IndexesAndPermutations) {
  std::vector<int32_t> perm(4);
  FillIdentityPermutation(perm.data(), 4);
  EXPECT_EQ(perm, (std::vector<int32_t>{0, 1, 2, 3}));
  const int32_t p[] = {2, 0, 3, 1};
  std::vector<int32_t> inverse(4);
  // Each position goes to the slot its entry names: p[0] = 2 puts 0 into slot 2, and p[1] = 0 puts
  // 1 into slot 0.
  InvertPermutation(p, inverse.data(), 4);
  EXPECT_EQ(inverse, (std::vector<int32_t>{1, 3, 0, 2}));
  const int32_t table[] = {10, 20, 30, 40};
  std::vector<int32_t> out(4);
  GatherLongs(table, out.data(), p, 4);
  EXPECT_EQ(out, (std::vector<int32_t>{30, 10, 40, 20}));
  std::vector<int32_t> values = {3, 3, 0};
  MapLongsThroughTable(values.data(), table, 3);
  EXPECT_EQ(values, (std::vector<int32_t>{40, 40, 10}));
  // Two different negative values show that they pass through unchanged and are not folded into a
  // single code.
  const int32_t index[] = {1, -1, 3, -7};
  MapIndexesThroughTable(index, table, out.data(), 4);
  EXPECT_EQ(out, (std::vector<int32_t>{20, -1, 40, -7}));
  std::vector<int32_t> inPlace(index, index + 4);
  MapIndexesInPlace(inPlace.data(), table, 4);
  EXPECT_EQ(inPlace, out);
}

TEST(IntegerKernels, CategoryCodes) {
  const int32_t a[] = {2, 2, -1, 0};
  const int32_t b[] = {3, -1, 0, 4};
  std::vector<int32_t> out(4);
  CombineCategoryCodes(out.data(), a, b, 5, 4);
  EXPECT_EQ(out, (std::vector<int32_t>{13, -1, -1, 4}));

  const int32_t codes[] = {0, 2, 2, -1, 1};
  const uint8_t mask[] = {0, 0, 1, 0, 0};
  std::vector<int32_t> counts(3, 0);
  MaskedCategoryCounts(codes, mask, counts.data(), 5);
  // The case without a category (code -1) counts nowhere.
  EXPECT_EQ(counts, (std::vector<int32_t>{1, 1, 1}));

  // The second word fails on bit 12 and the third lacks bit 8. The fourth qualifies but has code
  // -1, so just the first and last words are counted.
  const uint16_t words[] = {0x0105, 0x1105, 0x0005, 0x0100, 0x0100};
  const int32_t selectedCodes[] = {0, 0, 0, -1, 2};
  std::vector<int32_t> selected(3, 0);
  CountSelectedByCategory(5, words, selectedCodes, selected.data());
  EXPECT_EQ(selected, (std::vector<int32_t>{1, 0, 1}));

  // The marker 7 survives at index 1, whose entry is excluded, and at index 2, which is not named.
  // The value 5 is stored as 1.
  std::vector<uint8_t> flags(4, 7);
  const int32_t at[] = {3, 0, 1};
  const uint8_t atMask[] = {0, 0, 1};
  SetFlagsAtIndexes(flags.data(), at, atMask, 3, 5);
  EXPECT_EQ(flags, (std::vector<uint8_t>{1, 7, 7, 1}));
  SetFlagsAtIndexes(flags.data(), at, atMask, 3, 0);
  EXPECT_EQ(flags, (std::vector<uint8_t>{0, 7, 7, 0}));
}

TEST(IntegerKernels, IncludedIndexes) {
  const uint8_t mask[] = {0, 0, 1, 0, 2, 0};
  int32_t first = -1;
  FirstExcludedIndex(mask, 6, &first);
  EXPECT_EQ(first, 2);
  // Both of the first two cases are included, so this 2 is the count n, not the position of an
  // excluded case as above.
  FirstExcludedIndex(mask, 2, &first);
  EXPECT_EQ(first, 2);
  FirstExcludedIndex(mask, -4, &first);
  EXPECT_EQ(first, 0);
  // Writing begins at out[1], matching the start of the range, so the markers at the front and
  // behind the three indexes stay.
  std::vector<int32_t> out(6, -1);
  AppendIncludedIndexes(mask, out.data(), 1, 6);
  EXPECT_EQ(out, (std::vector<int32_t>{-1, 1, 3, 5, -1, -1}));
}

TEST(IntegerKernels, DistributeIndexesByGroup) {
  // Groups 1, 0, 1 with starts 0 and 1: lists 1, 0, 2 and the starts become the ends.
  const int32_t groupOf[] = {1, 0, 1};
  const uint8_t mask[] = {0, 0, 0};
  std::vector<int32_t> lists(3, -1);
  std::vector<int32_t> positions = {0, 1};
  // Case 0 goes to slot 1, case 1 to slot 0 and case 2 to slot 2, so group 1's cursor moves from 1
  // to 3.
  DistributeIndexesByGroup(3, 3, 2, lists.data(), positions.data(), groupOf, mask);
  EXPECT_EQ(lists, (std::vector<int32_t>{1, 0, 2}));
  EXPECT_EQ(positions, (std::vector<int32_t>{1, 3}));

  // Excluded cases, cases without a group and a cursor past the list are left out.
  const int32_t badGroups[] = {0, -1, 5, 0, 0};
  // Case 0 fills the single slot. Cases 1 and 2 have groups outside [0, 1), case 3 is excluded,
  // and case 4 finds the cursor at 1, past the list, and leaves it there.
  const uint8_t someExcluded[] = {0, 0, 0, 1, 0};
  std::vector<int32_t> shortList(1, -1);
  std::vector<int32_t> start = {0};
  DistributeIndexesByGroup(1, 5, 1, shortList.data(), start.data(), badGroups, someExcluded);
  EXPECT_EQ(shortList, (std::vector<int32_t>{0}));
  EXPECT_EQ(start, (std::vector<int32_t>{1}));
}

}  // namespace
}  // namespace korvel
