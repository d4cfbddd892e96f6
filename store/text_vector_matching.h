#pragma once
// Matching the items of text vectors by hashing: each item's index in a reference vector,
// and the numbering of distinct items in order of first appearance. Linear in the number of
// items.

#include <cstdint>

#include "store/text_vectors.h"

namespace korvel {

// out: a new block of the vector's count 32-bit values, each the index of an equal item of
// the reference, or -1.
bool MatchTextVectors(const TextVector& reference, const TextVector& vector, BlockId* out);
// numbers: each item's distinct-text number; firsts: the first item of each distinct text;
// count: the number of distinct texts.
bool NumberDistinctTextVectorItems(const TextVector& vector, BlockId* numbers, BlockId* firsts,
                                   int32_t* count);

}  // namespace korvel
