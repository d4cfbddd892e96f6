/*
 * Brings sorted entries into their final order and turns them into a permutation block or into
 * ranks. Entries may be bare case indices or keyed records, since the code reaches the case only
 * through CaseOf. SortCasesIntoBlock does all its steps inside the new block, while
 * PermutationBlockOf copies entries that were ordered elsewhere. Tied entries are found by
 * comparing neighbours, so the entries must already be sorted by key.
 */
#pragma once
// The templates of sorting_and_ranking.h.

#include "numeric/integer_kernels.h"
#include "numeric/special_values.h"
#include "store/block_content.h"
#include "store/block_views.h"

namespace korvel {

template <typename Entry, typename Tied>
bool OrderTiedRunsByCaseIndex(std::span<Entry> entries, Tied tied) {
  SortPoll poll;
  const size_t count = entries.size();
  size_t first = 0;
  while (first < count) {
    // A run holds at least its first entry, even a NaN key that is not equal to itself, so the
    // outer loop moves on each time.
    size_t end = first + 1;
    while (end < count && tied(entries[first], entries[end])) ++end;
    // The poll comes before the run is sorted. On false, earlier runs are in case order and later
    // ones are not, so callers drop the entries.
    if (poll.Stopped(static_cast<int64_t>(end - first))) return false;
    if (end - first > 1) {
      std::sort(entries.begin() + first, entries.begin() + end,
                [](const Entry& a, const Entry& b) { return CaseOf(a) < CaseOf(b); });
    }
    first = end;
  }
  return true;
}

template <typename Entry, typename SortCore, typename Tied>
bool OrderIncludedEntries(std::span<Entry> entries, bool ascending, bool tiesInCaseOrder,
                          SortCore sortCore, Tied tied) {
  if (!sortCore(entries)) return false;
  // Reversing also turns round the entries within each tie, so the tie step has to come after it.
  if (!ascending) std::reverse(entries.begin(), entries.end());
  return !tiesInCaseOrder || OrderTiedRunsByCaseIndex(entries, tied);
}

template <typename Entry>
bool PermutationBlockOf(std::span<const Entry> sorted, std::span<const uint8_t> mask, int32_t n,
                        bool appendExcluded, BlockId* out) {
  const auto m = static_cast<int32_t>(sorted.size());
  OwnedBlock permutation;
  if (!NewBlockOfLongs(appendExcluded ? n : m, permutation.out())) return false;
  {
    LockedBlock locked(permutation.id(), LockedBlock::Access::Write);
    if (!locked.ok()) return false;
    std::span<int32_t> entries = ElementsOf<int32_t>(locked.bytes());
    for (size_t k = 0; k < sorted.size(); ++k) entries[k] = CaseOf(sorted[k]);
    if (appendExcluded) AppendExcludedCases(entries, mask, n, m);
  }
  *out = permutation.Release();
  return true;
}

template <typename SortCore, typename Tied>
bool SortCasesIntoBlock(std::span<const uint8_t> mask, int32_t n, int32_t m, bool ascending,
                        bool tiesInCaseOrder, bool appendExcluded, SortCore sortCore, Tied tied,
                        BlockId* out) {
  if (!CheckIncludedCount(mask, n, m)) return false;
  OwnedBlock permutation;
  if (!NewBlockOfLongs(appendExcluded ? n : m, permutation.out())) return false;
  {
    LockedBlock locked(permutation.id(), LockedBlock::Access::Write);
    if (!locked.ok()) return false;
    std::span<int32_t> entries = ElementsOf<int32_t>(locked.bytes());
    AppendIncludedIndexes(mask.data(), entries.data(), 0, n);
    if (!OrderIncludedEntries(entries.first(static_cast<size_t>(m)), ascending, tiesInCaseOrder,
                              sortCore, tied)) {
      return false;
    }
    if (appendExcluded) AppendExcludedCases(entries, mask, n, m);
  }
  *out = permutation.Release();
  return true;
}

template <typename Entry, typename Tied>
void AssignRanks(std::span<const Entry> sorted, std::span<const uint8_t> mask,
                 std::span<double> ranks, bool averageTies, Tied tied) {
  // This runs over the whole mask, so ranks must be at least as long as the mask.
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
    // Tied entries at positions 2 and 3 each get (2 + 3) / 2 = 2.5. Without averaging last equals
    // first, and the rank is the position itself.
    const double rank = static_cast<double>(first + last) / 2;
    for (size_t k = first; k <= last; ++k) ranks[static_cast<size_t>(CaseOf(sorted[k]))] = rank;
    first = last + 1;
  }
}

}  // namespace korvel
