/*
 * Runs each case operation on small values and compares the outcome as text. OutcomeOf turns a
 * call into one string: the result with a prefix for its type (l for long vectors, d for number
 * vectors, i for an integer), the number of a posted error, or false for a silent failure, with
 * beep added when one sounded. Normal scores are the exception: they are read from the result's
 * block and compared within a tolerance.
 */
#include "lang/case_operations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "foundation/error_state.h"
#include "numeric/special_values.h"
#include "os/headless/headless.h"
#include "store/cell_constructors.h"
#include "store/owned_value.h"
#include "testing/block_fixtures.h"
#include "testing/object_store.h"
#include "testing/value_description.h"
#include "testing/value_fixtures.h"

namespace korvel {
namespace {

using fixtures::BooleansOf;
using fixtures::DescribeValue;
using fixtures::OutcomeOf;
using fixtures::ListOf;
using fixtures::NumbersOf;
using fixtures::ReadBlock;
using fixtures::StringOf;
using fixtures::TextsOf;

using CaseOperations = ObjectStoreTest;

// The values cover a hit on a cut (2 and 1), one below all cuts, one above all and a missing one,
// so each branch of the classification shows in a single vector.
TEST_F(CaseOperations, LookupAmongCutPoints) {
  OwnedValue cuts(NumbersOf({1, 2, 3}));
  OwnedValue none(NumbersOf({}));
  OwnedValue textCuts(TextsOf({"1", "2", "3"}));
  OwnedValue values(NumbersOf({2, 0.5, 3.5, MissingValue, 1}));
  OwnedValue list(ListOf({NumberCellForTest(1)}));
  auto lookup = [](CellId c, CellId v, CutMode mode) {
    return OutcomeOf([&](CellId* out) { return LookupByCuts(c, v, mode, out); });
  };
  EXPECT_EQ(lookup(cuts.id(), values.id(), kCutsAtOrBelow), "l{1,-1,2,-1,0}");
  EXPECT_EQ(lookup(cuts.id(), values.id(), kCutsAtOrAbove), "l{1,0,3,-1,0}");
  // Cuts given as texts must classify exactly as the same cuts given as numbers.
  EXPECT_EQ(lookup(textCuts.id(), values.id(), kCutsAtOrBelow), "l{1,-1,2,-1,0}");
  OwnedValue two(NumberCellForTest(2));
  OwnedValue half(StringOf("0.5"));
  EXPECT_EQ(lookup(cuts.id(), two.id(), kCutsAtOrBelow), "i:1");
  // A string holding a number takes the scalar path and gives an integer, not a vector.
  EXPECT_EQ(lookup(cuts.id(), half.id(), kCutsAtOrAbove), "i:0");
  // Without a cut point every value lies below (mode 0) or above (mode 1) them all.
  EXPECT_EQ(lookup(none.id(), values.id(), kCutsAtOrBelow), "l{-1,-1,-1,-1,-1}");
  // Mode 1 puts a value without cuts in class 0, but the missing one must still be -1.
  EXPECT_EQ(lookup(none.id(), values.id(), kCutsAtOrAbove), "l{0,0,0,-1,0}");
  // 2 is neither of the two modes and fails without posting an error.
  EXPECT_EQ(lookup(cuts.id(), values.id(), 2), "false");
  EXPECT_EQ(lookup(list.id(), values.id(), kCutsAtOrBelow), "726");
}

// The table holds "a" twice, at 0 and 2, and the lookup must give the first. "A" finds nothing
// because the match is by bytes, and the empty key matches the empty item at 3.
TEST_F(CaseOperations, LookupAmongTexts) {
  OwnedValue table(TextsOf({"a", "b\xa5", "a", ""}));
  OwnedValue keys(TextsOf({"b\xa5", "z", "a", "A", ""}));
  OwnedValue numberTable(NumbersOf({4, 5}));
  OwnedValue five(NumberCellForTest(5));
  OwnedValue c(StringOf("c"));
  auto lookup = [](CellId t, CellId k) {
    return OutcomeOf([&](CellId* out) { return LookupText(t, k, out); });
  };
  EXPECT_EQ(lookup(table.id(), keys.id()), "l{1,-1,0,-1,3}");
  EXPECT_EQ(lookup(table.id(), c.id()), "i:-1");
  // Both the number table and the number key are read as texts, so 5 is found at index 1.
  EXPECT_EQ(lookup(numberTable.id(), five.id()), "i:1");
}

TEST_F(CaseOperations, SortOrdersAndRanks) {
  OwnedValue numbers(NumbersOf({3, MissingValue, 1, 3}));
  // The 1 at case 2 comes first, then the tied threes in case order (0, 3), then the missing case
  // 1.
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return SortIndexOfNumbers(numbers.id(), out); }),
            "l{2,0,3,1}");
  OwnedValue texts(TextsOf({"b", "A", "a10", "a2", "B", ""}));
  // The empty text leads, a2 comes before a10 because digit runs compare by value, and b and B
  // tie, so they keep their case order 0, 4.
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return SortIndexOfTexts(texts.id(), out); }),
            "l{5,1,3,2,0,4}");
  OwnedValue tied(TextsOf({"b", "a", "B", "c"}));
  // b and B share positions 1 and 2, so each ranks (1 + 2) / 2 = 1.5, and c follows at 3.
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return RankTexts(tied.id(), out); }), "d{1.5,0,1.5,3}");
  // Numbers sort as their texts.
  OwnedValue asText(NumbersOf({10, 9, -1}));
  // Plain character order would put "10" before "9"; natural order gives -1, 9, 10.
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return SortIndexOfTexts(asText.id(), out); }),
            "l{2,1,0}");
  OwnedValue empty(TextsOf({}));
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return RankTexts(empty.id(), out); }), "d{}");
}

