/*
 * Evaluates comparisons, logical operators and text concatenation on cells. A comparison first
 * brings its operands to a common element kind, which then picks the path: boolean equality goes
 * to the logical operators, strings to the text path, and everything else to the number path. The
 * paths share a shape rule: a single operand is read once and met with each element of the other,
 * while two vectors are walked in step. Failure is a false return, and any beep or error is raised
 * at the point that finds it.
 */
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

// A kind that has no entry in kKindRanks has no rank and can only meet its own kind.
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

// Relies on the six comparison numbers being consecutive, 76 to 81. A comparison numbered outside
// that run would be refused.
bool IsComparison(BuiltinFunctionNumber op) {
  return op >= kLessFunction && op <= kNotEqualFunction;
}

// All four orderings come from the one less-than test, by swapping the operands or negating the
// answer: a <= b is "not b < a". Texts that tie in natural order therefore satisfy both <= and >=,
// while = still compares their bytes and may find them different.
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
    // Only <> arrives here, because ApplyComparisonOperator has already refused numbers that are
    // no comparison.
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

// A comparison involving a NaN is FALSE, whatever the operator. The ordered comparisons
// and == already answer so; "not equal" is "less or greater", which does too, so that each
// loop stays one or two comparisons the compiler can widen.
template <bool kAScalar, bool kBScalar, typename Op>
void CompareLoop(const double* a, const double* b, uint8_t* out, size_t n, Op op) {
  // A scalar side has its index fixed at 0 at compile time, so its pointer may address a single
  // double.
  for (size_t i = 0; i < n; ++i) {
    out[i] = op(a[kAScalar ? 0 : i], b[kBScalar ? 0 : i]) ? 1 : 0;
  }
}

// Each operator and shape as its own loop, so that every loop compiles to one comparison.
template <typename Op>
void CompareShapes(const double* a, bool aScalar, const double* b, bool bScalar, uint8_t* out,
                   size_t n, Op op) {
  // Two scalars also take this branch, which reads b[i], so they need n to be 1, as NumberShapes
  // passes.
  if (aScalar) {
    CompareLoop<true, false>(a, b, out, n, op);
  } else if (bScalar) {
    CompareLoop<false, true>(a, b, out, n, op);
  } else {
    CompareLoop<false, false>(a, b, out, n, op);
  }
}

// Receives every common kind but strings and boolean equality, so the operands need not hold
// numbers already. ValueAsNumber and NumberOperand do the reading, and a failed reading ends the
// comparison.
bool NumberShapes(CellId left, CellId right, bool leftSingle, bool rightSingle,
                  BuiltinFunctionNumber op, CellId* out) {
  double a = 0.0;
  double b = 0.0;
  if (leftSingle && !ValueAsNumber(left, &a)) return false;
  if (rightSingle && !ValueAsNumber(right, &b)) return false;
  uint8_t single = 0;
  if (leftSingle && rightSingle) {
    CompareNumberElements(op, &a, true, &b, true, &single, 1);
    return NewBooleanCell(single, out);
  }
  // Serves both vector shapes and keeps each operand on its own side. With the left single, a
  // meets the vector through other; with the right single, the vector is x and meets b; with
  // neither, x is the left vector and other the right. So 1 < {0, 1, 2} tests 1 < 0, 1 < 1 and 1 <
  // 2.
  const auto compare = [&](const NumberOperand& vector, const double* other) {
    ResultVector<uint8_t> result(ElementType::Boolean, vector.count());
    if (!result.ok()) return false;
    const double* x = vector.elements().data();
    CompareNumberElements(op, leftSingle ? &a : x, leftSingle, rightSingle ? &b : other,
                          rightSingle, result.elements().data(), result.elements().size());
    *out = result.Release();
    return true;
  };
  if (leftSingle || rightSingle) {
    const NumberOperand vector(leftSingle ? right : left);
    if (!vector.ok()) return false;
    return compare(vector, vector.elements().data());
  }
  const NumberOperand x(left);
  const NumberOperand y(right);
  // The counts must agree before the loop, which takes its length from x and reads y at the same
  // indexes.
  if (!x.ok() || !y.ok() || x.count() != y.count()) return false;
  return compare(x, y.elements().data());
}

