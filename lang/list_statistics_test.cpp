/*
 * Builds small lists of number and code columns as store cells, runs the list statistics on them
 * and compares the results with reference arrays or with figures worked out by hand. The helpers
 * at the top turn plain arrays into cells and read result vectors back as doubles. The first test
 * feeds each result into the next step: the included count goes into the means, the means into the
 * root sums of squares, and their reciprocals into the matrices as scales. Tests that provoke an
 * error clear it before going on, because a pending error would make later calls fail too.
 */
#include "lang/list_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "foundation/error_state.h"
#include "lang/value_coercions.h"
#include "numeric/special_values.h"
#include "store/block_content.h"
#include "store/cell_constructors.h"
#include "store/owned_value.h"
#include "testing/block_fixtures.h"
#include "testing/object_store.h"
#include "testing/value_fixtures.h"

namespace korvel {
namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// One column of a test list. The values are doubles for both kinds; the flag decides whether
// ColumnCell stores them as numbers or narrows them to signed bytes.
struct ListColumn {
  bool code;
  double values[40];
};

#include "lang/list_statistic_reference.inc"

using fixtures::BooleansOf;
using fixtures::ListOf;
using fixtures::MakeBlock;
using fixtures::NumbersOf;
using fixtures::ReadBlock;
using fixtures::TypedVectorOf;

CellId ColumnCell(const ListColumn& column) {
  // A number column takes the first kCases values, while the code branch below takes all 40, so
  // the two kinds have the same count only when kCases is 40. The statistics refuse items whose
  // counts differ from the mask's.
  if (!column.code) return NumbersOf(std::vector<double>(column.values, column.values + kCases));
  std::vector<int8_t> codes;
  for (double v : column.values) codes.push_back(static_cast<int8_t>(v));
  return TypedVectorOf(ElementType::SignedByte, codes);
}

// K is deduced from the array, so a list has one item per column, in array order. With numbersOnly
// the code columns are left out and the items after them move up, which changes both the count and
// the positions that callers must use.
template <size_t K>
CellId ListOfColumns(const ListColumn (&columns)[K], bool numbersOnly = false) {
  std::vector<CellId> items;
  for (const ListColumn& column : columns) {
    if (!numbersOnly || !column.code) items.push_back(ColumnCell(column));
  }
  return ListOf(items);
}

// The kind check does not stop the helper, so a cell of another kind is reported and its fcdr is
// still read as a block of doubles.
std::vector<double> Elements(CellId cell) {
  EXPECT_EQ(GetCellKind(cell), CellKind::KindTypedVector);
  return ReadBlock<double>(GetCellFcdr(cell));
}

template <size_t K>
void ExpectClose(CellId cell, const double (&expected)[K], const char* what) {
  const std::vector<double> got = Elements(cell);
  // A wrong count leaves this helper before got is indexed out of range. It leaves the helper
  // alone: the calling test carries on with its next step.
  ASSERT_EQ(got.size(), K) << what;
  for (size_t i = 0; i < K; ++i) {
    // A NaN compares unequal to everything, itself included, so an expected missing value needs a
    // test of its own.
    if (std::isnan(expected[i])) {
      EXPECT_TRUE(std::isnan(got[i])) << what << " " << i;
    } else {
      // The tolerance is relative plus a small absolute part. An expected 100 allows about 1e-10,
      // and an expected 0 still allows 1e-13, where a relative tolerance alone would demand an
      // exact match.
      EXPECT_NEAR(got[i], expected[i], 1e-12 * std::fabs(expected[i]) + 1e-13) << what << " " << i;
    }
  }
}

// Turns root sums of squares into the scales that make a cross product a correlation. A root of 0
// would become an infinity, so this suits lists without constant items; the constant item further
// down gets its scale of 0 by hand.
std::vector<double> Reciprocals(CellId cell) {
  std::vector<double> values = Elements(cell);
  for (double& x : values) x = 1 / x;
  return values;
}

using ListStatistics = ObjectStoreTest;

// The whole chain an analysis runs, each step against NumPy's masked results.
TEST_F(ListStatistics, MatricesAgreeWithNumPy) {
  OwnedValue first(ListOfColumns(kFirstList));
  OwnedValue second(ListOfColumns(kSecondList));
  OwnedValue mask(BooleansOf(std::vector<uint8_t>(std::begin(kMask), std::end(kMask))));
  OwnedValue weights(NumbersOf(std::vector<double>(std::begin(kWeights), std::end(kWeights))));
  int32_t m = 0;
  ASSERT_TRUE(IncludedCaseCountOfValue(mask.id(), &m));
  EXPECT_EQ(m, static_cast<int32_t>(std::size(kIncludedCases)));
  double total = 0;
  // A mask byte of 0 means the case takes part, so the weights of those cases are added. This
  // total is the divisor of the weighted forms, as m is of the plain ones.
  for (int32_t i = 0; i < kCases; ++i) total += kMask[i] == 0 ? kWeights[i] : 0;

  OwnedValue means0, means1, roots0, roots1, wmeans0, wmeans1, wroots0, wroots1;
  ASSERT_TRUE(ReduceEachListVector(first.id(), mask.id(), m, means0.out()));
  ASSERT_TRUE(ReduceEachListVector(second.id(), mask.id(), m, means1.out()));
  ExpectClose(means0.id(), kFirstMeans, "means");
  ExpectClose(means1.id(), kSecondMeans, "second means");
  // The root sums of squares take the means just computed, with the same mask and divisor. Means
  // made over other cases would no longer be the centre of these deviations.
  ASSERT_TRUE(RootSumSquaresOfEachListVector(first.id(), m, mask.id(), means0.id(), roots0.out()));
  ASSERT_TRUE(RootSumSquaresOfEachListVector(second.id(), m, mask.id(), means1.id(), roots1.out()));
  ExpectClose(roots0.id(), kFirstRoots, "roots");
  ExpectClose(roots1.id(), kSecondRoots, "second roots");
  ASSERT_TRUE(WeightedMeanOfEachListVector(first.id(), total, mask.id(), weights.id(),
                                           wmeans0.out()));
  ASSERT_TRUE(WeightedMeanOfEachListVector(second.id(), total, mask.id(), weights.id(),
                                           wmeans1.out()));
  ExpectClose(wmeans0.id(), kFirstWeightedMeans, "weighted means");
  ExpectClose(wmeans1.id(), kSecondWeightedMeans, "second weighted means");
  ASSERT_TRUE(WeightedRootSumSquaresOfEachListVector(first.id(), total, mask.id(), wmeans0.id(),
                                                     weights.id(), wroots0.out()));
  ASSERT_TRUE(WeightedRootSumSquaresOfEachListVector(second.id(), total, mask.id(), wmeans1.id(),
                                                     weights.id(), wroots1.out()));
  ExpectClose(wroots0.id(), kFirstWeightedRoots, "weighted roots");
  ExpectClose(wroots1.id(), kSecondWeightedRoots, "second weighted roots");

  // There are two sets of scales because the weighted roots differ from the plain ones. Each
  // matrix below needs its means, scales and divisor from the same set.
  OwnedValue scales0(NumbersOf(Reciprocals(roots0.id())));
  OwnedValue scales1(NumbersOf(Reciprocals(roots1.id())));
  OwnedValue wscales0(NumbersOf(Reciprocals(wroots0.id())));
  OwnedValue wscales1(NumbersOf(Reciprocals(wroots1.id())));
  // Scales of 1 leave the entries as bare sums of cross products.
  OwnedValue ones0(NumbersOf(std::vector<double>(std::size(kFirstList), 1.0)));
  OwnedValue ones1(NumbersOf(std::vector<double>(std::size(kSecondList), 1.0)));

  OwnedValue matrix;
  ASSERT_TRUE(CrossMatrixOfLists(first.id(), second.id(), m, mask.id(), means0.id(), means1.id(),
                                 ones0.id(), ones1.id(), matrix.out()));
  ExpectClose(matrix.id(), kCrossProducts, "cross products");
  ASSERT_TRUE(CrossMatrixOfLists(first.id(), second.id(), m, mask.id(), means0.id(), means1.id(),
                                 scales0.id(), scales1.id(), matrix.out()));
  ExpectClose(matrix.id(), kCrossCorrelations, "cross correlations");
  // Here the divisor is the total weight and not m, together with the weighted means and scales.
  ASSERT_TRUE(WeightedCrossMatrixOfLists(first.id(), second.id(), total, mask.id(), wmeans0.id(),
                                         wmeans1.id(), wscales0.id(), wscales1.id(),
                                         weights.id(), matrix.out()));
  ExpectClose(matrix.id(), kWeightedCrossCorrelations, "weighted cross correlations");
  // This form takes no scales, so its diagonal holds the sums of squares themselves; the
  // correlation form after it puts 1 there.
  ASSERT_TRUE(PairwiseMatrixOfList(first.id(), m, mask.id(), means0.id(), matrix.out()));
  ExpectClose(matrix.id(), kPairwise, "pairwise");
  ASSERT_TRUE(CorrelationMatrixOfList(first.id(), m, mask.id(), means0.id(), scales0.id(),
                                      matrix.out()));
  ExpectClose(matrix.id(), kPackedCorrelations, "correlations");
  ASSERT_TRUE(WeightedPairwiseMatrixOfList(first.id(), total, mask.id(), wmeans0.id(),
                                           weights.id(), wscales0.id(), matrix.out()));
  ExpectClose(matrix.id(), kPackedWeightedCorrelations, "weighted correlations");

  // The ranks are taken over the number columns alone. The 3 passed below has to equal the number
  // of items left in this list, or the call fails on its count check.
  OwnedValue numbers(ListOfColumns(kFirstList, true));
  OwnedValue ranks;
  ASSERT_TRUE(ApplyToEachListItem(numbers.id(), mask.id(), 3, kCases, m, ranks.out()));
  std::vector<double> allRanks;
  for (int32_t i = 0; i < 3; ++i) {
    CellId item = kNoCell;
    // A list's block holds the cell ids of its items as longs, so item i is read as the i-th long.
    // The three rank vectors are then joined end to end to be compared with one flat reference
    // array.
    ASSERT_TRUE(ReadBlockLong(GetCellFcdr(ranks.id()), i, &item));
    const std::vector<double> r = Elements(item);
    allRanks.insert(allRanks.end(), r.begin(), r.end());
  }
  OwnedValue rankCell(NumbersOf(allRanks));
  ExpectClose(rankCell.id(), kNumberColumnRanks, "ranks");

  OwnedValue included;
  ASSERT_TRUE(IncludedCaseIndices(mask.id(), m, included.out()));
  EXPECT_EQ(ReadBlock<int32_t>(GetCellFcdr(included.id())),
            std::vector<int32_t>(std::begin(kIncludedCases), std::end(kIncludedCases)));
}

// Three cases, all included, are few enough to check by hand, and the constant item shows that a
// scale of 0 gives a diagonal of 0 and not 1.
TEST_F(ListStatistics, PackedOrderAndConstantItems) {
  // Items 0, 1, 2 with item 1 constant: its scale is 0 and so its diagonal.
  OwnedValue list(ListOf({NumbersOf({1, 2, 4}), NumbersOf({5, 5, 5}), NumbersOf({3, 1, 2})}));
  OwnedValue mask(BooleansOf({0, 0, 0}));
  OwnedValue means(NumbersOf({7.0 / 3, 5, 2}));
  OwnedValue scales(NumbersOf({1, 0, 1}));
  OwnedValue matrix;
  ASSERT_TRUE(PairwiseMatrixOfList(list.id(), 3, mask.id(), means.id(), matrix.out()));
  // (0,0), (1,0), (1,1), (2,0), (2,1), (2,2), worked out by hand.
  const std::vector<double> pairwise = Elements(matrix.id());
  ASSERT_EQ(pairwise.size(), 6u);
  // The squares of 1, 2 and 4 sum to 21, less 3 times (7/3) squared, which is 49/3; that leaves
  // 14/3, or 42/9.
  EXPECT_NEAR(pairwise[0], 42.0 / 9, 1e-14);
  EXPECT_EQ(pairwise[1], 0);
  EXPECT_EQ(pairwise[2], 0);
  // The products 1 x 3, 2 x 1 and 4 x 2 sum to 13, less 3 x 7/3 x 2 = 14, which gives -1.
  EXPECT_NEAR(pairwise[3], -1, 1e-14);
  EXPECT_EQ(pairwise[4], 0);
  // 9 + 1 + 4 = 14, less 3 x 2 x 2 = 12.
  EXPECT_EQ(pairwise[5], 2);
  ASSERT_TRUE(CorrelationMatrixOfList(list.id(), 3, mask.id(), means.id(), scales.id(),
                                      matrix.out()));
  const std::vector<double> correlations = Elements(matrix.id());
  // Packed positions 0, 2 and 5 are the diagonal of a triangle of three items, since entry (i, i)
  // sits at i(i + 1)/2 + i.
  EXPECT_EQ(correlations[0], 1);
  EXPECT_EQ(correlations[2], 0);
  EXPECT_EQ(correlations[5], 1);
}

// A code column and a number column give the signed deviation sum with the number column
// first, whichever order they come in.
TEST_F(ListStatistics, CodeAndNumberColumnsInEitherOrder) {
  OwnedValue x(NumbersOf({1, 4, 2, 5}));
  OwnedValue s(TypedVectorOf<int8_t>(ElementType::SignedByte, {1, -1, 0, 1}));
  // A list takes over the reference to each item it is given. x and s go into two lists and also
  // stay with their OwnedValues, so each is retained once more before each list is built.
  RetainCell(x.id());
  RetainCell(s.id());
  OwnedValue numberFirst(ListOf({x.id(), s.id()}));
  RetainCell(x.id());
  RetainCell(s.id());
  OwnedValue codeFirst(ListOf({s.id(), x.id()}));
  OwnedValue mask(BooleansOf({0, 0, 0, 0}));
  OwnedValue means(NumbersOf({3, 0.25}));
  // Means go by item position, so the list with the code column first needs them in the opposite
  // order.
  OwnedValue swapped(NumbersOf({0.25, 3}));
  OwnedValue a;
  OwnedValue b;
  ASSERT_TRUE(PairwiseMatrixOfList(numberFirst.id(), 4, mask.id(), means.id(), a.out()));
  ASSERT_TRUE(PairwiseMatrixOfList(codeFirst.id(), 4, mask.id(), swapped.id(), b.out()));
  // Sum of s x = 1 - 4 + 5 = 2, minus 4 x 0.25 x 3 = -1; the code column's own entry is
  // 3 non-zero codes minus 4 x 0.25^2.
  EXPECT_EQ(Elements(a.id())[1], -1);
  EXPECT_EQ(Elements(b.id())[1], -1);
  // The code column's own entry is (1, 1) at position 2 when it comes second, and (0, 0) at
  // position 0 when it comes first.
  EXPECT_EQ(Elements(a.id())[2], 2.75);
  EXPECT_EQ(Elements(b.id())[0], 2.75);
}

// Each call in the table has a count that disagrees with the list or the mask, so the failure can
// be traced to that count.
TEST_F(ListStatistics, CountsAreCheckedFirst) {
  OwnedValue list(ListOf({NumbersOf({1, 2, 3}), NumbersOf({4, 5, 6})}));
  OwnedValue mask(BooleansOf({0, 1, 0}));
  OwnedValue shortMask(BooleansOf({0, 0}));
  OwnedValue threeMeans(NumbersOf({1, 2, 3}));
  OwnedValue twoMeans(NumbersOf({2, 5}));
  OwnedValue result;
  struct Case {
    const char* what;
    // The lambdas all have different types, and std::function lets them share one array.
    std::function<bool()> call;
  };
  const Case cases[] = {
      {"means of 3 for 2 items",
       [&] {
         return RootSumSquaresOfEachListVector(list.id(), 2, mask.id(), threeMeans.id(),
                                               result.out());
       }},
      {"a mask of 2 cases for items of 3",
       [&] { return ReduceEachListVector(list.id(), shortMask.id(), 2, result.out()); }},
      {"weights of 2 cases",
       [&] {
         return WeightedMeanOfEachListVector(list.id(), 2, mask.id(), twoMeans.id(), result.out());
       }},
      {"ranks of 3 items",
       [&] { return ApplyToEachListItem(list.id(), mask.id(), 3, 3, 2, result.out()); }},
      {"ranks over 3 included cases",
       [&] { return ApplyToEachListItem(list.id(), mask.id(), 2, 3, 3, result.out()); }},
      {"included cases counted 3", [&] { return IncludedCaseIndices(mask.id(), 3, result.out()); }},
      {"a total of 5 for 6 numbers",
       [&] { return ConcatenateListVectors(list.id(), 5, result.out()); }},
  };
  for (const Case& item : cases) {
    // An error left over from the previous case would make this call fail for the wrong reason and
    // the check below would still look right, so the state must be clean at the start of each
    // round.
    ASSERT_FALSE(ErrorPending());
    EXPECT_FALSE(item.call()) << item.what;
    EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency) << item.what;
    ClearError();
  }
  // An item of integers is of a kind the statistics cannot take.
  CellId longs = kNoCell;
  // The vector has 3 elements, as many as the mask has cases, so it passes the count check and it
  // is the element type that is refused.
  ASSERT_TRUE(NewLongVectorCell(MakeBlock(std::vector<int32_t>{1, 2, 3}), 3, &longs));
  OwnedValue withLongs(ListOf({longs}));
  EXPECT_FALSE(ReduceEachListVector(withLongs.id(), mask.id(), 2, result.out()));
  EXPECT_EQ(GetErrorState().errorCode, kUnknownOperandKindError);
  ClearError();
  // A mask that is no boolean vector fails without an error.
  EXPECT_FALSE(ReduceEachListVector(list.id(), threeMeans.id(), 2, result.out()));
  EXPECT_FALSE(ErrorPending());
}