// A missing element counts as true here, since only zero is false: cases 1, 2 and 4 hold, and the
// relation has 3 cases to match. This differs from the condition of ScoresOfValue, where missing
// leaves the case out.
TEST_F(CaseOperations, TheCasesWhereAConditionHolds) {
  OwnedValue condition(NumbersOf({0, 1, MissingValue, 0, 2}));
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return TrueCaseIndices(condition.id(), out); }),
            "l{1,2,4}");
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return RelationOfTrueCount(condition.id(), out); }),
            "rel:3");
  OwnedValue none(BooleansOf({0, 0}));
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return TrueCaseIndices(none.id(), out); }), "l{}");
  // A long vector is not accepted as a condition and posts 726.
  OwnedValue longs(fixtures::LongsOf({1}));
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return TrueCaseIndices(longs.id(), out); }), "726");
}

std::string Scores(CellId value, CellId condition, BuiltinFunctionNumber function) {
  return OutcomeOf([&](CellId* out) { return ScoresOfValue(value, condition, function, out); });
}

// In the second sum the condition leaves out case 2, which then shows its own 2 where the first
// sum reached 3.
TEST_F(CaseOperations, ScoresOverTheIncludedCases) {
  OwnedValue x(NumbersOf({1, MissingValue, 2}));
  OwnedValue condition(NumbersOf({1, 1, 0}));
  EXPECT_EQ(Scores(x.id(), kNoCell, kCumulativeSumFunction), "d{1,nan,3}");
  EXPECT_EQ(Scores(x.id(), condition.id(), kCumulativeSumFunction), "d{1,nan,2}");
  // The mean 2 and standard deviation 1 of the three included values score every case.
  OwnedValue y(NumbersOf({1, 2, 3, 10, MissingValue}));
  OwnedValue keep(NumbersOf({1, 1, 1, 0, 1}));
  EXPECT_EQ(Scores(y.id(), keep.id(), kZScoresFunction), "d{-1,0,1,8,nan}");
  OwnedValue ties(NumbersOf({3, 1, MissingValue, 3}));
  // The 1 ranks 0 and the two threes share (1 + 2) / 2 = 1.5; the missing case takes no rank and
  // does not shift the others.
  EXPECT_EQ(Scores(ties.id(), kNoCell, kRankFunction), "d{1.5,0,nan,1.5}");
  OwnedValue allMissing(NumbersOf({MissingValue, MissingValue}));
  EXPECT_EQ(Scores(allMissing.id(), kNoCell, kRankFunction), "d{nan,nan}");
  // A condition of another count beeps; another function fails silently.
  OwnedValue shorter(NumbersOf({1}));
  EXPECT_EQ(Scores(x.id(), shorter.id(), kCumulativeSumFunction), "false beep");
  // 29 is not among the four score functions.
  EXPECT_EQ(Scores(x.id(), kNoCell, 29), "false");
}

