// Element-wise trees computed in runs against the same trees evaluated node by node into
// whole vectors by the appliers, as the routes did before runs: bit for bit, with the same
// failures, errors and beeps.

#include "lang/element_runs.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "foundation/task_levels.h"
#include "lang/builtin_catalogue.h"
#include "lang/builtin_routes.h"
#include "lang/comparisons.h"
#include "lang/element_access.h"
#include "lang/multi_argument_functions.h"
#include "lang/object_answers.h"
#include "lang/value_readers.h"
#include "numeric/special_values.h"
#include "os/headless/headless.h"
#include "store/block_content.h"
#include "store/cell_constructors.h"
#include "store/owned_value.h"
#include "store/object_values.h"
#include "store/property_keys.h"
#include "store/typed_vector_views.h"
#include "testing/block_fixtures.h"
#include "testing/evaluation_trees.h"
#include "testing/object_store.h"
#include "testing/value_description.h"
#include "testing/value_fixtures.h"

namespace korvel {
namespace {

using fixtures::Call;
using fixtures::NumbersOf;

using ElementRuns = ObjectStoreTest;

constexpr int16_t kIf = 103;
constexpr int16_t kLag = 96;
constexpr int32_t kRun = kElementRunLength;

bool Halted() { return ErrorPending() || GetErrorState().userCancel; }

// The tree evaluated node by node, each call's operands first made whole vectors, by the
// appliers the catalogue's element-wise rows applied before runs.
bool WholeVectors(CellId cell, CellId* out);

bool WholeOperand(CellId node, PropertyKey key, OwnedValue* value) {
  CellId argument = kNoCell;
  return ArgumentCell(node, key, &argument) && WholeVectors(argument, value->out());
}

bool WholeVectors(CellId cell, CellId* out) {
  *out = kNoCell;
  if (Halted() || cell < 0 || !CheckCell(cell)) return false;
  const auto function = static_cast<BuiltinFunctionNumber>(GetCellCode(cell));
  BuiltinRoute route{};
  if (GetCellKind(cell) != CellKind::KindFunctionCall || !IsElementwiseFunction(function) ||
      !RouteOfFunction(function, &route)) {
    return ValueOfCell(cell, out);
  }
  OwnedValue v[3];
  const auto operands = [&](int count) {
    for (int i = 0; i < count; ++i) {
      if (!WholeOperand(cell, kOperandKeys[i], &v[i])) return false;
    }
    return true;
  };
  switch (route) {
    case BuiltinRoute::UnaryNumeric:
      return operands(1) && ApplyUnaryFunction(v[0].id(), function, out);
    case BuiltinRoute::Not:
      return operands(1) && ApplyNot(v[0].id(), out);
    case BuiltinRoute::BinaryNumeric:
      return operands(2) && ApplyArithmeticOperator(v[0].id(), v[1].id(), function, out);
    case BuiltinRoute::Comparison:
      return operands(2) && ApplyComparisonOperator(v[0].id(), v[1].id(), function, out);
    case BuiltinRoute::Logical:
      return operands(2) && ApplyLogicalOperator(v[0].id(), v[1].id(), function, out);
    case BuiltinRoute::Ternary:
      return operands(3) && ApplyThreeNumbers(v[0].id(), v[1].id(), v[2].id(), function, out);
    default:  // IF
      if (!operands(1)) return false;
      if (IsScalarCell(v[0].id())) {
        const bool truth = ValueIsTrue(v[0].id());
        if (ErrorPending()) return false;
        return WholeOperand(cell, truth ? kSecondArgumentKey : kThirdArgumentKey, &v[1]) &&
               (*out = v[1].Release(), true);
      }
      if (!WholeOperand(cell, kSecondArgumentKey, &v[1]) ||
          !WholeOperand(cell, kThirdArgumentKey, &v[2]) || ErrorPending()) {
        return false;
      }
      return SelectByCondition(v[0].id(), v[1].id(), v[2].id(), out);
  }
}

// A value's every bit: its kind, and the bytes of its elements or items.
std::string Fingerprint(CellId cell) {
  std::string text = "kind " + std::to_string(static_cast<int>(GetCellKind(cell))) + ":";
  const auto hex = [&](std::span<const uint8_t> bytes) {
    static const char kDigits[] = "0123456789abcdef";
    for (const uint8_t b : bytes) {
      text += kDigits[b >> 4];
      text += kDigits[b & 15];
    }
  };
  TypedVectorView view;
  if (ViewTypedVector(cell, &view)) {
    text += "type " + std::to_string(view.type) + " count " + std::to_string(view.count) + " ";
    const size_t size = static_cast<size_t>(view.count) * ElementTypeSize(view.elementType());
    if (size > 0) {
      std::vector<uint8_t> bytes(size);
      EXPECT_TRUE(ReadBlockBytes(bytes, view.block, 0, static_cast<int32_t>(size)));
      hex(bytes);
    }
    return text;
  }
  if (GetCellKind(cell) == CellKind::KindNumber) {
    const double x = GetCellNumber(cell);
    hex(std::span(reinterpret_cast<const uint8_t*>(&x), sizeof x));
    return text;
  }
  return text + fixtures::DescribeValue(cell);
}

// What an evaluation did: its result's fingerprint or "false", the error it posted (which is
// then cleared) and the beeps it sounded.
std::string Outcome(bool (*evaluate)(CellId, CellId*), CellId tree) {
  const int beeps = os::Headless().BeepCount();
  OwnedValue value;
  const bool ok = evaluate(tree, value.out());
  std::string text = ok ? Fingerprint(value.id()) : "false";
  if (ErrorPending()) {
    text += " error " + std::to_string(GetErrorState().errorCode);
    ClearError();
  }
  return text + " beeps " + std::to_string(os::Headless().BeepCount() - beeps);
}

std::string ThroughRuns(CellId tree) { return Outcome(ValueOfCell, tree); }
std::string ThroughWholeVectors(CellId tree) { return Outcome(WholeVectors, tree); }

// Constant nodes standing for the value cells, as the parser makes them.
CellId Constant(CellId value) {
  CellId node = kNoCell;
  EXPECT_TRUE(NewAliasCell(value, &node));
  return node;
}

constexpr int16_t kUnary[] = {0, 1, 2, 3, 4, 7, 10, 24, 25, 36, 39, 46, 206, 12};
constexpr int16_t kBinary[] = {70, 71, 72, 73, 74, 75, 84, 85, 86, 106, 201, 223};
constexpr int16_t kCompare[] = {76, 77, 78, 79, 80, 81};
constexpr int16_t kLogical[] = {82, 83, 87, 88};
constexpr int16_t kTernary[] = {203, 204, 230, 189};

// Random trees of element-wise calls over leaves of most kinds the operators meet, vectors
// mostly of one length per tree.
class TreeMaker {
 public:
  TreeMaker(uint64_t seed, int32_t length) : random_(seed), length_(length) {}