// One failure stops a whole computation: while an error or a cancel is pending, the lists
// and masks cannot be read.
TEST_F(ListStatistics, APendingCancelStopsEveryListStatistic) {
  // The list, mask, means and scales agree in their counts and are made before the cancel is
  // posted, so the pending cancel is what makes the calls fail.
  OwnedValue list(ListOf({NumbersOf({1, 2}), NumbersOf({3, 5})}));
  OwnedValue mask(BooleansOf({0, 0}));
  OwnedValue means(NumbersOf({1.5, 4}));
  OwnedValue scales(NumbersOf({1, 1}));
  OwnedValue result;
  PostUserCancel();
  EXPECT_FALSE(PairwiseMatrixOfList(list.id(), 2, mask.id(), means.id(), result.out()));
  EXPECT_FALSE(CorrelationMatrixOfList(list.id(), 2, mask.id(), means.id(), scales.id(),
                                       result.out()));
  EXPECT_FALSE(ReduceEachListVector(list.id(), mask.id(), 2, result.out()));
  // None of the failed calls may store a cell in its out parameter.
  EXPECT_EQ(result.id(), kNoCell);
  ClearError();
}

// For k = 64000 the product k(k + 1) is 4096064000, which does not fit in a signed 32-bit integer
// although its half, 2048032000, does. The result is exact only if the product is formed without
// that overflow.
TEST_F(ListStatistics, TriangularCounts) {
  int32_t count = 0;
  ASSERT_TRUE(TriangularCount(64000, &count));
  EXPECT_EQ(count, 2048032000);
  EXPECT_FALSE(TriangularCount(64001, &count));
  EXPECT_FALSE(TriangularCount(-1, &count));
  ASSERT_TRUE(TriangularCount(3, &count));
  EXPECT_EQ(count, 6);
}

