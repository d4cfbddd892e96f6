#pragma once
// The comparison operators, the logical operators and text concatenation, and the common
// element kind that comparisons, IF and Append bring two operands to.
//
// Shapes follow the arithmetic (arithmetic.h): two scalars give a scalar, a scalar and a
// vector a vector of the vector's count, two vectors need equal counts. Where they differ,
// the logical operators, text comparisons and concatenation sound the beep and fail; numeric
// comparisons fail without a sound. A scalar without a number or text fails silently.

#include <cstdint>

#include "lang/arithmetic.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr BuiltinFunctionNumber kLessFunction = 76;
inline constexpr BuiltinFunctionNumber kLessOrEqualFunction = 77;
inline constexpr BuiltinFunctionNumber kGreaterOrEqualFunction = 78;
inline constexpr BuiltinFunctionNumber kGreaterFunction = 79;
inline constexpr BuiltinFunctionNumber kEqualFunction = 80;
inline constexpr BuiltinFunctionNumber kNotEqualFunction = 81;
inline constexpr BuiltinFunctionNumber kAndFunction = 82;
inline constexpr BuiltinFunctionNumber kOrFunction = 83;
inline constexpr BuiltinFunctionNumber kXorFunction = 87;
inline constexpr BuiltinFunctionNumber kDiffFunction = 88;

// The rank of an element kind in the common-kind order, from booleans (1) through the
// integers by width to numbers (9), texts (10), object references (11) and value references
// (12); false for a kind without one.
bool ElementKindRank(CellKind kind, int32_t* rank);
// The element kinds of the two operands (GetElementKind) brought to one: equal kinds stand,
// otherwise the higher ranked, so that a number meets a text as text. Posts 725 when the kinds
// differ and either has no rank. The single flags are the operands'.
bool CommonElementKind(CellId a, CellId b, CellKind* common, bool* aSingle, bool* bSingle);
// The same for two element kinds.
bool CommonOfElementKinds(CellKind aKind, CellKind bKind, CellKind* common);

// 76 <, 77 <=, 78 >=, 79 >, 80 =, 81 <>: a boolean, or a boolean vector. Numbers compare as
// numbers with every comparison involving a NaN FALSE (<> included); texts as texts, = and <>
// exactly (length and bytes), the orderings in natural text order. Booleans under = and <>
// go to ApplyLogicalOperator. Any other operator fails without an error.
bool ApplyComparisonOperator(CellId left, CellId right, BuiltinFunctionNumber op, CellId* out);
// 80 =, 81 <>, 82 and, 83 or, 87 xor, 88 diff (left and not right). Two vectors combine
// truth by truth; with a scalar operand its truth decides from the other operand, which is
// handed back itself (retained, whatever its kind), negated, or replaced by TRUE or FALSE of
// its shape.
bool ApplyLogicalOperator(CellId left, CellId right, BuiltinFunctionNumber op, CellId* out);
// What a scalar operand's truth makes of the other operand of a logical operator: the other
// itself, its negation, or TRUE or FALSE of its shape.
enum class LogicalOutcome : uint8_t { Other, NotOther, True, False };
LogicalOutcome ScalarLogicalOutcome(BuiltinFunctionNumber op, bool truth, bool scalarOnLeft);

// The element loops of the numeric comparisons and of the logical operators over two
// vectors, for n elements: out[i] := a[i] op b[i] as a truth byte. A scalar operand is its
// one element read at every i. Numeric comparisons involving a NaN are FALSE.
void CompareNumberElements(BuiltinFunctionNumber op, const double* a, bool aScalar,
                           const double* b, bool bScalar, uint8_t* out, size_t n);
void CombineTruthElements(BuiltinFunctionNumber op, const uint8_t* a, const uint8_t* b,
                          uint8_t* out, size_t n);

// 93 &: the texts joined, cut at 255 bytes for two scalars; item by item for two vectors; the
// scalar's text before or after each item of a vector.
bool ConcatenateValues(CellId left, CellId right, CellId* out);

}  // namespace korvel
