#pragma once
// Manip > "&Sort on Y, Carry X's" and "&Rank", and the two Manipulation Options dialogs that
// set how both work: a sort copies the selected variables into a new relation ordered by the
// first, with "Unsort Indices" leading back to the source's cases; a rank makes a variable
// of 1-based ranks.

#include <cstdint>

#include "store/block_store.h"
#include "store/cell_space.h"

namespace korvel {

// The case indices of the key's relation in sort order: the included cases ordered by the
// key (numbers, or text in natural order), equal keys in case order, then, when appending,
// the excluded ones in case order. Numeric sorts exclude missing keys and the cases the
// selector (or -1) does not select; alphabetic sorts only the latter. n is the key
// relation's case count; the block's length is the sorted relation's.
bool BuildSortIndex(CellId selector, bool numeric, bool ascending, bool appendMissing,
                    CellId key, int32_t* n, BlockId* out);
// The handler of Sort: the list's first variable is the key; every variable is carried.
void SortOnYCarryX(BlockId list, CellId selector);
// Row 196: SortOnYCarryX over every selected variable.
void SortOnYCarryXCommand();

// A number vector of 0-based ranks per case, the excluded ones missing: numeric ranks in
// either direction, text ranks always ascending in natural order.
bool RankNumbers(CellId variable, CellId selector, bool averageTies, bool ascending,
                 CellId* out);
bool RankTexts(CellId variable, CellId selector, bool averageTies, bool ascending,
               CellId* out);
// The handler of Rank: "Rank:" and the variable's name, ranks from 1, selected alone.
void RankVariable(CellId variable, CellId selector);

// Manip > Manipulation Options > "Sorting Options..." and "Ranking Options...".
void SortingOptionsCommand();
void RankingOptionsCommand();

}  // namespace korvel
