#include "store/block_vector_operations.h"

#include "numeric/integer_kernels.h"
#include "store/block_views.h"

namespace korvel {

bool CountIncludedCases(BlockId mask, int32_t n, int32_t* out) {
  LockedBlock bytes(mask, LockedBlock::Access::Read);
  if (!bytes.ok()) return false;
  if (n < 0 || static_cast<size_t>(n) > bytes.bytes().size()) return RefuseBadArgument();
  *out = n - CountNonZeroBytes(bytes.bytes().data(), n);
  return true;
}

bool ListIncludedCasesInBlocks(BlockId mask, BlockId index, int32_t n) {
  LockedBlock bytes(mask, LockedBlock::Access::Read);
  LockedBlock indices(index, LockedBlock::Access::Write);
  if (!bytes.ok() || !indices.ok()) return false;
  if (n < 0 || static_cast<size_t>(n) > bytes.bytes().size()) return RefuseBadArgument();
  const int32_t included = n - CountNonZeroBytes(bytes.bytes().data(), n);
  if (static_cast<size_t>(included) > ElementsOf<int32_t>(indices.bytes()).size()) {
    return RefuseBadArgument();
  }
  AppendIncludedIndexes(bytes.bytes().data(), ElementsOf<int32_t>(indices.bytes()).data(), 0, n);
  return true;
}

}  // namespace korvel