// Has the shapes of NumberShapes, but reads the operands as text, which is how a number meets a
// string: 5 = "5.0" compares "5" with "5.0" and is FALSE.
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
    // s views a or b, which live until the function returns, so the lambda may use it throughout
    // NewComparison.
    const std::span<const uint8_t> s = CountedText(leftSingle ? a : b);
    return NewComparison(
        false, vector.count(),
        [&](size_t i) {
          const std::span<const uint8_t> item = vector.Item(static_cast<int32_t>(i));
          // The scalar has to stay on its own side, since s < item and item < s are different
          // questions.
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

// The truth table for one pair of elements. Diff is TRUE for TRUE with FALSE and for no other
// pair.
bool LogicalOfTruths(BuiltinFunctionNumber op, bool a, bool b) {
  switch (op) {
    case kEqualFunction: return a == b;
    case kAndFunction: return a && b;
    case kOrFunction: return a || b;
    case kDiffFunction: return a && !b;
    default: return a != b;  // <> and xor
  }
}

// Listed one by one because the numbers have a gap between or, 83, and xor, 87. The operators =
// and <> belong here and to IsComparison alike.
bool IsLogical(BuiltinFunctionNumber op) {
  return op == kEqualFunction || op == kNotEqualFunction || op == kAndFunction ||
         op == kOrFunction || op == kXorFunction || op == kDiffFunction;
}

}  // namespace

// Each case is the operator's truth table with one side fixed: TRUE and x is x, FALSE and x is
// FALSE. Only diff depends on the side: TRUE diff x is not x, but x diff TRUE is FALSE.
LogicalOutcome ScalarLogicalOutcome(BuiltinFunctionNumber op, bool truth, bool scalarOnLeft) {
  using enum LogicalOutcome;
  switch (op) {
    case kEqualFunction: return truth ? Other : NotOther;
    case kAndFunction: return truth ? Other : False;
    case kOrFunction: return truth ? True : Other;
    case kDiffFunction:
      if (scalarOnLeft) return truth ? NotOther : False;
      return truth ? False : Other;
    default: return truth ? NotOther : Other;  // <> and xor
  }
}

// A kind without an entry leaves rank unwritten, so callers must look at the return value first.
bool ElementKindRank(CellKind kind, int32_t* rank) {
  for (const RankEntry& entry : kKindRanks) {
    if (entry.kind == kind) {
      *rank = entry.rank;
      return true;
    }
  }
  return false;
}

// A cell that fails its check returns before the kind or the flags are written, and no common kind
// error is posted for it here.
bool CommonElementKind(CellId a, CellId b, CellKind* common, bool* aSingle, bool* bSingle) {
  if (!CheckCell(a) || !CheckCell(b)) return false;
  CellKind aKind{};
  CellKind bKind{};
  GetElementKind(a, &aKind, aSingle);
  GetElementKind(b, &bKind, bSingle);
  return CommonOfElementKinds(aKind, bKind, common);
}

// Equal kinds are settled before any rank is looked up, so two lists share a kind although lists
// have no rank. A number, rank 9, with a text, rank 10, gives text.
bool CommonOfElementKinds(CellKind aKind, CellKind bKind, CellKind* common) {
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

// The operator is chosen once, outside the loop. Each lambda has its own type, so CompareShapes is
// instantiated per operator and no element has to branch on op.
void CompareNumberElements(BuiltinFunctionNumber op, const double* a, bool aScalar,
                           const double* b, bool bScalar, uint8_t* out, size_t n) {
  auto shapes = [&](auto predicate) { CompareShapes(a, aScalar, b, bScalar, out, n, predicate); };
  switch (op) {
    case kLessFunction: shapes([](double x, double y) { return x < y; }); return;
    case kLessOrEqualFunction: shapes([](double x, double y) { return x <= y; }); return;
    case kGreaterOrEqualFunction: shapes([](double x, double y) { return x >= y; }); return;
    case kGreaterFunction: shapes([](double x, double y) { return x > y; }); return;
    case kEqualFunction: shapes([](double x, double y) { return x == y; }); return;
    // The single | evaluates both tests without a branch. Written as x != y, a NaN would answer
    // TRUE.
    default: shapes([](double x, double y) { return (x < y) | (x > y); }); return;
  }
}

// Bytes are reduced to bool before they are combined, so truth bytes 5 and 1 count as equal.
void CombineTruthElements(BuiltinFunctionNumber op, const uint8_t* a, const uint8_t* b,
                          uint8_t* out, size_t n) {
  for (size_t i = 0; i < n; ++i) out[i] = LogicalOfTruths(op, a[i] != 0, b[i] != 0) ? 1 : 0;
}

// Booleans leave for the logical operators only under = and <>; under an ordering they go on to
// the number path. Kinds that merely equal each other, such as two lists, also end there and fail
// if they have no number reading.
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
  return NumberShapes(left, right, leftSingle, rightSingle, op, out);
}

// Two vectors combine pair by pair. Otherwise one scalar's truth is turned into an outcome for the
// other operand, and the elements are never combined one by one.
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
    ResultVector<uint8_t> result(ElementType::Boolean, a.count());
    if (!result.ok()) return false;
    CombineTruthElements(op, a.elements().data(), b.elements().data(), result.elements().data(),
                         result.elements().size());
    *out = result.Release();
    return true;
  }
  // With two scalars the left one decides. For 3 diff 0, the truth of 3 is TRUE on the left, the
  // outcome is NotOther, and negating 0 gives TRUE.
  const CellId scalar = leftScalar ? left : right;
  const CellId other = leftScalar ? right : left;
  const bool truth = ValueIsTrue(scalar);
  // A truth the coercions refused has posted its error.
  if (ErrorPending()) return false;
  int32_t length = 0;
  const LogicalOutcome outcome = ScalarLogicalOutcome(op, truth, leftScalar);
  switch (outcome) {
    // The result need not be boolean: TRUE and {0, 2} hands back the number vector.
    case LogicalOutcome::Other:
      *out = RetainCellId(other);
      return true;
    case LogicalOutcome::NotOther:
      return ApplyNot(other, out);
    case LogicalOutcome::True:
    case LogicalOutcome::False:
      // Only the shape of other matters now: FALSE and {0, 2, 5} gives three FALSE elements.
      if (!GetValueLength(other, &length)) return false;
      return FilledBooleans(IsScalarCell(other), length, outcome == LogicalOutcome::True, out);
  }
  return false;
}

