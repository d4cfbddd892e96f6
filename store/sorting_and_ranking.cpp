/*
 * Sorts case indices by double keys and turns a sorted order into ranks. The block entry points
 * lock keys and mask together through SortInputs, and the included count m is checked against the
 * mask before any sorting. A mask byte of 0 marks an included case, any other value an excluded
 * one. The work then runs on an array of key and index pairs, or on plain indices when that array
 * cannot be had. The ordering, copying and ranking steps shared by both routes are the templates
 * of the inl header.
 */
#include "store/sorting_and_ranking.h"

#include <optional>

#include "foundation/error_state.h"
#include "numeric/indirect_sort.h"
#include "store/block_content.h"

namespace korvel {

namespace {

constexpr int64_t kStepsBetweenPolls = 4096;

// The keys and the mask of a sort, locked for reading and holding n cases each.
struct SortInputs {
  SortInputs(BlockId keyBlock, BlockId maskBlock, int32_t n)
      : keyLock(keyBlock, LockedBlock::Access::Read), maskLock(maskBlock, LockedBlock::Access::Read) {
    if (!keyLock.ok() || !maskLock.ok()) return;
    keys = ElementsOf<const double>(keyLock.bytes());
    mask = maskLock.bytes();
    if (n < 0 || static_cast<size_t>(n) > keys.size() || static_cast<size_t>(n) > mask.size()) {
      RefuseBadArgument();
      return;
    }
    // A block may hold more than n elements. Cutting both spans to n matters because later loops
    // run over mask.size(), and AssignRanks would otherwise write past the n ranks it is given.
    keys = keys.first(static_cast<size_t>(n));
    mask = mask.first(static_cast<size_t>(n));
    ok = true;
  }
  // The spans below point into these locked blocks, so the struct has to outlive every use of keys
  // and mask.
  LockedBlock keyLock;
  LockedBlock maskLock;
  std::span<const double> keys;
  std::span<const uint8_t> mask;
  bool ok = false;
};

// With ==, -0.0 and 0.0 are tied although their bits differ.
bool KeysTied(double a, double b) { return a == b; }

// The included cases' keys beside their case indices, in case order; not ok when no room
// (the sort then runs on the indices).
struct IncludedPairs {
  IncludedPairs(const SortInputs& inputs, int32_t m) : array(m) {
    if (!array.ok()) return;
    std::span<KeyedIndex> pairs = array.entries();
    size_t at = 0;
    // Callers check m against the mask first, so the pairs are filled exactly. The bound on at
    // also keeps the writes inside the array.
    for (size_t i = 0; i < inputs.mask.size() && at < pairs.size(); ++i) {
      if (inputs.mask[i] == 0) pairs[at++] = {inputs.keys[i], static_cast<int32_t>(i)};
    }
  }
  bool ok() const { return array.ok(); }
  KeyedIndexArray array;
};

// The pairs sorted as the case sort asks: ties read the keys beside the entries.
bool OrderPairs(std::span<KeyedIndex> pairs, bool ascending, bool tiesInCaseOrder) {
  return OrderIncludedEntries(
      pairs, ascending, tiesInCaseOrder,
      [](std::span<KeyedIndex> entries) {
        SortKeyedIndices(entries);
        return true;
      },
      [](const KeyedIndex& a, const KeyedIndex& b) { return KeysTied(a.key, b.key); });
}

// For keys 3, 1, 3, 2, all included, ascending with ties in case order, the pairs sort to keys 1,
// 2, 3, 3. The tie step puts case 0 before case 2, and the block receives 1, 3, 0, 2.
bool SortLockedKeys(const SortInputs& inputs, int32_t n, int32_t m, bool ascending,
                    bool tiesInCaseOrder, bool appendExcluded, BlockId* out) {
  // This must come before the pairs are built, because m sizes their array.
  if (!CheckIncludedCount(inputs.mask, n, m)) return false;
  IncludedPairs pairs(inputs, m);
  if (pairs.ok()) {
    return OrderPairs(pairs.array.entries(), ascending, tiesInCaseOrder) &&
           PermutationBlockOf<KeyedIndex>(pairs.array.entries(), inputs.mask, n, appendExcluded,
                                          out);
  }
  // On this route the entries are bare case indices, so both the sort and the tie test look each
  // key up through its index.
  const std::span<const double> keys = inputs.keys;
  return SortCasesIntoBlock(
      inputs.mask, n, m, ascending, tiesInCaseOrder, appendExcluded,
      [keys](std::span<int32_t> included) {
        SortIndicesByKeys(keys, included, static_cast<int32_t>(included.size()));
        return true;
      },
      [keys](int32_t a, int32_t b) {
        return KeysTied(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)]);
      },
      out);
}

