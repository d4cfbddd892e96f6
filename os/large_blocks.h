#pragma once
// Large blocks of memory: a document of millions of cases holds blocks of hundreds of
// megabytes, made afresh each time a window opens.

#include <cstddef>

namespace korvel::os {

// Blocks from this size on are worth the advice below.
inline constexpr size_t kLargeBlockBytes = size_t{8} << 20;

// Asks the system to back the block's whole 2 MB pages with huge pages, so that first
// touching it takes a fault every 2 MB, not every 4 KB. Only advice: a system that does not
// offer them changes nothing, and a smaller block is left alone.
void AdviseLargeBlock(void* block, size_t bytes);

}  // namespace korvel::os