  CellId Tree(int depth) {
    if (depth == 0 || Chance(5)) return Leaf();
    const uint64_t pick = random_() % 20;
    if (pick < 4) return Call(kUnary[random_() % std::size(kUnary)], {Tree(depth - 1)});
    if (pick < 5) return Call(23, {Tree(depth - 1)});
    if (pick < 10) {
      return Call(kBinary[random_() % std::size(kBinary)], {Tree(depth - 1), Tree(depth - 1)});
    }
    if (pick < 13) {
      return Call(kCompare[random_() % std::size(kCompare)], {Tree(depth - 1), Tree(depth - 1)});
    }
    if (pick < 15) {
      return Call(kLogical[random_() % std::size(kLogical)], {Tree(depth - 1), Tree(depth - 1)});
    }
    if (pick < 16) {
      return Call(kTernary[random_() % std::size(kTernary)],
                  {Tree(depth - 1), Tree(depth - 1), Tree(depth - 1)});
    }
    return Call(kIf, {Tree(depth - 1), Tree(depth - 1), Tree(depth - 1)});
  }

 private:
  bool Chance(uint64_t oneIn) { return random_() % oneIn == 0; }

  double Number() {
    static const double kSpecials[] = {MissingValue,  std::nan(""), -std::nan("5"),
                                       PlusInfinity,  MinusInfinity, 0.0, -0.0, 1e308,
                                       5e-324,        2.0,           0.5, 1.0};
    if (Chance(4)) return kSpecials[random_() % std::size(kSpecials)];
    const double x = static_cast<double>(static_cast<int64_t>(random_() % 2001) - 1000) / 64;
    return Chance(3) ? x * 1e-3 : x;
  }

