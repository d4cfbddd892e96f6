/*
 * Rounds a large block inwards to whole 2 MB pages and advises the kernel to use huge pages there.
 */
#include "os/large_blocks.h"

#include <sys/mman.h>

#include <cstdint>

namespace korvel::os {

void AdviseLargeBlock(void* block, size_t bytes) {
  constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
  if (block == nullptr || bytes < kLargeBlockBytes) return;
  const auto begin = reinterpret_cast<uintptr_t>(block);
  // A block from 3 MB to 11 MB is advised from 4 MB to 10 MB.
  const uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = (begin + bytes) & ~(kHugePage - 1);
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

}  // namespace korvel::os
