/*
 * Checks common kinds, comparisons, logical operators and concatenation, mostly by turning an
 * outcome into a short string. In these strings B: is a single boolean, b{} a boolean vector, s: a
 * single text and t{} a text vector; "false" is a silent failure, "false beep" one with a sound,
 * and a bare number such as 725 a posted error. Operands are mostly held by OwnedValue locals, and
 * the helpers only borrow their ids, so the locals must outlive each call.
 */
#include "lang/comparisons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "foundation/error_state.h"
#include "lang/value_coercions.h"
#include "numeric/special_values.h"
#include "os/headless/headless.h"
#include "store/cell_constructors.h"
#include "store/owned_value.h"
#include "testing/object_store.h"
#include "testing/value_description.h"
#include "testing/value_fixtures.h"

namespace korvel {
namespace {

using enum CellKind;
using fixtures::BooleansOf;
using fixtures::DescribeValue;
using fixtures::OutcomeOf;
using fixtures::NumbersOf;
using fixtures::StringOf;
using fixtures::TextsOf;

using Comparisons = ObjectStoreTest;

// For rules that have to hold under every comparison, in number order from 76 to 81.
constexpr BuiltinFunctionNumber kSix[] = {kLessFunction,    kLessOrEqualFunction,
                                          kGreaterOrEqualFunction, kGreaterFunction,
                                          kEqualFunction,   kNotEqualFunction};

// Value, error and beep are checked together, since OutcomeOf folds them into one string.
std::string Compare(CellId a, CellId b, BuiltinFunctionNumber op) {
  return OutcomeOf([&](CellId* out) { return ApplyComparisonOperator(a, b, op, out); });
}

// Passes no input cells to OutcomeOf, unlike the run lambda in LogicalOperatorsWithAScalar, so
// results are described by value and not as "=".
std::string Logical(CellId a, CellId b, BuiltinFunctionNumber op) {
  return OutcomeOf([&](CellId* out) { return ApplyLogicalOperator(a, b, op, out); });
}

// The payload is the element's raw bytes: one for the byte kinds, two for the shorts and four for
// the unsigned long. A failed creation is recorded without stopping the test, and the caller has
// to release the cell.
CellId Scalar(CellKind kind, std::vector<uint8_t> payload) {
  CellId cell = kNoCell;
  EXPECT_TRUE(NewScalarCell(payload, kind, &cell));
  return cell;
}

// One value of every element kind, in the ranking's order, then values whose kinds have no
// rank.
struct KindValue {
  CellKind kind;
  // Makes a value the caller has to release.
  std::function<CellId()> make;
};

// The order is part of the test: the kind at index i must have rank i + 1, and the larger index of
// a pair names the expected common kind. A new kind has to be inserted at its rank.
std::vector<KindValue> RankedValues() {
  return {
      {KindBoolean, [] { return BooleansOf({1, 0}); }},
      {KindSignedByte, [] { return Scalar(KindSignedByte, {0xFF}); }},
      {KindUnsignedByte, [] { return Scalar(KindUnsignedByte, {7}); }},
      {KindByteInteger, [] { return Scalar(KindByteInteger, {7}); }},
      {KindUnsignedShort, [] { return Scalar(KindUnsignedShort, {7, 0}); }},
      {KindShortInteger, [] { return Scalar(KindShortInteger, {7, 0}); }},
      {KindUnsignedLong, [] { return Scalar(KindUnsignedLong, {7, 0, 0, 0}); }},
      {KindInteger, [] { return fixtures::LongsOf({7, 8}); }},
      {KindNumber, [] { return NumberCellForTest(7); }},
      {KindString, [] { return TextsOf({"a", "b"}); }},
      {KindRefObj, [] {
         CellId reference = kNoCell;
         EXPECT_TRUE(NewRefObjCell(ObjectCellForTest(), &reference));
         return reference;
       }},
      {KindRefVal, [] {
         CellId reference = kNoCell;
         EXPECT_TRUE(NewRefValCell(NumberCellForTest(1), SingleCaseRelation(), &reference));
         return reference;
       }},
  };
}

// The error cell is retained before it is handed out because the test releases every cell it
// collects.
std::vector<KindValue> UnrankedValues() {
  return {
      {KindError, [] { return RetainCellId(ErrorCell()); }},
      {KindRelation, [] {
         CellId relation = kNoCell;
         EXPECT_TRUE(NewRelationCell(3, &relation));
         return relation;
       }},
      {KindCellList, [] { return fixtures::ListOf({NumberCellForTest(1)}); }},
      {KindObject, [] { return ObjectCellForTest(); }},
  };
}

// Every pair of kinds: equal kinds stand, else the higher in the ranking wins, and a kind
// without a rank meets any other with 725.
TEST_F(Comparisons, CommonKindOfEveryPairOfKinds) {
  std::vector<KindValue> all = RankedValues();
  // Taken before the unranked values are appended, so indexes 0 to 11 have a rank and 12 to 15
  // have none.
  const size_t ranked = all.size();
  for (KindValue& unranked : UnrankedValues()) all.push_back(unranked);
  std::vector<CellId> cells;
  for (const KindValue& v : all) cells.push_back(v.make());
  // All 16 by 16 pairs run, so each pair is tried in both orders and the answer is shown not to
  // depend on the side.
  for (size_t i = 0; i < all.size(); ++i) {
    for (size_t j = 0; j < all.size(); ++j) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(all[i].kind) << " with "
                                      << static_cast<int>(all[j].kind));
      CellKind common{};
      bool aSingle = false;
      bool bSingle = false;
      const bool ok = CommonElementKind(cells[i], cells[j], &common, &aSingle, &bSingle);
      // Comes before the rank test because a kind without a rank still has itself in common.
      if (i == j) {
        ASSERT_TRUE(ok);
        EXPECT_EQ(common, all[i].kind);
      } else if (i >= ranked || j >= ranked) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(GetErrorState().errorCode, kNoCommonKindError);
        // Without this the error would still be pending for the next pair, which is meant to be
        // judged on its own.
        ClearError();
      } else {
        ASSERT_TRUE(ok);
        // Index order is rank order: a boolean at 0 with a number at 8 expects the number.
        EXPECT_EQ(common, all[std::max(i, j)].kind);
      }
    }
  }
  for (size_t i = 0; i < ranked; ++i) {
    // Starts at 0, which is no kind's rank, so a lookup that wrote nothing would be caught.
    int32_t rank = 0;
    EXPECT_TRUE(ElementKindRank(all[i].kind, &rank));
    EXPECT_EQ(rank, static_cast<int32_t>(i) + 1);
  }
  // These are plain ids with no OwnedValue around them, so they are released by hand.
  for (CellId cell : cells) ReleaseCell(cell);
}