// The ranks block locked for writing, holding n ranks.
bool LockRanks(BlockId ranks, int32_t n, std::optional<LockedBlock>* locked,
               std::span<double>* out) {
  // The lock is built inside the caller's optional so that it stays held after this function
  // returns, as long as the caller uses the span.
  locked->emplace(ranks, LockedBlock::Access::Write);
  if (!(*locked)->ok()) return false;
  std::span<double> all = ElementsOf<double>((*locked)->bytes());
  if (all.size() < static_cast<size_t>(n)) return RefuseBadArgument();
  *out = all.first(static_cast<size_t>(n));
  return true;
}

}  // namespace

bool CheckIncludedCount(std::span<const uint8_t> mask, int32_t n, int32_t m) {
  if (n < 0 || m < 0 || m > n || static_cast<size_t>(n) > mask.size()) {
    return RefuseBadArgument();
  }
  // With n = 3 and mask 0, 1, 0 there is one non-zero byte, so only m = 2 is accepted.
  if (n - CountNonZeroBytes(mask.data(), n) != m) return RefuseBadArgument();
  return true;
}

bool SortPoll::Stopped(int64_t steps) {
  // The counter starts at 0, so the first call polls. Steps beyond the interval are not carried
  // over: after a reset to 4096, a run of 5000 takes the counter to -904, polls once and resets it
  // to 4096.
  untilPoll_ -= steps;
  if (untilPoll_ > 0) return false;
  untilPoll_ = kStepsBetweenPolls;
  return PollErrorPending();
}

void SortIndicesByKeys(std::span<const double> keys, std::span<int32_t> permutation, int32_t m) {
  SortIndexRange(keys, permutation, 0, m);
}

void SortIndexRange(std::span<const double> keys, std::span<int32_t> permutation, int32_t from,
                    int32_t to) {
  // from and to are positions in the permutation, while the entries there are indices into keys.
  // An empty or out-of-range request changes nothing.
  if (from < 0 || to <= from || static_cast<size_t>(to) > permutation.size()) return;
  SortDoublePointers(keys.data(), permutation.data() + from, to - from);
}

void ReverseBlockLongs(std::span<int32_t> block, int32_t m) {
  if (m <= 0 || static_cast<size_t>(m) > block.size()) return;
  std::reverse(block.begin(), block.begin() + m);
}

bool OrderTiesByCaseIndex(std::span<int32_t> permutation, std::span<const double> keys,
                          int32_t m) {
  // Nothing is ordered for such an m, and true is returned because false means that the step was
  // stopped.
  if (m <= 0 || static_cast<size_t>(m) > permutation.size()) return true;
  return OrderTiedRunsByCaseIndex(permutation.first(static_cast<size_t>(m)),
                                  [keys](int32_t a, int32_t b) {
                                    return KeysTied(keys[static_cast<size_t>(a)],
                                                    keys[static_cast<size_t>(b)]);
                                  });
}

void AppendExcludedCases(std::span<int32_t> permutation, std::span<const uint8_t> mask,
                         int32_t n, int32_t m) {
  if (n == m) return;
  // Entries 0 to m - 1 must already hold the included cases. With mask 0, 1, 0, 0 and m = 3, case
  // 1 goes to entry 3. The loop also ends when the permutation is full.
  size_t at = static_cast<size_t>(m);
  for (int32_t i = 0; i < n && at < permutation.size(); ++i) {
    if (mask[static_cast<size_t>(i)] != 0) permutation[at++] = i;
  }
}

bool SortCaseIndicesByKey(BlockId keys, BlockId mask, int32_t n, int32_t m, bool ascending,
                          bool tiesInCaseOrder, bool appendExcluded, BlockId* out) {
  SortInputs inputs(keys, mask, n);
  return inputs.ok &&
         SortLockedKeys(inputs, n, m, ascending, tiesInCaseOrder, appendExcluded, out);
}