// Two scalars are joined as counted strings. When a vector takes part, the result is built as a
// TextVector and made into a cell at the end.
bool ConcatenateValues(CellId left, CellId right, CellId* out) {
  if (!CheckCell(left) || !CheckCell(right)) return false;
  const bool leftScalar = IsScalarCell(left);
  const bool rightScalar = IsScalarCell(right);
  if (leftScalar && rightScalar) {
    CountedString a;
    CountedString b;
    if (!ValueToText(left, &a) || !ValueToText(right, &b)) return false;
    // Extends a in place, which is a local text, so the left cell is not altered.
    AppendCountedString(&a, b);
    return NewStringCellFromPString(a, out);
  }
  TextVector joined;
  if (!leftScalar && !rightScalar) {
    const TextOperand a(left);
    const TextOperand b(right);
    // The counts are not compared here. Vectors of 2 and 3 items depend on
    // ConcatTextVectorsItemwise to refuse them.
    if (!a.ok() || !b.ok() || !ConcatTextVectorsItemwise(a.vector(), b.vector(), &joined)) {
      return false;
    }
    return TextVectorResult(joined, out);
  }
  CountedString text;
  if (!ValueToText(leftScalar ? left : right, &text)) return false;
  // Declared outside the condition so that whatever TextVectorOfValue puts here lives until the
  // joined texts have become a cell.
  OwnedValue items;
  TextVector vector;
  // Exactly one operand is scalar by now. The leftScalar argument picks the side its text goes on:
  // "x" & {a, b} gives {xa, xb}, and {a, b} & "x" gives {ax, bx}.
  if (!TextVectorOfValue(leftScalar ? right : left, items.out(), &vector) ||
      !AffixTextVectorItems(vector, text, &joined, leftScalar)) {
    return false;
  }
  return TextVectorResult(joined, out);
}

}  // namespace korvel
