/*
 * Runs the appliers and rounding helpers of lang/arithmetic.h on small cells and checks both the
 * value and the kind of each answer. Operands are built as number, vector, reference or list
 * cells, passed to an applier, and the result is read back through two local readers that also
 * check its kind. A failing call is checked for its error state too, since some failures post an
 * error and others stay silent. Tests that expect a posted error clear it before they end.
 */
#include "lang/arithmetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/error_state.h"
#include "lang/value_coercions.h"
#include "lang/value_readers.h"
#include "numeric/special_values.h"
#include "os/headless/headless.h"
#include "store/cell_constructors.h"
#include "store/owned_value.h"
#include "testing/block_fixtures.h"
#include "testing/object_store.h"
#include "testing/value_fixtures.h"

namespace korvel {
namespace {

using fixtures::MakeBlock;
using fixtures::NumbersOf;
using fixtures::ReadBlock;

using Arithmetic = ObjectStoreTest;

// The kind check is an EXPECT, so a wrong kind is reported and the read still goes on.
double Scalar(CellId cell) {
  EXPECT_EQ(GetCellKind(cell), CellKind::KindNumber);
  return GetCellNumber(cell);
}

// The element block hangs off the cell's fcdr and is read as doubles, so this suits numeric
// vectors only; truth bytes are read with ReadBlock<uint8_t> instead.
std::vector<double> Elements(CellId cell) {
  EXPECT_EQ(GetCellKind(cell), CellKind::KindTypedVector);
  return ReadBlock<double>(GetCellFcdr(cell));
}

// The root of {4} must come back as the number cell 2, not as the vector {2}; the kind check in
// Scalar tells the two apart.
TEST_F(Arithmetic, AOneElementVectorIsAScalar) {
  OwnedValue four(NumbersOf({4}));
  OwnedValue root;
  ASSERT_TRUE(ApplyUnaryFunction(four.id(), 0, root.out()));
  EXPECT_EQ(Scalar(root.id()), 2);
  OwnedValue sum;
  ASSERT_TRUE(ApplyArithmeticOperator(four.id(), four.id(), kAddFunction, sum.out()));
  EXPECT_EQ(Scalar(sum.id()), 8);
}

TEST_F(Arithmetic, VectorsOfDifferentLengthsBeepAndFailSilently) {
  OwnedValue three(NumbersOf({1, 2, 3}));
  OwnedValue four(NumbersOf({1, 2, 3, 4}));
  OwnedValue result;
  // The beep is compared with the count taken just before the call, so beeps sounded earlier do
  // not matter.
  const int beeps = os::Headless().BeepCount();
  EXPECT_FALSE(ApplyArithmeticOperator(three.id(), four.id(), kAddFunction, result.out()));
  EXPECT_EQ(os::Headless().BeepCount(), beeps + 1);
  EXPECT_FALSE(ErrorPending());
  OwnedValue one(NumberCellForTest(1));
  ASSERT_TRUE(ApplyArithmeticOperator(one.id(), three.id(), kAddFunction, result.out()));
  EXPECT_EQ(Elements(result.id()), (std::vector<double>{2, 3, 4}));
  // Scalar first and last: 1 - x and x - 1.
  ASSERT_TRUE(ApplyArithmeticOperator(one.id(), three.id(), kSubtractFunction, result.out()));
  EXPECT_EQ(Elements(result.id()), (std::vector<double>{0, -1, -2}));
  ASSERT_TRUE(ApplyArithmeticOperator(three.id(), one.id(), kSubtractFunction, result.out()));
  EXPECT_EQ(Elements(result.id()), (std::vector<double>{0, 1, 2}));
  // The operand still reads {1, 2, 3} after three successful calls, which shows that the kernels
  // worked on copies.
  EXPECT_EQ(Elements(three.id()), (std::vector<double>{1, 2, 3}));
}

TEST_F(Arithmetic, NotOfTheMissingValueIsFalse) {
  OwnedValue missing(NumberCellForTest(MissingValue));
  OwnedValue result;
  ASSERT_TRUE(ApplyNot(missing.id(), result.out()));
  EXPECT_EQ(GetCellKind(result.id()), CellKind::KindBoolean);
  EXPECT_FALSE(ValueIsTrue(result.id()));
  // Negative zero compares equal to zero, so it counts as false and its negation is 1, while the
  // missing value counts as true and gives 0.
  OwnedValue values(NumbersOf({0, MissingValue, 2, -0.0}));
  ASSERT_TRUE(ApplyNot(values.id(), result.out()));
  EXPECT_EQ(ReadBlock<uint8_t>(GetCellFcdr(result.id())), (std::vector<uint8_t>{1, 0, 0, 1}));
  // Integers cannot be read as truth values.
  CellId longs = kNoCell;
  // This cell is held in a plain CellId, not an OwnedValue, so the test has to release it itself.
  ASSERT_TRUE(NewLongVectorCell(MakeBlock(std::vector<int32_t>{1, 0}), 2, &longs));
  EXPECT_FALSE(ApplyNot(longs, result.out()));
  EXPECT_EQ(GetErrorState().errorCode, kUnknownOperandKindError);
  ClearError();
  ReleaseCell(longs);
}

// 1/0 and 0/0 are missing afterwards: a sum of them is missing.
TEST_F(Arithmetic, DivisionByZeroFollowsIeee) {
  OwnedValue numerators(NumbersOf({1, 0, -1}));
  OwnedValue zero(NumberCellForTest(0));
  OwnedValue result;
  // Function 73 is division. The 0/0 quotient is checked with isnan because a NaN never equals
  // anything, itself included.
  ASSERT_TRUE(ApplyArithmeticOperator(numerators.id(), zero.id(), 73, result.out()));
  const std::vector<double> quotients = Elements(result.id());
  EXPECT_EQ(quotients[0], PlusInfinity);
  EXPECT_TRUE(std::isnan(quotients[1]));
  EXPECT_EQ(quotients[2], MinusInfinity);
}

TEST_F(Arithmetic, UnknownFunctionNumbers) {
  OwnedValue two(NumberCellForTest(2));
  OwnedValue values(NumbersOf({1, 2}));
  OwnedValue result;
  // Two operands: the missing value, element by element.
  ASSERT_TRUE(ApplyArithmeticOperator(two.id(), two.id(), 999, result.out()));
  EXPECT_TRUE(std::isnan(Scalar(result.id())));
  ASSERT_TRUE(ApplyArithmeticOperator(values.id(), two.id(), 999, result.out()));
  for (double x : Elements(result.id())) EXPECT_TRUE(std::isnan(x));
  // One operand: missing for a scalar, no result for a vector.
  ASSERT_TRUE(ApplyUnaryFunction(two.id(), 12, result.out()));
  EXPECT_TRUE(std::isnan(Scalar(result.id())));
  EXPECT_FALSE(ApplyUnaryFunction(values.id(), 12, result.out()));
  EXPECT_FALSE(ErrorPending());
}

TEST_F(Arithmetic, OperandsWithoutNumbers) {
  CellId object = ObjectCellForTest();
  CellId reference = kNoCell;
  ASSERT_TRUE(NewRefObjCell(object, &reference));
  OwnedValue two(NumberCellForTest(2));
  OwnedValue result;
  // A reference counts as a scalar without a number, so both calls fail and leave no error
  // pending, unlike the list below, which posts one.
  EXPECT_FALSE(ApplyArithmeticOperator(reference, two.id(), kAddFunction, result.out()));
  EXPECT_FALSE(ApplyUnaryFunction(reference, 0, result.out()));
  EXPECT_FALSE(ErrorPending());
  // A list is no scalar and no vector of numbers.
  BlockId ids = kNoBlock;
  CellId list = kNoCell;
  ASSERT_TRUE(NewEmptyListCell(2, &ids, &list));
  EXPECT_FALSE(ApplyArithmeticOperator(list, two.id(), kAddFunction, result.out()));
  EXPECT_EQ(GetErrorState().errorCode, kUnknownOperandKindError);
  ClearError();
  ReleaseCell(list);
  ReleaseCell(reference);
}

TEST_F(Arithmetic, OneBasedTwinsAddAndSubtractOne) {
  OwnedValue indices(NumbersOf({0, 4}));
  OwnedValue result;
  ASSERT_TRUE(AddOneToValue(indices.id(), result.out()));
  EXPECT_EQ(Elements(result.id()), (std::vector<double>{1, 5}));
  // An integer cell goes in and a number cell comes out: 3 becomes 2, and Scalar accepts only
  // KindNumber.
  OwnedValue three(IntegerCellForTest(3));
  ASSERT_TRUE(SubtractOneFromValue(three.id(), result.out()));
  EXPECT_EQ(Scalar(result.id()), 2);
}

// The fraction is measured from the floor, so it is not negative for negative input: -0.25 - (-1)
// = 0.75. Rounding -0.25 gives floor(-24.5) = -25, then -25 * 0.01.
TEST_F(Arithmetic, RoundingHelpers) {
  struct Case {
    double x;
    double hundredths;
    double fraction;
  };
  // Expected values repeat the helper's own operations because EXPECT_EQ compares doubles exactly,
  // and a decimal literal could differ in the last bit.
  const Case cases[] = {
      {2.345, std::floor(2.345 * 100 + 0.5) * 0.01, 2.345 - 2},
      {-1.005, std::floor(-1.005 * 100 + 0.5) * 0.01, -1.005 + 2},
      {7, 7, 0},
      {-0.25, -0.25, 0.75},
  };
  for (const Case& item : cases) {
    double x = item.x;
    RoundToHundredths(&x);
    EXPECT_EQ(x, item.hundredths) << item.x;
    // The first helper overwrote x, so the input is loaded again before the second.
    x = item.x;
    TakeFractionalPart(&x);
    EXPECT_EQ(x, item.fraction) << item.x;
  }
  // The product by 0.01, not a division by 100.
  double x = 0.07;
  RoundToHundredths(&x);
  EXPECT_EQ(x, 7 * 0.01);
}

TEST_F(Arithmetic, RoundingFunctionsAtHalves) {
  struct Case {
    BuiltinFunctionNumber function;
    double x;
    double expected;
  };
  // Halves are exact in binary, so the results show each function's direction: 3 goes down on both
  // signs (2.5 to 2, -2.5 to -3), 39 takes -2.5 up to -2, and 40 and 41 take 2.5 up to 3.
  const Case cases[] = {{41, 2.5, 3}, {40, 2.5, 3}, {3, 2.5, 2}, {39, -2.5, -2}, {3, -2.5, -3}};
  for (const Case& item : cases) {
    OwnedValue x(NumberCellForTest(item.x));
    OwnedValue result;
    ASSERT_TRUE(ApplyUnaryFunction(x.id(), item.function, result.out()));
    EXPECT_EQ(Scalar(result.id()), item.expected) << item.function;
  }
}

}  // namespace
}  // namespace korvel