bool SortIncludedCasesByKey(BlockId keys, BlockId mask, int32_t n, bool ascending,
                            bool appendExcluded, BlockId* out) {
  SortInputs inputs(keys, mask, n);
  if (!inputs.ok) return false;
  // m is derived from the same locked mask, so the count check in SortLockedKeys agrees with it.
  // Ties are put in case order here without the caller choosing.
  const int32_t m = n - CountNonZeroBytes(inputs.mask.data(), n);
  return SortLockedKeys(inputs, n, m, ascending, true, appendExcluded, out);
}

bool RankCasesByKey(BlockId ranks, BlockId keys, BlockId mask, int32_t n, int32_t m,
                    bool averageTies, bool ascending) {
  // This returns before any block is locked, so the ranks keep what they held. NewRankBlock relies
  // on that and fills its block beforehand.
  if (m < 1) return true;
  SortInputs inputs(keys, mask, n);
  if (!inputs.ok || !CheckIncludedCount(inputs.mask, n, m)) return false;
  std::optional<LockedBlock> written;
  std::span<double> rankSpan;
  IncludedPairs pairs(inputs, m);
  if (pairs.ok()) {
    // The ranks are assigned in sorted order from the keys beside the cases.
    const std::span<KeyedIndex> sorted = pairs.array.entries();
    // Case order within a tie matters only when each case gets its own position; averaged ties
    // share one value whatever their order. The ranks are locked after the sort succeeds, so a
    // stopped sort leaves them unchanged.
    if (!OrderPairs(sorted, ascending, !averageTies) || !LockRanks(ranks, n, &written, &rankSpan)) {
      return false;
    }
    AssignRanks<KeyedIndex>(sorted, inputs.mask, rankSpan, averageTies,
                            [](const KeyedIndex& a, const KeyedIndex& b) {
                              return KeysTied(a.key, b.key);
                            });
    return true;
  }
  OwnedBlock sorted;
  // Excluded cases are not appended, because AssignRanks treats each entry it is given as an
  // included case.
  if (!SortLockedKeys(inputs, n, m, ascending, !averageTies, false, sorted.out())) return false;
  LockedBlock order(sorted.id(), LockedBlock::Access::Read);
  if (!order.ok() || !LockRanks(ranks, n, &written, &rankSpan)) return false;
  const std::span<const double> keySpan = inputs.keys;
  AssignRanks(ElementsOf<const int32_t>(order.bytes()), inputs.mask, rankSpan, averageTies,
              [keySpan](int32_t a, int32_t b) {
                return KeysTied(keySpan[static_cast<size_t>(a)], keySpan[static_cast<size_t>(b)]);
              });
  return true;
}

bool RankIncludedCases(BlockId ranks, BlockId keys, BlockId mask, int32_t n, bool averageTies,
                       bool ascending) {
  int32_t m = 0;
  {
    // This lock covers only the count and ends with the braces, before RankCasesByKey locks the
    // mask again.
    LockedBlock maskLock(mask, LockedBlock::Access::Read);
    if (!maskLock.ok()) return false;
    if (n < 0 || static_cast<size_t>(n) > maskLock.bytes().size()) return RefuseBadArgument();
    m = n - CountNonZeroBytes(maskLock.bytes().data(), n);
  }
  return RankCasesByKey(ranks, keys, mask, n, m, averageTies, ascending);
}

bool RankCasesAscending(BlockId keys, BlockId mask, BlockId ranks, int32_t n) {
  // The ranks block is the third argument here but the first in the functions it calls. Ties are
  // averaged.
  return RankIncludedCases(ranks, keys, mask, n, true, true);
}

bool NewRankBlock(BlockId keys, BlockId mask, int32_t n, bool averageTies, bool ascending,
                  BlockId* out) {
  OwnedBlock ranks;
  if (!NewBlockOfDoubles(n, ranks.out())) return false;
  {
    // Ranking leaves the block alone when no case is included: then every rank is missing.
    LockedBlock fill(ranks.id(), LockedBlock::Access::Write);
    // This write lock must end before the ranking below takes its own on the same block.
    if (!fill.ok()) return false;
    for (double& rank : ElementsOf<double>(fill.bytes())) rank = MissingValue;
  }
  if (!RankIncludedCases(ranks.id(), keys, mask, n, averageTies, ascending)) return false;
  *out = ranks.Release();
  return true;
}

}  // namespace korvel
