#pragma once
// Sorting and ranking of cases by numeric keys. A sort makes a new block of 32-bit case
// indices (the included cases in key order, optionally followed by the excluded ones in case
// order); a rank fills a block of doubles, one per case: 0-based positions in ascending (or
// descending) order, tied keys sharing the mean of their positions when ties are averaged,
// and the missing value for excluded cases.
//
// The numeric sorts and ranks work on (key, case) pairs, so that finding ties and assigning
// ranks read the keys in sorted order; without memory for the pairs they work on the case
// indices, in the same order. Keys are compared with ==, so a missing key left included is
// tied with nothing; callers exclude missing keys through the mask. m, where passed, must be the number of included
// cases. Every operation answers success; a sort stopped by an error or a cancel fails and
// hands out no partial order.

#include <algorithm>
#include <cstdint>
#include <span>

#include "numeric/indirect_sort.h"
#include "store/block_store.h"

namespace korvel {

bool SortCaseIndicesByKey(BlockId keys, BlockId mask, int32_t n, int32_t m, bool ascending,
                          bool tiesInCaseOrder, bool appendExcluded, BlockId* out);
bool SortIncludedCasesByKey(BlockId keys, BlockId mask, int32_t n, bool ascending,
                            bool appendExcluded, BlockId* out);
// Nothing when m < 1.
bool RankCasesByKey(BlockId ranks, BlockId keys, BlockId mask, int32_t n, int32_t m,
                    bool averageTies, bool ascending);
bool RankIncludedCases(BlockId ranks, BlockId keys, BlockId mask, int32_t n, bool averageTies,
                       bool ascending);
bool RankCasesAscending(BlockId keys, BlockId mask, BlockId ranks, int32_t n);
// A new block of n ranks; with no included case every rank is the missing value.
bool NewRankBlock(BlockId keys, BlockId mask, int32_t n, bool averageTies, bool ascending,
                  BlockId* out);

// The steps of a sort, on locked data.
void SortIndicesByKeys(std::span<const double> keys, std::span<int32_t> permutation, int32_t m);
void SortIndexRange(std::span<const double> keys, std::span<int32_t> permutation, int32_t from,
                    int32_t to);
void ReverseBlockLongs(std::span<int32_t> block, int32_t m);
// Equal keys into ascending case order; false when stopped by an error or cancel.
bool OrderTiesByCaseIndex(std::span<int32_t> permutation, std::span<const double> keys,
                          int32_t m);
// Writes the excluded cases in case order from entry m on.
void AppendExcludedCases(std::span<int32_t> permutation, std::span<const uint8_t> mask,
                         int32_t n, int32_t m);

// Polls for events and the error state while a long step runs: at the first step and every
// 4096 steps after.
class SortPoll {
 public:
  // True when an error or cancel is pending.
  bool Stopped(int64_t steps = 1);

 private:
  int64_t untilPoll_ = 0;
};

// The case a sort entry stands for: entries are case indices, or records that carry their
// case index beside a key (CaseOf is overloaded for each kind).
inline int32_t CaseOf(int32_t entry) { return entry; }
inline int32_t CaseOf(const KeyedIndex& entry) { return entry.index; }

// Each run of consecutive entries tied by tied(a, b) (an equivalence on entries) is put
// into ascending case order: the order that exchanging the smallest case index of the run
// into each position in turn gives, each run sorted once.
template <typename Entry, typename Tied>
bool OrderTiedRunsByCaseIndex(std::span<Entry> entries, Tied tied);

// The included cases' entries sorted by sortCore(entries) (false when stopped), reversed
// for a descending sort, and their ties put in case order when asked; false when stopped.
template <typename Entry, typename SortCore, typename Tied>
bool OrderIncludedEntries(std::span<Entry> entries, bool ascending, bool tiesInCaseOrder,
                          SortCore sortCore, Tied tied);

// The m included cases and the mask of n cases agree; false (posting 712) when not.
bool CheckIncludedCount(std::span<const uint8_t> mask, int32_t n, int32_t m);
// A new permutation block: the cases of the sorted entries, then the excluded cases in case
// order when asked.
template <typename Entry>
bool PermutationBlockOf(std::span<const Entry> sorted, std::span<const uint8_t> mask, int32_t n,
                        bool appendExcluded, BlockId* out);

// The steps of every case sort on the permutation block itself: the included cases listed
// in case order, then OrderIncludedEntries, then the excluded cases appended; the new block
// goes to out.
template <typename SortCore, typename Tied>
bool SortCasesIntoBlock(std::span<const uint8_t> mask, int32_t n, int32_t m, bool ascending,
                        bool tiesInCaseOrder, bool appendExcluded, SortCore sortCore, Tied tied,
                        BlockId* out);

// Ranks from the sorted entries of the included cases: positions, or the mean position of
// each run tied by tied(a, b); every excluded case gets the missing value.
template <typename Entry, typename Tied>
void AssignRanks(std::span<const Entry> sorted, std::span<const uint8_t> mask,
                 std::span<double> ranks, bool averageTies, Tied tied);

}  // namespace korvel

#include "store/sorting_and_ranking_inl.h"