// The missing value and a quiet NaN are both tried, on either side and in scalar and vector
// shapes. The operator to watch is <>, where a plain x != y would answer TRUE.
TEST_F(Comparisons, AMissingOperandIsFalseForAllSixOperators) {
  OwnedValue vector(NumbersOf({1, MissingValue, 3}));
  OwnedValue missing(NumberCellForTest(MissingValue));
  OwnedValue nan(NumberCellForTest(std::numeric_limits<double>::quiet_NaN()));
  OwnedValue two(NumberCellForTest(2));
  OwnedValue others(NumbersOf({MissingValue, 2, 3}));
  for (BuiltinFunctionNumber op : kSix) {
    SCOPED_TRACE(op);
    // The scalar is the missing one, so even the elements 1 and 3 answer FALSE.
    EXPECT_EQ(Compare(vector.id(), missing.id(), op), "b{0,0,0}");
    EXPECT_EQ(Compare(missing.id(), vector.id(), op), "b{0,0,0}");
    EXPECT_EQ(Compare(missing.id(), missing.id(), op), "B:0");
    EXPECT_EQ(Compare(two.id(), nan.id(), op), "B:0");
  }
  // Only the elements with a NaN are FALSE.
  EXPECT_EQ(Compare(vector.id(), others.id(), kLessFunction), "b{0,0,0}");
  // The pairs are 1 with missing, missing with 2, and 3 with 3. Only the last can be TRUE, and it
  // is so under = alone of the three operators tried.
  EXPECT_EQ(Compare(vector.id(), others.id(), kEqualFunction), "b{0,0,1}");
  EXPECT_EQ(Compare(vector.id(), others.id(), kNotEqualFunction), "b{0,0,0}");
  // Against a scalar 2, the elements 1 and 3 differ and the missing one stays FALSE.
  EXPECT_EQ(Compare(vector.id(), two.id(), kNotEqualFunction), "b{1,0,1}");
  // Infinities compare as numbers.
  OwnedValue infinity(NumberCellForTest(PlusInfinity));
  OwnedValue big(NumberCellForTest(1e308));
  EXPECT_EQ(Compare(infinity.id(), big.id(), kGreaterFunction), "B:1");
  EXPECT_EQ(Compare(infinity.id(), infinity.id(), kEqualFunction), "B:1");
  // Infinity is neither less nor greater than itself, so "less or greater" gives the expected
  // FALSE.
  EXPECT_EQ(Compare(infinity.id(), infinity.id(), kNotEqualFunction), "B:0");
  EXPECT_EQ(Compare(infinity.id(), big.id(), kNotEqualFunction), "B:1");
  // The zeros are equal whatever their signs.
  OwnedValue zeros(NumbersOf({0.0, -0.0, -0.0, 0.0}));
  OwnedValue signs(NumbersOf({-0.0, 0.0, -0.0, 0.0}));
  // Covers all four sign pairings. Neither zero is less than the other, so <> agrees with =
  // although it is built from two orderings.
  EXPECT_EQ(Compare(zeros.id(), signs.id(), kNotEqualFunction), "b{0,0,0,0}");
  EXPECT_EQ(Compare(zeros.id(), signs.id(), kEqualFunction), "b{1,1,1,1}");
  EXPECT_EQ(Compare(zeros.id(), signs.id(), kLessFunction), "b{0,0,0,0}");
}

