#pragma once
// Case operations of the formula language: looking values up among cut points or texts,
// the correlation of two vectors, sort orders and ranks, the cases where a condition holds,
// the per-case scores, case sequences, finiteness, lengths and nesting within categories.
// Indices and ranks are 0-based; the 1-based built-ins add one to the results.

#include <cstdint>

#include "lang/arithmetic.h"
#include "numeric/binning.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr BuiltinFunctionNumber kNormalScoresFunction = 37;
inline constexpr BuiltinFunctionNumber kCumulativeSumFunction = 52;
inline constexpr BuiltinFunctionNumber kZScoresFunction = 53;
inline constexpr BuiltinFunctionNumber kRankFunction = 119;

// The class index of each value among the cut points (binning.h): mode 0 counts a value equal
// to a cut at or below it, mode 1 at or above it; a missing value is -1. A scalar gives an
// integer, a vector a long vector; any other mode fails.
bool LookupByCuts(CellId cuts, CellId values, CutMode mode, CellId* out);
// The 0-based index of the first table item equal to the key (length and bytes), -1 when
// none: an integer for a scalar key, a long vector for a vector of keys.
bool LookupText(CellId table, CellId key, CellId* out);
// The Pearson correlation of two number vectors over the cases where neither is missing; a
// new number. Vectors of different counts fail silently.
bool CorrelateValues(CellId x, CellId y, CellId* out);
// A long vector of every case: the non-missing numbers in ascending order (ties in case
// order), then the missing ones in case order.
bool SortIndexOfNumbers(CellId value, CellId* out);
// A long vector of every case in ascending natural text order, ties in case order.
bool SortIndexOfTexts(CellId value, CellId* out);
// A number vector of 0-based ranks in natural text order, tied items sharing their mean.
bool RankTexts(CellId value, CellId* out);
// A long vector of the positions of the condition's non-zero elements.
bool TrueCaseIndices(CellId condition, CellId* out);
// A new relation of as many cases as the condition has non-zero elements.
bool RelationOfTrueCount(CellId condition, CellId* out);
// The scores of 37 nscores, 52 cumsum, 53 zscores or 119 rank0 over the cases that are not
// missing and, with a condition (kNoCell for none), where it is neither 0 nor missing. A
// condition of another count beeps and fails; another function number fails silently.
bool ScoresOfValue(CellId value, CellId condition, BuiltinFunctionNumber function, CellId* out);
// 0, 1, ..., n - 1 as numbers; n < 0 gives no element.
bool CaseSequence(int32_t n, CellId* out);
// TRUE where the value's number is finite: a boolean for a scalar (one without a number fails
// silently), a boolean vector for a vector.
bool FiniteTest(CellId value, CellId* out);
// The value's length as a new integer.
bool ValueLengthCell(CellId value, CellId* out);
// For each item of a text vector (726 for any other value): how many earlier items are of its
// category, -1 for an item without one (empty or missing). The relation is the one whose
// cases the items are.
bool NestWithinCategories(CellId relation, CellId text, CellId* out);

}  // namespace korvel
