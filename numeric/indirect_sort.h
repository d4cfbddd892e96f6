#pragma once
// Indirect sort of case indexes by the double keys they designate: a non-recursive
// quicksort with sampled pivots, then one insertion pass over the whole array. The order in
// which equal keys come out is the one these steps leave, and callers rely on it, so the
// steps below are fixed; no further tie order is applied.
//
// The steps run on (key, index) pairs in a working array, so that each comparison reads a
// key next to the entry instead of one at random in the key array; where the working array
// cannot be had they run on the indexes themselves. Both give the same order.
//
// Callers exclude missing keys first: with NaN keys the sort ends, but the order is not
// defined.

#include <cstdint>
#include <span>

#include "foundation/handles.h"

namespace korvel {

// Sorts index so that keys[index[i]] is non-decreasing; n <= 1 returns at once. The
// indexes need not be a permutation, only valid indexes into keys.
void SortDoublePointers(const double* keys, int32_t* index, int32_t n);
// The same steps on the indexes, reading each key through its index.
void SortDoublePointersInPlace(const double* keys, int32_t* index, int32_t n);

// An entry of the working array: a key and the index it was read from.
struct KeyedIndex {
  double key;
  int32_t index;
};

// The same steps on pairs: the indexes come out in the order SortDoublePointers gives.
void SortKeyedIndices(std::span<KeyedIndex> entries);

// A working array of pairs; empty (posting nothing) when the memory cannot be had, and
// the caller sorts in place instead.
class KeyedIndexArray {
 public:
  explicit KeyedIndexArray(int32_t count);
  bool ok() const { return ok_; }
  std::span<KeyedIndex> entries() const { return entries_; }

 private:
  PlainBlock block_;
  std::span<KeyedIndex> entries_;
  bool ok_ = false;
};

// The steps of the sort, over entries (indexes into keys).
inline constexpr int32_t kInsertionRunLength = 14;
inline constexpr int32_t kMaxPivotSamples = 31;

// Partitions [lo, hi) until every unsorted run has at most 14 entries or equal keys.
void PartitionRuns(const double* keys, int32_t* entries, int32_t lo, int32_t hi);
// False when every key examined was equal (or NaN): the run needs no partitioning. The
// pivot is a key of the run strictly greater than another key of the run.
bool ChoosePivot(const double* keys, int32_t* entries, int32_t lo, int32_t hi, double* pivot);
bool ChoosePivotNearMiddle(const double* keys, const int32_t* entries, int32_t lo, int32_t hi,
                           double* pivot);
// Writes 2^depth part lengths (depth 0 to 5) that split count entries by recursive halving.
void HalvingSampleGaps(int32_t count, int32_t depth, std::span<int32_t> cursor);
// Exchanges entry 0 with the first entry of strictly smallest key among the first count.
void MoveMinimumToFront(const double* keys, int32_t* entries, int32_t count);
// Stable insertion sort; entry 0 must hold a minimum of the keys.
void InsertionSortByKey(const double* keys, int32_t* entries, int32_t count);

}  // namespace korvel