// Shapes: two scalars give a boolean, a one-element vector counts as a scalar, a scalar and a
// vector give the vector's count; numeric vectors of different counts fail without a sound,
// text vectors beep.
TEST_F(Comparisons, ShapesOfTheOperands) {
  OwnedValue one(NumberCellForTest(1));
  OwnedValue single(NumbersOf({2}));
  OwnedValue three(NumbersOf({0, 1, 2}));
  OwnedValue other(NumbersOf({2, 1, 0}));
  OwnedValue four(NumbersOf({0, 1, 2, 3}));
  OwnedValue texts(TextsOf({"a", "b", "c"}));
  OwnedValue twoTexts(TextsOf({"a", "b"}));
  OwnedValue text(StringOf("b"));
  // The rows hold borrowed ids, so the OwnedValue locals above must stay alive through the loop.
  // The row {2} <= {0, 1, 2} asks 2 <= 0, 2 <= 1 and 2 <= 2, giving b{0,0,1}; with the sides
  // swapped it would be b{1,1,1}.
  const struct {
    CellId a, b;
    BuiltinFunctionNumber op;
    std::string expected;
  } cases[] = {
      {one.id(), single.id(), kLessFunction, "B:1"},
      {single.id(), three.id(), kLessOrEqualFunction, "b{0,0,1}"},
      {three.id(), one.id(), kGreaterOrEqualFunction, "b{0,1,1}"},
      {three.id(), other.id(), kGreaterFunction, "b{0,0,1}"},
      {three.id(), four.id(), kLessFunction, "false"},
      {texts.id(), twoTexts.id(), kEqualFunction, "false beep"},
      {texts.id(), text.id(), kEqualFunction, "b{0,1,0}"},
      {text.id(), texts.id(), kLessFunction, "b{0,0,1}"},
      // An operator that is no comparison.
      {one.id(), one.id(), kAndFunction, "false"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Compare(c.a, c.b, c.op), c.expected) << c.op;
  }
  // A number meeting a list has no common kind; a number without a reading fails silently.
  OwnedValue list(fixtures::ListOf({NumberCellForTest(1)}));
  EXPECT_EQ(Compare(one.id(), list.id(), kLessFunction), "725");
  // Two lists do share a kind, so they pass that step and fail later, in the number path, where no
  // error is posted.
  EXPECT_EQ(Compare(list.id(), list.id(), kLessFunction), "false");
}