  int32_t VectorLength() {
    if (Chance(40)) return length_ + 1;  // another length: the counts differ
    if (Chance(60)) return 0;
    return length_;
  }

  CellId Leaf() {
    const uint64_t pick = random_() % 40;
    if (pick < 18) {
      std::vector<double> x(static_cast<size_t>(VectorLength()));
      for (double& v : x) v = Number();
      return Constant(NumbersOf(x));
    }
    if (pick < 22) {
      std::vector<uint8_t> b(static_cast<size_t>(VectorLength()));
      for (uint8_t& v : b) v = static_cast<uint8_t>(random_() % 3);
      return Constant(fixtures::BooleansOf(b));
    }
    if (pick < 24) {
      std::vector<int32_t> l(static_cast<size_t>(VectorLength()));
      for (int32_t& v : l) v = static_cast<int32_t>(random_() % 7) - 3;
      return Constant(fixtures::LongsOf(l));
    }
    if (pick < 25) {
      std::vector<uint8_t> u(static_cast<size_t>(VectorLength()));
      for (uint8_t& v : u) v = static_cast<uint8_t>(random_() % 256);
      return Constant(fixtures::TypedVectorOf(ElementType::UnsignedByte, u));
    }
    if (pick < 33) return Constant(NumberCellForTest(Number()));
    if (pick < 34) return Constant(IntegerCellForTest(static_cast<int32_t>(random_() % 5) - 2));
    if (pick < 35) {
      CellId truth = kNoCell;
      EXPECT_TRUE(NewBooleanCell(static_cast<uint8_t>(random_() % 2), &truth));
      return Constant(truth);
    }
    if (pick < 36) return Constant(NumbersOf({Number()}));
    if (pick < 37) {
      std::vector<std::string> items(static_cast<size_t>(VectorLength()));
      for (std::string& item : items) item = std::to_string(random_() % 4);
      return Constant(fixtures::TextsOf(items));
    }
    if (pick < 38) return Constant(fixtures::StringOf("2"));
    if (pick < 39) return Constant(fixtures::ListOf({}));
    std::vector<double> x(static_cast<size_t>(length_));
    for (double& v : x) v = Number();
    return fixtures::NumberVariable("x", x);
  }

