#pragma once
// Sorting and ranking of cases by text keys, the items of a text vector, in the natural text
// order. Each item's sort key (natural_text_keys.h) is built once and the sort compares
// keys; where the keys' memory cannot be had it compares the items in place in the locked
// character block, in the same order. As for numeric keys, a sort stopped by an error or a
// cancel fails and hands out no partial order.

#include <cstdint>
#include <span>

#include "store/text_vectors.h"

namespace korvel {

bool SortTextCases(const TextVector& vector, BlockId mask, int32_t n, int32_t m, bool ascending,
                   bool tiesInCaseOrder, bool appendExcluded, BlockId* out);
bool SortIncludedTextCases(const TextVector& vector, BlockId mask, int32_t n, bool ascending,
                           bool appendExcluded, BlockId* out);
// A new block of n ranks in ascending natural order; tied items (equal but for the case of
// a-z) share the mean of their positions when ties are averaged.
bool RankTextCases(const TextVector& vector, BlockId mask, int32_t n, bool averageTies,
                   BlockId* out);

// The ascending sort of the entries (case indices into the vector's items): a quicksort
// that leaves ranges of fewer than 10 entries and ranges of tied items alone, then one
// stable insertion pass. False when stopped by an error or cancel.
bool SortTextIndices(const LockedTextVector& text, std::span<int32_t> entries);

}  // namespace korvel
