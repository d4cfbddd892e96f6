/*
 * Checks the handle kernels on small arrays with results worked out by hand. HandleOf puts a
 * vector's bytes in a new handle, the call under test works on that handle, and ValuesOf reads the
 * bytes back for comparison. The sort is also compared with a plain exchange sort on random input.
 * Many steps reuse arrays that earlier calls have changed, so the order of statements within a
 * test matters.
 */
#include "numeric/handle_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <span>
#include <vector>

#include "numeric/special_values.h"

namespace korvel {
namespace {

using Doubles = std::vector<double>;
using Longs = std::vector<int32_t>;

// A failed allocation is recorded with EXPECT because a fatal gtest assertion cannot be used in a
// function that returns a value; the test then runs on.
template <typename T>
MemHandle HandleOf(const std::vector<T>& values) {
  MemHandle handle = kNoMemHandle;
  EXPECT_TRUE(MemHandleFromBytes(
      std::span(reinterpret_cast<const uint8_t*>(values.data()), values.size() * sizeof(T)),
      &handle));
  return handle;
}

// The length comes from the handle's size, not from the count given to a kernel, so a comparison
// also shows that elements past that count kept their values. T cannot be deduced and must match
// what was stored.
template <typename T>
std::vector<T> ValuesOf(MemHandle handle) {
  std::span<uint8_t> bytes = MemHandleBytes(handle);
  std::vector<T> values(bytes.size() / sizeof(T));
  // An empty vector's data() may be null, which memcpy does not accept even for zero bytes.
  if (!values.empty()) std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
  return values;
}

// The exchange passes as they stand: swap neighbours while a key is below the next one.
Longs BubbleOrder(const Longs& keys, Longs index) {
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    // Writing the bound as i + 1 < size keeps an empty index from wrapping below zero. The strict
    // comparison leaves equal keys in place, which makes the order stable and lets the passes end.
    for (size_t i = 0; i + 1 < index.size(); ++i) {
      if (keys[static_cast<size_t>(index[i])] < keys[static_cast<size_t>(index[i + 1])]) {
        std::swap(index[i], index[i + 1]);
        exchanged = true;
      }
    }
  }
  return index;
}

TEST(HandleKernels, SortIndexByLongKeysMatchesTheExchangePasses) {
  MemHandle keys = HandleOf(Longs{1, 3, 2});
  MemHandle index = HandleOf(Longs{0, 1, 2});
  SortIndexHandleByLongKeys(keys, index, 3);
  EXPECT_EQ(ValuesOf<int32_t>(index), (Longs{1, 2, 0}));

  // The fixed seed repeats the same trials on every run. Keys fall in -2 to 2, so ties are
  // frequent, and positions are drawn with repeats, so the index need not be a permutation.
  std::mt19937 random(3);
  for (int trial = 0; trial < 300; ++trial) {
    size_t n = random() % 40;
    Longs k(n);
    for (int32_t& key : k) key = static_cast<int32_t>(random() % 5) - 2;
    Longs order(n);
    for (int32_t& position : order) position = static_cast<int32_t>(random() % n);
    // When n is 0 a one-element array stands in for the empty one, and the resize below drops that
    // element again before the comparison.
    MemHandle keyHandle = HandleOf(k.empty() ? Longs{0} : k);
    MemHandle orderHandle = HandleOf(order.empty() ? Longs{0} : order);
    SortIndexHandleByLongKeys(keyHandle, orderHandle, static_cast<int32_t>(n));
    Longs sorted = ValuesOf<int32_t>(orderHandle);
    sorted.resize(n);
    ASSERT_EQ(sorted, BubbleOrder(k, order)) << "trial " << trial;
  }
}

TEST(HandleKernels, SortIndexRefusesIndexesOutsideTheKeys) {
  MemHandle keys = HandleOf(Longs{1, 3, 2});
  // Index 3 is one past the last key. The array must come back unsorted, as must the one with -1
  // and the one holding two entries where three are named.
  MemHandle index = HandleOf(Longs{0, 3, 2});
  SortIndexHandleByLongKeys(keys, index, 3);
  EXPECT_EQ(ValuesOf<int32_t>(index), (Longs{0, 3, 2}));
  MemHandle negative = HandleOf(Longs{0, -1});
  SortIndexHandleByLongKeys(keys, negative, 2);
  EXPECT_EQ(ValuesOf<int32_t>(negative), (Longs{0, -1}));
  MemHandle shortIndex = HandleOf(Longs{2, 1});
  SortIndexHandleByLongKeys(keys, shortIndex, 3);
  EXPECT_EQ(ValuesOf<int32_t>(shortIndex), (Longs{2, 1}));
}

TEST(HandleKernels, Comparisons) {
  MemHandle missing = HandleOf(Doubles{1.0, MissingValue});
  MemHandle same = HandleOf(Doubles{1.0, MissingValue});
  // The two arrays have identical bytes, yet MissingValue does not compare equal to itself as a
  // double. With n = 1 the comparison ends before reaching it.
  EXPECT_FALSE(HandleDoublesEqual(missing, same, 2));
  EXPECT_TRUE(HandleDoublesEqual(missing, same, 1));
  EXPECT_TRUE(HandleDoublesEqual(missing, same, 0));
  EXPECT_FALSE(HandleDoublesEqual(missing, same, 3));  // more than the handles hold
  EXPECT_TRUE(HandleBytesEqual(missing, same, 16));
  EXPECT_TRUE(HandleBytesEqual(missing, same, -1));
  MemHandle other = HandleOf(std::vector<uint8_t>{1, 2});
  EXPECT_FALSE(HandleBytesEqual(missing, other, 2));
  EXPECT_FALSE(HandleBytesEqual(missing, other, 3));
}

TEST(HandleKernels, IncludedCaseIndexLists) {
  // A zero mask byte means included. Three of the four cases qualify, so the last output element
  // keeps its -9.
  MemHandle mask = HandleOf(std::vector<uint8_t>{0, 0, 1, 0});
  MemHandle out = HandleOf(Longs{-9, -9, -9, -9});
  IncludedCaseIndexLists(mask, out, 4);
  EXPECT_EQ(ValuesOf<int32_t>(out), (Longs{0, 1, 3, -9}));
  MemHandle allIncluded = HandleOf(std::vector<uint8_t>{0, 0, 0});
  MemHandle three = HandleOf(Longs{-9, -9, -9});
  IncludedCaseIndexLists(allIncluded, three, 3);
  EXPECT_EQ(ValuesOf<int32_t>(three), (Longs{0, 1, 2}));
}

TEST(HandleKernels, CountsStartFromZero) {
  MemHandle codes = HandleOf(Longs{0, 2, 2, -1, 5, 1});
  MemHandle mask = HandleOf(std::vector<uint8_t>{0, 0, 0, 0, 0, 1});
  // The sevens would show up in the result if the counts were not cleared first. The mask drops
  // the last case, which leaves category 1 at zero.
  MemHandle counts = HandleOf(Longs{7, 7, 7});
  CategoryCountsInHandles(codes, mask, counts, 6, 3);
  // -1 has no category and 5 lies beyond the counts: neither is counted.
  EXPECT_EQ(ValuesOf<int32_t>(counts), (Longs{1, 0, 2}));

  // Diagonal 2, 0, 3 with groups 1, 1, 0.
  MemHandle factor = HandleOf(Doubles{2, 1, 0, 1, 1, 3});
  // The lower triangle is packed row by row, so the diagonal sits at positions 0, 2 and 5. Group 1
  // owns the 2 and the 0 and counts one; group 0 owns the 3.
  MemHandle groups = HandleOf(Longs{1, 1, 0});
  MemHandle byGroup = HandleOf(Longs{5, 5});
  CountNonZeroDiagonalByGroupInHandles(factor, groups, byGroup, 3, 2);
  EXPECT_EQ(ValuesOf<int32_t>(byGroup), (Longs{1, 1}));
  int32_t rank = 0;
  CountNonZeroDiagonalInHandle(factor, 3, &rank);
  EXPECT_EQ(rank, 2);
}

TEST(HandleKernels, MatrixForms) {
  MemHandle a = HandleOf(Doubles{4, 2, 5});
  // The factor replaces the matrix in a, and the solves and the product below read it from there.
  CholeskyInHandle(a, 2);
  EXPECT_EQ(ValuesOf<double>(a), (Doubles{2, 1, 2}));
  MemHandle b = HandleOf(Doubles{4, 7, 2, 3});  // two right-hand sides
  // The first side (4, 7) becomes (2, 2.5) in the forward solve; the back solve then gives 2.5 / 2
  // = 1.25 and (2 - 1.25) / 2 = 0.375.
  ForwardSolveInHandles(a, b, 2, 2);
  BackSolveManyInHandles(a, 2, 2, b);
  // A x = b for A = [4 2; 2 5]: (4, 7) gives (0.375, 1.25), (2, 3) gives (0.25, 0.5).
  Doubles x = ValuesOf<double>(b);
  EXPECT_NEAR(x[0], 0.375, 1e-15);
  EXPECT_NEAR(x[1], 1.25, 1e-15);
  EXPECT_NEAR(x[2], 0.25, 1e-15);
  EXPECT_NEAR(x[3], 0.5, 1e-15);
  MemHandle product = HandleOf(Doubles{0, 0, 0});
  MultiplyPackedByTransposeInHandles(a, product, 2);
  EXPECT_EQ(ValuesOf<double>(product), (Doubles{4, 2, 5}));
  MemHandle diagonal = HandleOf(Doubles{0, 0});
  ExtractDiagonalInHandles(a, diagonal, 2);
  EXPECT_EQ(ValuesOf<double>(diagonal), (Doubles{2, 2}));
  // Inversion overwrites the factor, so it comes after every use of it. The off-diagonal element
  // is -1 / (2 * 2) = -0.25.
  InvertTriangularInHandle(a, 2);
  EXPECT_EQ(ValuesOf<double>(a), (Doubles{0.5, -0.25, 0.5}));

  MemHandle l = HandleOf(Doubles{3, 4, 1, 0, 0, 2});  // columns (3, 4, 0), (1, 0), (2)
  MemHandle norms = HandleOf(Doubles{9, 9, 9});
  PackedColumnNormsInHandles(l, norms, 3);
  EXPECT_EQ(ValuesOf<double>(norms), (Doubles{5, 1, 2}));
  MemHandle vector = HandleOf(Doubles{1, 2, 3});
  MemHandle lx = HandleOf(Doubles{0, 0, 0});
  MultiplyPackedLowerByVectorInHandles(l, vector, lx, 3);
  EXPECT_EQ(ValuesOf<double>(lx), (Doubles{3, 6, 6}));

  MemHandle m = HandleOf(Doubles{1, 2, 3, 4, 5, 6});  // 2 rows of 3
  MemHandle out = HandleOf(Doubles{0, 0});
  // This form and the combined scaling take the column count before the row count, while the
  // divisions below take rows first.
  MultiplyMatrixByVectorInHandles(m, vector, out, 3, 2);
  EXPECT_EQ(ValuesOf<double>(out), (Doubles{14, 32}));
  MemHandle columnScales = HandleOf(Doubles{1, 10, 100});
  MemHandle rowScales = HandleOf(Doubles{2, -1});
  // Row 0 becomes (2, 4, 6) and then (2, 40, 600). The two divisions afterwards undo both scalings
  // and restore the matrix.
  ScaleMatrixRowsAndColumnsInHandles(m, columnScales, rowScales, 3, 2);
  EXPECT_EQ(ValuesOf<double>(m), (Doubles{2, 40, 600, -4, -50, -600}));
  DivideMatrixColumnsInHandles(m, columnScales, 2, 3);
  DivideMatrixRowsInHandles(m, rowScales, 2, 3);
  EXPECT_EQ(ValuesOf<double>(m), (Doubles{1, 2, 3, 4, 5, 6}));
}

TEST(HandleKernels, VectorForms) {
  MemHandle x = HandleOf(Doubles{1, 2, 3});
  double acc = 1.0;
  // The sum is added to the starting value: 1 + 1 + 4 + 9 = 15. The calls below that write out
  // replace its old value instead.
  AddSumOfSquaresOfHandle(3, x, &acc);
  EXPECT_EQ(acc, 15.0);
  double out = 0.0;
  SumDoublesInHandle(&out, x, 3);
  EXPECT_EQ(out, 6.0);
  const double mean = 2.0;
  SquaredDeviationSumOfHandle(&out, 3, x, &mean);
  EXPECT_EQ(out, 2.0);
  DotProductOfHandles(&out, x, x, 2);
  EXPECT_EQ(out, 5.0);
  const double three = 3.0;
  ScaleDoublesInHandle(2, &three, x);
  EXPECT_EQ(ValuesOf<double>(x), (Doubles{3, 6, 3}));
  SquareDoublesInHandle(x, 3);
  // Only the first element is inverted, so 9, 36, 9 becomes 1/9, 36, 9 before the square roots.
  ReciprocalDoublesInHandle(x, 1);
  SqrtDoublesInHandle(x, 3);
  Doubles values = ValuesOf<double>(x);
  EXPECT_EQ(values[1], 6.0);
  EXPECT_EQ(values[0], std::sqrt(1.0 / 9.0));
  ZeroDoublesInHandle(x, 3);
  EXPECT_EQ(ValuesOf<double>(x), (Doubles{0, 0, 0}));

  MemHandle longs = HandleOf(Longs{1, 2, 3});
  AddToLongsInHandle(longs, 3, 1);
  RunningSumLongsInHandle(longs, 3);
  EXPECT_EQ(ValuesOf<int32_t>(longs), (Longs{2, 5, 9}));
  MemHandle doubles = HandleOf(Doubles{0, 0, 0});
  LongsToDoublesInHandles(longs, doubles, 3);
  EXPECT_EQ(ValuesOf<double>(doubles), (Doubles{2, 5, 9}));
  MemHandle mask = HandleOf(std::vector<uint8_t>{1, 0, 0});
  int32_t lo = 0;
  int32_t hi = 0;
  // The non-zero mask byte excludes the 2, leaving 5 and 9. In the selection below the same byte
  // picks the first scalar.
  MaskedMinMaxLongsInHandles(longs, mask, 3, &lo, &hi);
  EXPECT_EQ(lo, 5);
  EXPECT_EQ(hi, 9);
  const double one = 1.0;
  const double two = 2.0;
  SelectDoublesByMaskInHandles(mask, doubles, &one, &two, 3);
  EXPECT_EQ(ValuesOf<double>(doubles), (Doubles{1, 2, 2}));

  MemHandle copy = HandleOf(Longs{0, 0, 0});
  CopyLongsBetweenHandles(longs, copy, 2);
  EXPECT_EQ(ValuesOf<int32_t>(copy), (Longs{2, 5, 0}));
  FillLongsInHandle(-1, copy, 2);
  EXPECT_EQ(ValuesOf<int32_t>(copy), (Longs{-1, -1, 0}));
  FillIdentityPermutationInHandle(copy, 3);
  EXPECT_EQ(ValuesOf<int32_t>(copy), (Longs{0, 1, 2}));
  MemHandle words = HandleOf(std::vector<int16_t>{0, 0});
  FillWordsInHandle(-3, words, 1);
  EXPECT_EQ(ValuesOf<int16_t>(words), (std::vector<int16_t>{-3, 0}));
  MemHandle bytes = HandleOf(std::vector<uint8_t>{1, 2, 1});
  // The bytes go from 1, 2, 1 to 7, 2, 7, and the fill then changes only the first.
  ReplaceByteInHandle(bytes, 3, 1, 7);
  FillBytesInHandle(9, bytes, 1);
  EXPECT_EQ(ValuesOf<uint8_t>(bytes), (std::vector<uint8_t>{9, 2, 7}));
  ZeroBytesInHandle(bytes, 2);
  EXPECT_EQ(ValuesOf<uint8_t>(bytes), (std::vector<uint8_t>{0, 0, 7}));

  MemHandle coordinates = HandleOf(std::vector<int16_t>{0, 0});
  MemHandle data = HandleOf(Doubles{0.0, 1.0});
  const double origin = 0.0;
  const double range = 1.0;
  // Each value maps to offset + span * (value - origin) / range, so 1.0 gives 5 + 50 = 55.
  ScaleHandleToCoordinates(data, coordinates, 2, 5, 50, &origin, &range);
  EXPECT_EQ(ValuesOf<int16_t>(coordinates), (std::vector<int16_t>{5, 55}));
}

TEST(HandleKernels, IndexForms) {
  MemHandle table = HandleOf(Longs{10, 20, 30});
  MemHandle index = HandleOf(Longs{2, -1, 0});
  MemHandle out = HandleOf(Longs{0, 0, 0});
  // A -1 passes through as -1 rather than counting as an index outside the table.
  MapIndexesThroughTableInHandles(index, table, out, 3);
  EXPECT_EQ(ValuesOf<int32_t>(out), (Longs{30, -1, 10}));
  MapIndexesInPlaceInHandles(index, table, 3);
  EXPECT_EQ(ValuesOf<int32_t>(index), (Longs{30, -1, 10}));
  MemHandle positions = HandleOf(Longs{2, 0, 1});
  GatherLongsInHandles(table, out, positions, 3);
  EXPECT_EQ(ValuesOf<int32_t>(out), (Longs{30, 10, 20}));
  MemHandle inverse = HandleOf(Longs{0, 0, 0});
  // Each position i is stored at out[perm[i]]: 2, 0, 1 puts 0 at place 2, 1 at place 0 and 2 at
  // place 1.
  InvertPermutationInHandles(positions, inverse, 3);
  EXPECT_EQ(ValuesOf<int32_t>(inverse), (Longs{1, 2, 0}));
  MapLongsThroughTableInHandles(positions, table, 3);
  EXPECT_EQ(ValuesOf<int32_t>(positions), (Longs{30, 10, 20}));
}

// A call that names more elements than a handle holds, or an index outside the array it
// reads, does nothing.
TEST(HandleKernels, CallsBeyondAHandleDoNothing) {
  const Longs table = {10, 20, 30};
  MemHandle tableHandle = HandleOf(table);
  // The bad index 3 follows a valid 1, so an unchanged output shows that nothing is written before
  // all indexes are checked.
  MemHandle outside = HandleOf(Longs{1, 3, 0});
  MemHandle out = HandleOf(Longs{-1, -1, -1});
  GatherLongsInHandles(tableHandle, out, outside, 3);
  MapIndexesThroughTableInHandles(outside, tableHandle, out, 3);
  InvertPermutationInHandles(outside, out, 3);
  EXPECT_EQ(ValuesOf<int32_t>(out), (Longs{-1, -1, -1}));
  MapLongsThroughTableInHandles(outside, tableHandle, 3);
  EXPECT_EQ(ValuesOf<int32_t>(outside), (Longs{1, 3, 0}));

  MemHandle small = HandleOf(Doubles{4, 2});  // not the 3 doubles of order 2
  CholeskyInHandle(small, 2);
  EXPECT_EQ(ValuesOf<double>(small), (Doubles{4, 2}));
  double sum = -1.0;
  SumDoublesInHandle(&sum, small, 3);
  EXPECT_EQ(sum, -1.0);
  ZeroDoublesInHandle(small, 3);
  // Two doubles occupy 16 bytes, room for four longs, so a fill of five is refused.
  FillLongsInHandle(0, small, 5);
  EXPECT_EQ(ValuesOf<double>(small), (Doubles{4, 2}));
  MemHandle counts = HandleOf(Longs{7});
  // One count is held where two are named, and the 7 survives: the clearing is skipped too.
  CategoryCountsInHandles(outside, HandleOf(std::vector<uint8_t>{0, 0, 0}), counts, 3, 2);
  EXPECT_EQ(ValuesOf<int32_t>(counts), (Longs{7}));
  MultiplyMatrixByVectorInHandles(small, small, small, 2, 2);
  EXPECT_EQ(ValuesOf<double>(small), (Doubles{4, 2}));
  // No handle at all holds nothing.
  ZeroDoublesInHandle(kNoMemHandle, 1);
  // A count of zero is a valid call even without a handle, so the sum is written and replaces the
  // earlier -1.
  SumDoublesInHandle(&sum, kNoMemHandle, 0);
  EXPECT_EQ(sum, 0.0);
}

}  // namespace
}  // namespace korvel