// The normal quantiles of (r + 2/3) / (m + 1/3): 0.2, 0.5 and 0.8 for three cases (R's qnorm,
// held to the quantile's 2e-7).
TEST_F(CaseOperations, NormalScores) {
  // The included values rank -1, 5, 7 as r = 0, 1, 2 with m = 3, so 5 falls on 0.5 and scores 0,
  // while -1 and 7 score equal amounts below and above it.
  OwnedValue x(NumbersOf({5, MissingValue, -1, 7}));
  OwnedValue scores;
  ASSERT_TRUE(ScoresOfValue(x.id(), kNoCell, kNormalScoresFunction, scores.out()));
  const std::vector<double> z = ReadBlock<double>(GetCellFcdr(scores.id()));
  ASSERT_EQ(z.size(), 4u);
  EXPECT_NEAR(z[0], 0.0, 2e-7);
  EXPECT_TRUE(std::isnan(z[1]));
  EXPECT_NEAR(z[2], -0.8416212335729143, 2e-7);
  EXPECT_NEAR(z[3], 0.8416212335729143, 2e-7);
}

TEST_F(CaseOperations, SequencesFinitenessAndLengths) {
  EXPECT_EQ(OutcomeOf([](CellId* out) { return CaseSequence(3, out); }), "d{0,1,2}");
  EXPECT_EQ(OutcomeOf([](CellId* out) { return CaseSequence(0, out); }), "d{}");
  // A negative count gives an empty vector, not a failure.
  EXPECT_EQ(OutcomeOf([](CellId* out) { return CaseSequence(-2, out); }), "d{}");
  auto finite = [](CellId v) {
    return OutcomeOf([&](CellId* out) { return FiniteTest(v, out); });
  };
  OwnedValue missing(NumberCellForTest(MissingValue));
  OwnedValue infinity(NumberCellForTest(PlusInfinity));
  OwnedValue five(StringOf("5"));
  OwnedValue word(StringOf("abc"));
  OwnedValue vector(NumbersOf({1, MissingValue, MinusInfinity, -2}));
  OwnedValue list(ListOf({NumberCellForTest(1)}));
  EXPECT_EQ(finite(missing.id()), "B:0");
  EXPECT_EQ(finite(infinity.id()), "B:0");
  EXPECT_EQ(finite(five.id()), "B:1");
  // A string that holds no number tests as FALSE here, while the list below posts 726.
  EXPECT_EQ(finite(word.id()), "B:0");
  EXPECT_EQ(finite(vector.id()), "b{1,0,0,1}");
  EXPECT_EQ(finite(list.id()), "726");
  OwnedValue texts(TextsOf({"a", "b", "c"}));
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return ValueLengthCell(texts.id(), out); }), "i:3");
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return ValueLengthCell(five.id(), out); }), "i:1");
}

TEST_F(CaseOperations, NestCountsEarlierCasesOfTheSameCategory) {
  CellId relation = kNoCell;
  ASSERT_TRUE(NewRelationCell(4, &relation));
  // Takes ownership of the relation, whose raw id the lambda keeps using, so it has to live until
  // the end of the test.
  OwnedValue cases(relation);
  auto nest = [&](CellId t) {
    return OutcomeOf([&](CellId* out) { return NestWithinCategories(relation, t, out); });
  };
  OwnedValue texts(TextsOf({"a", "b", "a", "a"}));
  EXPECT_EQ(nest(texts.id()), "l{0,0,1,2}");
  OwnedValue gaps(TextsOf({"x", "", "\xa5", "x", "y", "X"}));
  // The empty item and the \xa5 item have no category and give -1 without affecting the counts
  // around them. X starts its own category apart from x. The six items also exceed the relation's
  // 4 cases: the result's length follows the texts.
  EXPECT_EQ(nest(gaps.id()), "l{0,-1,-1,1,0,0}");
  OwnedValue numbers(NumbersOf({1, 1}));
  EXPECT_EQ(nest(numbers.id()), "726");
}

}  // namespace
}  // namespace korvel