TEST_F(ListStatistics, VectorBuilders) {
  OwnedValue labels;
  ASSERT_TRUE(GroupLabelVector(3, 2, labels.out()));
  EXPECT_EQ(ReadBlock<int32_t>(GetCellFcdr(labels.id())), (std::vector<int32_t>{0, 0, 1, 1, 2, 2}));
  // The product is 10000000000. Cut to 32 bits it would be 1410065408, a plausible looking length,
  // so the size has to be checked before any narrowing.
  EXPECT_FALSE(GroupLabelVector(100000, 100000, labels.out()));
  EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory);
  ClearError();

  OwnedValue filled;
  const double x = 2.5;
  ASSERT_TRUE(NumberVectorFilled(&x, 3, filled.out()));
  EXPECT_EQ(Elements(filled.id()), (std::vector<double>{2.5, 2.5, 2.5}));
  ASSERT_TRUE(LongVectorFilled(-4, 2, filled.out()));
  EXPECT_EQ(ReadBlock<int32_t>(GetCellFcdr(filled.id())), (std::vector<int32_t>{-4, -4}));

  OwnedValue a(NumbersOf({1, 2, 3}));
  OwnedValue b(NumbersOf({4, 5, 6}));
  OwnedValue shorter(NumbersOf({1, 2}));
  OwnedValue combined;
  ASSERT_TRUE(CombineNumberVectors(kMultiplyOperation, a.id(), b.id(), combined.out()));
  EXPECT_EQ(Elements(combined.id()), (std::vector<double>{4, 10, 18}));
  // Three elements against two fail, and no error is left pending, unlike the count failures above
  // that post one.
  EXPECT_FALSE(CombineNumberVectors(kAddOperation, a.id(), shorter.id(), combined.out()));
  EXPECT_FALSE(ErrorPending());

  // The list takes one reference to each vector while a and shorter keep theirs, hence the extra
  // retains.
  RetainCell(a.id());
  RetainCell(shorter.id());
  OwnedValue list(ListOf({a.id(), shorter.id()}));
  OwnedValue joined;
  // The total of 5 is 3 + 2, the counts of the two vectors.
  ASSERT_TRUE(ConcatenateListVectors(list.id(), 5, joined.out()));
  EXPECT_EQ(Elements(joined.id()), (std::vector<double>{1, 2, 3, 1, 2}));
}