  std::mt19937_64 random_;
  int32_t length_;
};

// Trees up to eight calls deep over vectors of lengths about the run's and of many runs,
// scalars of every reading, missing values, infinities, signed zeros and NaNs of several
// payloads; some operands of other lengths or kinds make the calls fail.
TEST_F(ElementRuns, RandomTreesEqualWholeVectorEvaluationBitForBit) {
  const int32_t lengths[] = {0, 1, 2, 7, kRun - 1, kRun, kRun + 1, 3 * kRun + 17};
  int failures = 0;
  int successes = 0;
  for (uint64_t trial = 0; trial < 400; ++trial) {
    const int32_t length = lengths[trial % std::size(lengths)];
    TreeMaker maker(trial, length);
    const CellId tree = maker.Tree(static_cast<int>(1 + trial % 8));
    const std::string whole = ThroughWholeVectors(tree);
    const std::string runs = ThroughRuns(tree);
    ASSERT_EQ(runs, whole) << "trial " << trial << " length " << length;
    (whole.starts_with("false") ? failures : successes) += 1;
  }
  // The cases are not all of one kind.
  EXPECT_GT(successes, 100);
  EXPECT_GT(failures, 20);
}

// Chains too deep or too wide for the run buffers are computed in parts, with the same bits.
TEST_F(ElementRuns, DeepAndWideTreesEqualWholeVectorEvaluation) {
  std::vector<double> x(static_cast<size_t>(kRun + 5));
  for (size_t i = 0; i < x.size(); ++i) x[i] = std::sin(static_cast<double>(i)) * 3;
  x[3] = MissingValue;
  const CellId variable = fixtures::NumberVariable("x", x);
  // x + (x * (x + (x * ...))), each step's second operand the deeper one.
  CellId right = variable;
  for (int i = 0; i < 100; ++i) right = Call(i % 2 == 0 ? 70 : 72, {variable, Call(24, {right})});
  // IF x < i THEN (...) ELSE i * x nested, each level's then branch the level below.
  CellId nested = variable;
  for (int i = 0; i < 60; ++i) {
    const CellId bound = fixtures::NumberConstant(i % 7 - 3);
    nested = Call(kIf, {Call(76, {variable, bound}), nested, Call(72, {bound, variable})});
  }
  for (const CellId tree : {right, nested}) {
    EXPECT_EQ(ThroughRuns(tree), ThroughWholeVectors(tree));
    EXPECT_FALSE(ThroughRuns(tree).starts_with("false"));
  }
}

// A result block that cannot be made fails the whole evaluation with 710 and leaves nothing
// made behind; the operands keep their values and the next evaluation succeeds.
TEST_F(ElementRuns, AResultThatCannotBeMadeFailsWithOutOfMemory) {
  std::vector<double> x(static_cast<size_t>(2 * kRun + 3));
  for (size_t i = 0; i < x.size(); ++i) x[i] = static_cast<double>(i) * 0.25;
  const CellId variable = fixtures::NumberVariable("x", x);
  const CellId tree = Call(0, {Call(70, {Call(72, {variable, variable}), variable})});
  const std::string expected = ThroughWholeVectors(tree);
  const size_t cells = LiveCells().size();
  // Each allocation in turn fails: the buffers of the runs, then the result's block.
  int32_t after = 0;
  for (;; ++after) {
    FailAllocationsAfter(after);
    OwnedValue value;
    const bool ok = ValueOfCell(tree, value.out());
    ClearAllocationFailures();
    if (ok) break;
    EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory);
    ClearError();
    EXPECT_EQ(LiveCells().size(), cells);
  }
  EXPECT_GE(after, 2);
  EXPECT_EQ(ThroughRuns(tree), expected);
}

int pollsBeforeCancel = 0;
void CancelAfterSomePolls() {
  if (--pollsBeforeCancel == 0) PostUserCancel();
}

// A cancel noticed inside a three-number function's run fails the whole evaluation, as it
// fails the whole-vector one, and leaves no partial result.
TEST_F(ElementRuns, ACancelInsideARunFailsTheEvaluation) {
  std::vector<double> x(static_cast<size_t>(3 * kRun));
  for (size_t i = 0; i < x.size(); ++i) x[i] = 1 + static_cast<double>(i % 17);
  const CellId variable = fixtures::NumberVariable("x", x);
  const CellId tree =
      Call(70, {variable, Call(230, {variable, fixtures::NumberConstant(3),
                                     fixtures::NumberConstant(4)})});
  const size_t cells = LiveCells().size();
  MessagePump().pollOncePerTick.Set(CancelAfterSomePolls);
  pollsBeforeCancel = kRun + 100;
  const std::string whole = ThroughWholeVectors(tree);
  pollsBeforeCancel = kRun + 100;
  const std::string runs = ThroughRuns(tree);
  MessagePump().pollOncePerTick.Clear();
  EXPECT_EQ(runs, whole);
  EXPECT_EQ(runs, "false error 700 beeps 0");
  EXPECT_EQ(LiveCells().size(), cells);
}

// A vector that only the evaluation holds (a lag's fresh copy here) lends its block to the
// result, computed with the bits of a new vector; vectors held elsewhere keep their numbers.
TEST_F(ElementRuns, AnOperandNothingElseHoldsLendsItsBlockWithTheSameBits) {
  std::vector<double> x = {-2.5, -1, 0, 0.3, 1, 2.5, 7, 1e300, MissingValue, PlusInfinity};
  x.resize(static_cast<size_t>(kRun + 3), 0.75);
  std::vector<double> y(x.size(), 2);
  y[1] = -0.5;
  y[9] = MissingValue;
  const CellId xs = fixtures::NumberVariable("x", x);
  const CellId ys = fixtures::NumberVariable("y", y);
  const CellId zero = fixtures::NumberConstant(0);
  const CellId half = fixtures::NumberConstant(0.5);
  const auto fresh = [&](CellId variable) { return Call(kLag, {variable, zero}); };
  // The tree's result is the copy itself: the cell made first, whose id the copy made just
  // before and let go had.
  const auto lendsTheCopy = [](CellId copy, CellId tree) {
    CellId first = kNoCell;
    if (!ValueOfCell(copy, &first)) return false;
    ReleaseCell(first);
    OwnedValue value;
    return ValueOfCell(tree, value.out()) && value.id() == first;
  };
  // The numbers of the one- and two-operand routes of the catalogue.
  const std::vector<int16_t> unaryRoute = {
      0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 13, 14, 15, 16,  17,  18,  19,  20, 21,
      22, 24, 25, 36, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 200, 206, 220, 221, 222};
  const std::vector<int16_t> binaryRoute = {70,  71,  72,  73,  74,  75,  84,  85,  86,
                                            89,  90,  91,  106, 201, 202, 209, 223, 224,
                                            225, 226, 227, 228, 235, 236, 237};
  for (const int16_t f : unaryRoute) {
    const CellId copy = fresh(xs);
    const CellId lent = Call(f, {copy});
    EXPECT_EQ(ThroughRuns(lent), ThroughWholeVectors(Call(f, {xs}))) << f;
    EXPECT_TRUE(lendsTheCopy(copy, lent)) << f;
  }
  for (const int16_t f : binaryRoute) {
    const CellId copy = fresh(xs);
    EXPECT_TRUE(lendsTheCopy(copy, Call(f, {copy, fresh(ys)}))) << f;
    EXPECT_EQ(ThroughRuns(Call(f, {fresh(xs), fresh(ys)})), ThroughWholeVectors(Call(f, {xs, ys})))
        << f;
    EXPECT_EQ(ThroughRuns(Call(f, {fresh(xs), half})), ThroughWholeVectors(Call(f, {xs, half})))
        << f;
    EXPECT_EQ(ThroughRuns(Call(f, {half, fresh(ys)})), ThroughWholeVectors(Call(f, {half, ys})))
        << f;
  }
  // Unequal counts beep and fail, as the whole vectors do.
  const CellId shorter = fixtures::NumberVariable("s", std::vector<double>(x.size() - 1, 1.0));
  const std::string unequal = ThroughRuns(Call(70, {fresh(xs), fresh(shorter)}));
  EXPECT_EQ(unequal, ThroughWholeVectors(Call(70, {xs, shorter})));
  EXPECT_EQ(unequal, "false beeps 1");
  // The held variables kept their numbers.
  OwnedValue xValue;
  ASSERT_TRUE(GetObjectData(xs, xValue.out()));
  EXPECT_EQ(Fingerprint(xValue.id()), Fingerprint(NumbersOf(x)));
  // A vector held elsewhere lends nothing.
  OwnedValue result;
  ASSERT_TRUE(ValueOfCell(Call(72, {xs, half}), result.out()));
  EXPECT_NE(result.id(), xValue.id());
  EXPECT_EQ(Fingerprint(xValue.id()), Fingerprint(NumbersOf(x)));
}

}  // namespace
}  // namespace korvel
