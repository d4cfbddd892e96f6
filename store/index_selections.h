#pragma once
// Values chosen case by case for the formula language's element access and selections: the
// items of a text vector gathered by an index vector, and one number stored at every case a
// mask flags.

#include <cstdint>

#include "store/block_store.h"
#include "store/text_vectors.h"

namespace korvel {

// A new vector of count items, item i being the vector's item indices[i], or an empty item
// for an index outside the items. Two passes over the indices: the lengths, turned into end
// offsets by a running sum, then the characters. A text past a block's size fails with 710.
bool SelectTextVectorItems(const TextVector& vector, BlockId indices, int32_t count,
                           TextVector* out);
// values[i] := value wherever mask[i] is non-zero, for the first n cases.
bool SetNumberAtExcludedCases(BlockId values, BlockId mask, int32_t n, const double* value);

}  // namespace korvel