// Equality and order are separate rules here: = looks at the bytes, while the orderings use
// NaturalTextLess, under which different texts can tie.
TEST_F(Comparisons, TextsCompareExactlyForEqualityAndNaturallyForOrder) {
  OwnedValue five(NumberCellForTest(5));
  OwnedValue fiveText(StringOf("5"));
  OwnedValue fivePointZero(StringOf("5.0"));
  OwnedValue upper(StringOf("Abc"));
  OwnedValue lower(StringOf("abc"));
  OwnedValue abd(StringOf("Abd"));
  OwnedValue a2(StringOf("a2"));
  OwnedValue a10(StringOf("a10"));
  OwnedValue b(StringOf("b"));
  OwnedValue bigB(StringOf("B"));
  // A number meets a text as its default text.
  EXPECT_EQ(Compare(five.id(), fiveText.id(), kEqualFunction), "B:1");
  // The texts "5" and "5.0" differ, although as numbers they would be equal.
  EXPECT_EQ(Compare(five.id(), fivePointZero.id(), kEqualFunction), "B:0");
  EXPECT_EQ(Compare(upper.id(), lower.id(), kEqualFunction), "B:0");
  EXPECT_EQ(Compare(upper.id(), lower.id(), kNotEqualFunction), "B:1");
  // By bytes "Abd" would come first, since A is 65 and a is 97. Natural order lets the third
  // letter decide.
  EXPECT_EQ(Compare(lower.id(), abd.id(), kLessFunction), "B:1");
  // By bytes "a10" would come first, because 1 is below 2. Natural order compares 2 with 10.
  EXPECT_EQ(Compare(a2.id(), a10.id(), kLessFunction), "B:1");
  EXPECT_EQ(Compare(a10.id(), a2.id(), kGreaterFunction), "B:1");
  // Tied texts: neither before the other, so both orderings with equality hold.
  EXPECT_EQ(Compare(b.id(), bigB.id(), kLessOrEqualFunction), "B:1");
  EXPECT_EQ(Compare(b.id(), bigB.id(), kGreaterOrEqualFunction), "B:1");
  EXPECT_EQ(Compare(b.id(), bigB.id(), kLessFunction), "B:0");
  // A tie in the ordering does not make the texts equal, as their bytes differ.
  EXPECT_EQ(Compare(b.id(), bigB.id(), kEqualFunction), "B:0");
  // Mac Roman bytes above 127 compare as unsigned bytes; empty items come first.
  OwnedValue items(TextsOf({"", "\x8a", "z", "\xa5"}));
  OwnedValue zed(StringOf("z"));
  // Byte 0x8a is 138 and z is 122, so it sorts after z; read as signed it would be negative and
  // sort before. The item z is neither less nor greater than itself, so it is 0 in both results.
  EXPECT_EQ(Compare(items.id(), zed.id(), kLessFunction), "b{1,0,0,0}");
  EXPECT_EQ(Compare(items.id(), zed.id(), kGreaterFunction), "b{0,1,0,1}");
}

// With a scalar operand its truth decides from the other operand, which comes back itself,
// negated, or as TRUE or FALSE of its shape.
TEST_F(Comparisons, LogicalOperatorsWithAScalar) {
  OwnedValue yes(NumberCellForTest(1));
  OwnedValue no(NumberCellForTest(0));
  OwnedValue missing(NumberCellForTest(MissingValue));
  // Reads as the truths 0, 1, 1, which is why its negation appears below as b{1,0,0}.
  OwnedValue numbers(NumbersOf({0, 2, MissingValue}));
  OwnedValue flag(NumberCellForTest(3));
  // Each row gives the outcome for a TRUE and for a FALSE scalar. "=" means the numbers cell
  // itself came back, which OutcomeOf can tell because run passes it that id.
  const struct {
    BuiltinFunctionNumber op;
    bool scalarFirst;
    std::string whenTrue;
    std::string whenFalse;
  } cases[] = {
      {kEqualFunction, true, "=", "b{1,0,0}"},
      {kNotEqualFunction, true, "b{1,0,0}", "="},
      {kXorFunction, false, "b{1,0,0}", "="},
      {kAndFunction, true, "=", "b{0,0,0}"},
      {kAndFunction, false, "=", "b{0,0,0}"},
      {kOrFunction, true, "b{1,1,1}", "="},
      {kDiffFunction, true, "b{1,0,0}", "b{0,0,0}"},
      {kDiffFunction, false, "b{0,0,0}", "="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.op << (c.scalarFirst ? " scalar first" : " last"));
    // Puts the scalar on the side the row asks for. This decides the answer for diff: TRUE diff v
    // negates v, but v diff TRUE is FALSE throughout.
    const auto run = [&](CellId scalar) {
      const CellId a = c.scalarFirst ? scalar : numbers.id();
      const CellId b = c.scalarFirst ? numbers.id() : scalar;
      return OutcomeOf([&](CellId* out) { return ApplyLogicalOperator(a, b, c.op, out); },
                       {numbers.id()});
    };
    EXPECT_EQ(run(yes.id()), c.whenTrue);
    EXPECT_EQ(run(missing.id()), c.whenTrue);  // the missing value is TRUE
    EXPECT_EQ(run(no.id()), c.whenFalse);
  }
  // TRUE and a number hands the number back; FALSE of a scalar is a boolean.
  OwnedValue result;
  ASSERT_TRUE(ApplyLogicalOperator(yes.id(), flag.id(), kAndFunction, result.out()));
  // Compares ids and not values, so a copy of the number would fail.
  EXPECT_EQ(result.id(), flag.id());
  EXPECT_EQ(Logical(no.id(), flag.id(), kAndFunction), "B:0");
  // Both operands are scalars, so the left one, 3, decides: TRUE diff 0 is the negation of 0.
  EXPECT_EQ(Logical(flag.id(), no.id(), kDiffFunction), "B:1");
  EXPECT_EQ(Logical(yes.id(), yes.id(), kOrFunction), "B:1");
}

