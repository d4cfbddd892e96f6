#pragma once
// Coding a text vector by categories, and small helpers over text vectors and blocks. The
// drawn width of the widest item is the platform's (platform/text_vector_widths.h).

#include <cstdint>

#include "foundation/counted_strings.h"
#include "store/block_store.h"
#include "store/text_vectors.h"

namespace korvel {

// The distinct texts of the vector's n items, sorted in natural text order, become k
// categories: codes is a new block of n 32-bit codes (the item's category, -1 for an item
// that is empty or begins with the missing-value bullet) and labels the k category texts.
bool CategoryCoding(const TextVector& vector, int32_t* k, BlockId* codes, TextVector* labels);
// The block's bytes from offset 0, at most 255.
bool ReadWholeBlockPString(BlockId block, CountedString* out);
// 0 nothing, 1 PollErrorPending, 2 PollTaskPreemption.
bool PollByMode(int32_t mode);

}  // namespace korvel
