#include "lang/comparisons.h"

#include <algorithm>
#include <array>

#include "foundation/error_state.h"
#include "lang/value_coercions.h"
#include "lang/value_readers.h"
#include "lang/vector_operands.h"
#include "store/cell_constructors.h"
#include "store/natural_text_order.h"
#include "store/owned_value.h"
#include "store/text_vector_builders.h"

namespace korvel {

namespace {

using enum CellKind;

struct RankEntry {
  CellKind kind;
  int32_t rank;
};

// The common-kind order: a kind meets one of higher rank as that kind.
constexpr std::array kKindRanks = {
    RankEntry{KindBoolean, 1},       RankEntry{KindSignedByte, 2},
    RankEntry{KindUnsignedByte, 3},  RankEntry{KindByteInteger, 4},
    RankEntry{KindUnsignedShort, 5}, RankEntry{KindShortInteger, 6},
    RankEntry{KindUnsignedLong, 7},  RankEntry{KindInteger, 8},
    RankEntry{KindNumber, 9},        RankEntry{KindString, 10},
    RankEntry{KindRefObj, 11},       RankEntry{KindRefVal, 12},
};

bool IsComparison(BuiltinFunctionNumber op) {
  return op >= kLessFunction && op <= kNotEqualFunction;
}

bool TextComparison(BuiltinFunctionNumber op, std::span<const uint8_t> a,
                    std::span<const uint8_t> b) {
  a = CountedPart(a);
  b = CountedPart(b);
  switch (op) {
    case kLessFunction: return NaturalTextLess(a, b);
    case kLessOrEqualFunction: return !NaturalTextLess(b, a);
    case kGreaterOrEqualFunction: return !NaturalTextLess(a, b);
    case kGreaterFunction: return NaturalTextLess(b, a);
    case kEqualFunction: return std::ranges::equal(a, b);
    default: return !std::ranges::equal(a, b);
  }
}

// Element i of the result is compare(i) for the count elements; a single result is a
// boolean cell.
template <typename Compare>
bool NewComparison(bool single, int32_t count, Compare compare, CellId* out) {
  if (single) return NewBooleanCell(compare(0) ? 1 : 0, out);
  ResultVector<uint8_t> result(ElementType::Boolean, count);
  if (!result.ok()) return false;
  const std::span<uint8_t> bytes = result.elements();
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = compare(i) ? 1 : 0;
  *out = result.Release();
  return true;
}

// A comparison involving a NaN is FALSE, whatever the operator.
template <typename Op>
bool CompareNumbers(double a, double b, Op op) {
  return op(a, b) & (a == a) & (b == b);
}

template <typename Op>
bool NumberShapes(CellId left, CellId right, bool leftSingle, bool rightSingle, Op op,
                  CellId* out) {
  double a = 0.0;
  double b = 0.0;
  if (leftSingle && !ValueAsNumber(left, &a)) return false;
  if (rightSingle && !ValueAsNumber(right, &b)) return false;
  if (leftSingle && rightSingle) {
    return NewBooleanCell(CompareNumbers(a, b, op) ? 1 : 0, out);
  }
  if (leftSingle || rightSingle) {
    const NumberOperand vector(leftSingle ? right : left);
    if (!vector.ok()) return false;
    const double* x = vector.elements().data();
    const double s = leftSingle ? a : b;
    return leftSingle ? NewComparison(false, vector.count(),
                                      [&](size_t i) { return CompareNumbers(s, x[i], op); }, out)
                      : NewComparison(false, vector.count(),
                                      [&](size_t i) { return CompareNumbers(x[i], s, op); }, out);
  }
  const NumberOperand x(left);
  const NumberOperand y(right);
  if (!x.ok() || !y.ok() || x.count() != y.count()) return false;
  const double* xs = x.elements().data();
  const double* ys = y.elements().data();
  return NewComparison(false, x.count(),
                       [&](size_t i) { return CompareNumbers(xs[i], ys[i], op); }, out);
}

// Each operator as its own predicate, so that every loop compiles to one comparison.
bool CompareNumberValues(CellId left, CellId right, bool leftSingle, bool rightSingle,
                         BuiltinFunctionNumber op, CellId* out) {
  auto run = [&](auto predicate) {
    return NumberShapes(left, right, leftSingle, rightSingle, predicate, out);
  };
  switch (op) {
    case kLessFunction: return run([](double a, double b) { return a < b; });
    case kLessOrEqualFunction: return run([](double a, double b) { return a <= b; });
    case kGreaterOrEqualFunction: return run([](double a, double b) { return a >= b; });
    case kGreaterFunction: return run([](double a, double b) { return a > b; });
    case kEqualFunction: return run([](double a, double b) { return a == b; });
    default: return run([](double a, double b) { return a != b; });
  }
}

bool CompareTextValues(CellId left, CellId right, bool leftSingle, bool rightSingle,
                       BuiltinFunctionNumber op, CellId* out) {
  CountedString a;
  CountedString b;
  if (leftSingle && !ValueToText(left, &a)) return false;
  if (rightSingle && !ValueToText(right, &b)) return false;
  if (leftSingle && rightSingle) {
    return NewBooleanCell(TextComparison(op, CountedText(a), CountedText(b)) ? 1 : 0, out);
  }
  if (leftSingle || rightSingle) {
    const TextOperand vector(leftSingle ? right : left);
    if (!vector.ok()) return false;
    const std::span<const uint8_t> s = CountedText(leftSingle ? a : b);
    return NewComparison(
        false, vector.count(),
        [&](size_t i) {
          const std::span<const uint8_t> item = vector.Item(static_cast<int32_t>(i));
          return leftSingle ? TextComparison(op, s, item) : TextComparison(op, item, s);
        },
        out);
  }
  const TextOperand x(left);
  const TextOperand y(right);
  if (!x.ok() || !y.ok()) return false;
  if (x.count() != y.count()) {
    SoundBeep();
    return false;
  }
  return NewComparison(
      false, x.count(),
      [&](size_t i) {
        const auto k = static_cast<int32_t>(i);
        return TextComparison(op, x.Item(k), y.Item(k));
      },
      out);
}

bool LogicalOfTruths(BuiltinFunctionNumber op, bool a, bool b) {
  switch (op) {
    case kEqualFunction: return a == b;
    case kAndFunction: return a && b;
    case kOrFunction: return a || b;
    case kDiffFunction: return a && !b;
    default: return a != b;  // <> and xor
  }
}

bool IsLogical(BuiltinFunctionNumber op) {
  return op == kEqualFunction || op == kNotEqualFunction || op == kAndFunction ||
         op == kOrFunction || op == kXorFunction || op == kDiffFunction;
}

enum class Outcome : uint8_t { Other, NotOther, True, False };

// What a scalar's truth makes of the other operand.
Outcome ScalarOutcome(BuiltinFunctionNumber op, bool truth, bool scalarOnLeft) {
  switch (op) {
    case kEqualFunction: return truth ? Outcome::Other : Outcome::NotOther;
    case kAndFunction: return truth ? Outcome::Other : Outcome::False;
    case kOrFunction: return truth ? Outcome::True : Outcome::Other;
    case kDiffFunction:
      if (scalarOnLeft) return truth ? Outcome::NotOther : Outcome::False;
      return truth ? Outcome::False : Outcome::Other;
    default: return truth ? Outcome::NotOther : Outcome::Other;  // <> and xor
  }
}

}  // namespace

bool ElementKindRank(CellKind kind, int32_t* rank) {
  for (const RankEntry& entry : kKindRanks) {
    if (entry.kind == kind) {
      *rank = entry.rank;
      return true;
    }
  }
  return false;
}

bool CommonElementKind(CellId a, CellId b, CellKind* common, bool* aSingle, bool* bSingle) {
  if (!CheckCell(a) || !CheckCell(b)) return false;
  CellKind aKind{};
  CellKind bKind{};
  GetElementKind(a, &aKind, aSingle);
  GetElementKind(b, &bKind, bSingle);
  if (aKind == bKind) {
    *common = aKind;
    return true;
  }
  int32_t aRank = 0;
  int32_t bRank = 0;
  if (!ElementKindRank(aKind, &aRank) || !ElementKindRank(bKind, &bRank)) {
    PostError(kNoCommonKindError);
    return false;
  }
  *common = aRank > bRank ? aKind : bKind;
  return true;
}

bool ApplyComparisonOperator(CellId left, CellId right, BuiltinFunctionNumber op, CellId* out) {
  if (!IsComparison(op)) return false;
  CellKind common{};
  bool leftSingle = false;
  bool rightSingle = false;
  if (!CommonElementKind(left, right, &common, &leftSingle, &rightSingle)) return false;
  if (common == KindBoolean && (op == kEqualFunction || op == kNotEqualFunction)) {
    return ApplyLogicalOperator(left, right, op, out);
  }
  if (common == KindString) {
    return CompareTextValues(left, right, leftSingle, rightSingle, op, out);
  }
  return CompareNumberValues(left, right, leftSingle, rightSingle, op, out);
}

bool ApplyLogicalOperator(CellId left, CellId right, BuiltinFunctionNumber op, CellId* out) {
  if (!IsLogical(op) || !CheckCell(left) || !CheckCell(right)) return false;
  const bool leftScalar = IsScalarCell(left);
  const bool rightScalar = IsScalarCell(right);
  if (!leftScalar && !rightScalar) {
    const TruthOperand a(left);
    const TruthOperand b(right);
    if (!a.ok() || !b.ok()) return false;
    if (a.count() != b.count()) {
      SoundBeep();
      return false;
    }
    return NewComparison(
        false, a.count(),
        [&](size_t i) { return LogicalOfTruths(op, a[i] != 0, b[i] != 0); }, out);
  }
  const CellId scalar = leftScalar ? left : right;
  const CellId other = leftScalar ? right : left;
  const bool truth = ValueIsTrue(scalar);
  // A truth the coercions refused has posted its error.
  if (ErrorPending()) return false;
  int32_t length = 0;
  switch (ScalarOutcome(op, truth, leftScalar)) {
    case Outcome::Other:
      *out = RetainCellId(other);
      return true;
    case Outcome::NotOther:
      return ApplyNot(other, out);
    case Outcome::True:
    case Outcome::False:
      if (!GetValueLength(other, &length)) return false;
      return FilledBooleans(IsScalarCell(other), length,
                            ScalarOutcome(op, truth, leftScalar) == Outcome::True, out);
  }
  return false;
}

bool ConcatenateValues(CellId left, CellId right, CellId* out) {
  if (!CheckCell(left) || !CheckCell(right)) return false;
  const bool leftScalar = IsScalarCell(left);
  const bool rightScalar = IsScalarCell(right);
  if (leftScalar && rightScalar) {
    CountedString a;
    CountedString b;
    if (!ValueToText(left, &a) || !ValueToText(right, &b)) return false;
    AppendCountedString(&a, b);
    return NewStringCellFromPString(a, out);
  }
  TextVector joined;
  if (!leftScalar && !rightScalar) {
    const TextOperand a(left);
    const TextOperand b(right);
    if (!a.ok() || !b.ok() || !ConcatTextVectorsItemwise(a.vector(), b.vector(), &joined)) {
      return false;
    }
    return TextVectorResult(joined, out);
  }
  CountedString text;
  if (!ValueToText(leftScalar ? left : right, &text)) return false;
  OwnedValue items;
  TextVector vector;
  if (!TextVectorOfValue(leftScalar ? right : left, items.out(), &vector) ||
      !AffixTextVectorItems(vector, text, &joined, leftScalar)) {
    return false;
  }
  return TextVectorResult(joined, out);
}

}  // namespace korvel
