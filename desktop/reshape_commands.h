#pragma once
// The Manip commands that reshape variables into new relations: Repeat Variables (with its
// dialog), Replicate Y by X, Append and Make Group Variable in its two forms, Split into
// Variables by Group and Transpose Variables, and the append as a service for the plots.
// The new variables hold the text form of the source values, but for Split, which carries
// them as sorting does.

#include <cstdint>

#include "foundation/error_state.h"
#include "store/block_store.h"
#include "store/cell_space.h"
#include "store/text_vectors.h"

namespace korvel {

// A new relation past 2147483647 cases.
inline constexpr ErrorCode kTooManyCasesError = 714;

// The case counts the commands make, in 64 bits; past the largest relation they post 714.
bool AcceptNewCaseCount(int64_t count, int32_t* out);

// Dialog 129: both factors, true on OK.
bool AskRepeatFactors(int32_t* each, int32_t* whole);
// Every variable's text, each value each times in a row and that run whole times, into a
// relation of as many cases found or made.
void RepeatVariablesBy(BlockId list, int32_t each, int32_t whole);
// The handler of the menu item: the dialog, then RepeatVariablesBy.
void RepeatVariables(BlockId list, CellId selector);

// Value i of y's text count i times, the counts x's values; both of one relation (717).
void ReplicateYByX(CellId y, CellId x, CellId selector);
void ReplicateCommand();

// The case count of each variable's relation, a block of n 32-bit counts; false when one
// has no relation.
bool CaseCountsOfVariables(BlockId list, int32_t n, BlockId* out);
// One text variable of the relation, the texts of the n variables one after another, which
// must hold total items.
bool AppendVariablesAsText(CellId relationObject, BlockId list, int32_t n, int32_t total,
                           const CountedString& name, CellId* out);
// The n variables' display names.
bool NamesOfVariables(BlockId list, int32_t n, TextVector* out);
// Name i counts[i] times, as a text vector cell.
bool RepeatNamesByCounts(const TextVector& names, BlockId counts, CellId* out);
// For each of the n counts the numbers 1 to it, total in all, as a number vector cell.
bool SeriesNumbers(int32_t n, int32_t total, BlockId counts, CellId* out);

// "Append": "Data", every variable's values in list order, and "Groups", each case's
// variable by its display name.
void AppendAndMakeGroup(BlockId list, CellId selector);
// "Parallel Append": per Y variable (paired with the X at its place, or the last X) its
// values followed by the X's, and "Groups" of "y" and "x".
void ParallelAppend(BlockId yList, BlockId xList, CellId selector);
void AppendAndMakeGroupCommand();
void ParallelAppendCommand();
// The append over all selected variables with "Series" too, 1 to its count for each; true
// only when all three were made.
bool AppendSelectedVariables(CellId* data, CellId* groups, CellId* series);

// Per X variable a folder of its name with a relation per category of the included cases,
// holding every Y variable's cases of that category.
void SplitByGroup(BlockId yList, BlockId xList, CellId selector);

// A relation of one case per X variable: "Variables", their names, and per source case the
// selector keeps a variable of the X values at that case, named by the Y variable's text.
void TransposeVariables(BlockId yList, BlockId xList, CellId selector);
void TransposeCommand();

}  // namespace korvel