// With the mask 0, 1, 0, cases 0 and 2 take part, so the indices are 0 and 2 and their sum is 2.
TEST_F(ListStatistics, CaseMasksAndIndexLists) {
  OwnedValue mask(BooleansOf({0, 1, 0}));
  OwnedValue indices;
  ASSERT_TRUE(IncludedCaseIndices(mask.id(), 2, indices.out()));
  EXPECT_EQ(ReadBlock<int32_t>(GetCellFcdr(indices.id())), (std::vector<int32_t>{0, 2}));
  int32_t sum = 0;
  ASSERT_TRUE(SumOfIndexVector(indices.id(), &sum));
  EXPECT_EQ(sum, 2);

  // The masks have 3 and 4 cases: each is counted by itself, and a list of masks need not share
  // one length. Both happen to include two cases.
  OwnedValue masks(ListOf({BooleansOf({0, 1, 0}), BooleansOf({1, 1, 0, 0})}));
  OwnedValue counts;
  ASSERT_TRUE(IncludedCaseCountOfEachItem(masks.id(), counts.out()));
  EXPECT_EQ(ReadBlock<int32_t>(GetCellFcdr(counts.id())), (std::vector<int32_t>{2, 2}));
  OwnedValue lists;
  ASSERT_TRUE(IncludedCaseIndicesOfEachItem(masks.id(), counts.id(), lists.out()));
  CellId second = kNoCell;
  ASSERT_TRUE(ReadBlockLong(GetCellFcdr(lists.id()), 1, &second));
  // The second mask is 1, 1, 0, 0, so its included cases are 2 and 3.
  EXPECT_EQ(ReadBlock<int32_t>(GetCellFcdr(second)), (std::vector<int32_t>{2, 3}));
  OwnedValue oneCount;
  // One count for two masks is refused, although the 2 in it would be right for either of them.
  ASSERT_TRUE(LongVectorFilled(2, 1, oneCount.out()));
  EXPECT_FALSE(IncludedCaseIndicesOfEachItem(masks.id(), oneCount.id(), lists.out()));
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
  ClearError();
}

}  // namespace
}  // namespace korvel