TEST_F(Comparisons, LogicalOperatorsOfTwoVectors) {
  // With b read as the truths 0, 1, 0, 1, since 5 and the missing value are TRUE, the four
  // positions cover every pair of truths. Each result below is thus the operator's full truth
  // table.
  OwnedValue a(BooleansOf({0, 0, 1, 1}));
  OwnedValue b(NumbersOf({0, 5, 0, MissingValue}));
  OwnedValue shorter(BooleansOf({1, 0}));
  EXPECT_EQ(Logical(a.id(), b.id(), kEqualFunction), "b{1,0,0,1}");
  EXPECT_EQ(Logical(a.id(), b.id(), kNotEqualFunction), "b{0,1,1,0}");
  EXPECT_EQ(Logical(a.id(), b.id(), kAndFunction), "b{0,0,0,1}");
  EXPECT_EQ(Logical(a.id(), b.id(), kOrFunction), "b{0,1,1,1}");
  EXPECT_EQ(Logical(a.id(), b.id(), kXorFunction), "b{0,1,1,0}");
  // Only the third position has TRUE on the left and FALSE on the right.
  EXPECT_EQ(Logical(a.id(), b.id(), kDiffFunction), "b{0,0,1,0}");
  EXPECT_EQ(Logical(a.id(), shorter.id(), kAndFunction), "false beep");
  // Integers are no truth values; texts read through their numbers.
  OwnedValue longs(fixtures::LongsOf({1, 0}));
  // Both vectors have two elements, so the failure comes from reading integers as truths and not
  // from the counts.
  EXPECT_EQ(Logical(longs.id(), shorter.id(), kAndFunction), "726");
  OwnedValue texts(TextsOf({"1", "x"}));
  // The second element meets a 0, so it is FALSE whatever truth "x" reads as.
  EXPECT_EQ(Logical(texts.id(), shorter.id(), kAndFunction), "b{1,0}");
  // Booleans compared with = and <> are equalities of truth values.
  OwnedValue c(BooleansOf({1, 0, 1, 0}));
  // Enters through ApplyComparisonOperator, which hands boolean operands on to
  // ApplyLogicalOperator for these two operators.
  EXPECT_EQ(Compare(a.id(), c.id(), kEqualFunction), "b{0,1,1,0}");
  EXPECT_EQ(Compare(a.id(), c.id(), kNotEqualFunction), "b{1,0,0,1}");
}

TEST_F(Comparisons, ConcatenationJoinsTexts) {
  OwnedValue one(NumberCellForTest(1));
  OwnedValue a(StringOf("a"));
  OwnedValue ab(TextsOf({"a", "b"}));
  OwnedValue x(StringOf("x"));
  OwnedValue cd(TextsOf({"c", "\xa5"}));
  OwnedValue three(TextsOf({"c", "d", "e"}));
  OwnedValue single(TextsOf({"z"}));
  OwnedValue numbers(NumbersOf({1.5, 2}));
  OwnedValue empty(TextsOf({"", ""}));
  OwnedValue long200(StringOf(std::string(200, 'q')));
  // Borrows both cells, as Compare does, and describes the joined value.
  auto join = [](CellId l, CellId r) {
    return OutcomeOf([&](CellId* out) { return ConcatenateValues(l, r, out); });
  };
  // The number joins as its default text, "1".
  EXPECT_EQ(join(one.id(), a.id()), "s:1a");
  EXPECT_EQ(join(ab.id(), x.id()), "t{ax,bx}");
  EXPECT_EQ(join(x.id(), ab.id()), "t{xa,xb}");
  EXPECT_EQ(join(ab.id(), cd.id()), "t{ac,b\xa5}");
  // A vector of one item is joined to every item of the other, as a scalar would be.
  EXPECT_EQ(join(ab.id(), single.id()), "t{az,bz}");
  EXPECT_EQ(join(numbers.id(), x.id()), "t{1.5x,2x}");
  // Two pairs of empty texts still give two items, shown as nothing on either side of the comma.
  EXPECT_EQ(join(empty.id(), empty.id()), "t{,}");
  // Two items against three: the counts differ and neither operand is single.
  EXPECT_EQ(join(ab.id(), three.id()), "false beep");
  // The full text would be 400 bytes, so all 200 of the first and 55 of the second remain.
  EXPECT_EQ(join(long200.id(), long200.id()), "s:" + std::string(255, 'q'));
}

}  // namespace
}  // namespace korvel
