#pragma once
// The templates of sorting_and_ranking.h.

#include "numeric/integer_kernels.h"
#include "numeric/special_values.h"
#include "store/block_content.h"
#include "store/block_views.h"

namespace korvel {

template <typename SortCore, typename Tied>
bool SortCasesIntoBlock(std::span<const uint8_t> mask, int32_t n, int32_t m, bool ascending,
                        bool tiesInCaseOrder, bool appendExcluded, SortCore sortCore, Tied tied,
                        BlockId* out) {
  if (n < 0 || m < 0 || m > n || static_cast<size_t>(n) > mask.size()) {
    return RefuseBadArgument();
  }
  if (n - CountNonZeroBytes(mask.data(), n) != m) return RefuseBadArgument();
  OwnedBlock permutation;
  if (!NewBlockOfLongs(appendExcluded ? n : m, permutation.out())) return false;
  {
    LockedBlock locked(permutation.id(), LockedBlock::Access::Write);
    if (!locked.ok()) return false;
    std::span<int32_t> entries = ElementsOf<int32_t>(locked.bytes());
    std::span<int32_t> included = entries.first(static_cast<size_t>(m));
    AppendIncludedIndexes(mask.data(), entries.data(), 0, n);
    if (!sortCore(included)) return false;
    if (!ascending) ReverseBlockLongs(included, m);
    if (tiesInCaseOrder && !OrderTiedRunsByCaseIndex(included, tied)) return false;
    if (appendExcluded) AppendExcludedCases(entries, mask, n, m);
  }
  *out = permutation.Release();
  return true;
}

template <typename Tied>
void AssignRanks(std::span<const int32_t> sorted, std::span<const uint8_t> mask,
                 std::span<double> ranks, bool averageTies, Tied tied) {
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] != 0) ranks[i] = MissingValue;
  }
  const size_t count = sorted.size();
  size_t first = 0;
  while (first < count) {
    size_t last = first;
    if (averageTies) {
      while (last + 1 < count && tied(sorted[first], sorted[last + 1])) ++last;
    }
    const double rank = static_cast<double>(first + last) / 2;
    for (size_t k = first; k <= last; ++k) ranks[static_cast<size_t>(sorted[k])] = rank;
    first = last + 1;
  }
}

}  // namespace korvel
