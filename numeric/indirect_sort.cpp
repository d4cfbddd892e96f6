#include "numeric/indirect_sort.h"

#include <algorithm>
#include <array>
#include <utility>

#include "foundation/debug_assert.h"

namespace korvel {

namespace {

constexpr int32_t kMaxSampleDepth = 5;
// Runs shorter than this choose their pivot near the middle without sampling.
constexpr int32_t kSamplingThreshold = 110;

struct Run {
  int32_t lo = 0;
  int32_t hi = 0;
};

// Pushing the larger part and going on with the smaller keeps at most log2(n) runs
// pending, fewer than 31 for any 32-bit count.
constexpr size_t kPendingRuns = 31;

int32_t SampleDepth(int32_t r) {
  if (r < 200) return 2;
  if (r < 1000) return 3;
  if (r < 4000) return 4;
  return 5;
}

// The first key that compares unequal to m (above or below it, never a NaN) decides.
bool Decides(double k, double m, double* pivot) {
  if (k > m) {
    *pivot = k;
    return true;
  }
  if (k < m) {
    *pivot = m;
    return true;
  }
  return false;
}

// The steps over entries of either kind: indexes whose keys are read through the key
// array, or pairs that carry their keys.
struct ThroughIndex {
  const double* keys;
  double operator()(int32_t entry) const { return keys[entry]; }
};
struct CarriedKey {
  double operator()(const KeyedIndex& entry) const { return entry.key; }
};

template <typename Entry, typename Key>
void MoveMinimumToFrontOf(Key key, Entry* entries, int32_t count) {
  if (count <= 0) return;
  int32_t smallest = 0;
  for (int32_t k = 1; k < count; ++k) {
    if (key(entries[k]) < key(entries[smallest])) smallest = k;
  }
  std::swap(entries[0], entries[smallest]);
}

template <typename Entry, typename Key>
void InsertionSortOf(Key key, Entry* entries, int32_t count) {
  for (int32_t j = 1; j < count; ++j) {
    const Entry entry = entries[j];
    const double moving = key(entry);
    if (!(moving < key(entries[j - 1]))) continue;
    int32_t k = j;
    // With entry 0 a minimum the test k > 0 never decides; it keeps NaN keys in bounds.
    do {
      entries[k] = entries[k - 1];
      --k;
    } while (k > 0 && key(entries[k - 1]) > moving);
    entries[k] = entry;
  }
}

template <typename Entry, typename Key>
bool PivotNearMiddleOf(Key key, const Entry* entries, int32_t lo, int32_t hi, double* pivot) {
  if (hi <= lo) return false;
  const int32_t middle = lo + (hi - lo) / 2;
  const double m = key(entries[middle]);
  for (int32_t k = middle - 1; k >= lo; --k) {
    if (Decides(key(entries[k]), m, pivot)) return true;
  }
  for (int32_t k = middle + 1; k < hi; ++k) {
    if (Decides(key(entries[k]), m, pivot)) return true;
  }
  return false;
}

template <typename Entry, typename Key>
bool PivotOf(Key key, Entry* entries, int32_t lo, int32_t hi, double* pivot) {
  const int32_t r = hi - lo;
  if (r < kSamplingThreshold) return PivotNearMiddleOf(key, entries, lo, hi, pivot);
  const int32_t depth = SampleDepth(r);
  std::array<int32_t, kMaxPivotSamples + 1> gaps{};
  HalvingSampleGaps(r, depth, gaps);
  const int32_t count = (int32_t{1} << depth) - 1;
  std::array<int32_t, kMaxPivotSamples> slots{};
  std::array<Entry, kMaxPivotSamples> samples{};
  int32_t offset = lo;
  for (int32_t s = 0; s < count; ++s) {
    offset += gaps[static_cast<size_t>(s)];
    slots[static_cast<size_t>(s)] = offset;
    samples[static_cast<size_t>(s)] = entries[offset];
  }
  MoveMinimumToFrontOf(key, samples.data(), count);
  InsertionSortOf(key, samples.data(), count);
  for (int32_t s = 0; s < count; ++s) {
    entries[slots[static_cast<size_t>(s)]] = samples[static_cast<size_t>(s)];
  }
  if (PivotNearMiddleOf(key, samples.data(), 0, count, pivot)) return true;
  return PivotNearMiddleOf(key, entries, lo, hi, pivot);
}

// key(i) < pivot stops i at a key >= pivot; key(j) >= pivot stops j at a key < pivot.
// Both stops exist inside the run because the pivot is a key of the run that is strictly
// greater than another one, so the cursors never leave it and both parts are non-empty.
template <typename Entry, typename Key>
int32_t PartitionAround(Key key, Entry* entries, Run run, double pivot) {
  int32_t i = run.lo;
  int32_t j = run.hi;
  for (;;) {
    while (key(entries[i]) < pivot) ++i;
    do {
      --j;
    } while (key(entries[j]) >= pivot);
    if (i > j) return i;
    std::swap(entries[i], entries[j]);
    ++i;
  }
}

template <typename Entry, typename Key>
void PartitionRunsOf(Key key, Entry* entries, int32_t lo, int32_t hi) {
  if (hi - lo < kInsertionRunLength) return;
  std::array<Run, kPendingRuns> pending{};
  size_t pendingCount = 0;
  Run run{lo, hi};
  for (;;) {
    double pivot = 0.0;
    if (PivotOf(key, entries, run.lo, run.hi, &pivot)) {
      const int32_t split = PartitionAround(key, entries, run, pivot);
      const Run left{run.lo, split};
      const Run right{split, run.hi};
      const bool leftOpen = left.hi - left.lo > kInsertionRunLength;
      const bool rightOpen = right.hi - right.lo > kInsertionRunLength;
      if (leftOpen && rightOpen) {
        const bool leftLarger = left.hi - left.lo > right.hi - right.lo;
        KORVEL_DEBUG_ASSERT(pendingCount < pending.size(), "pending runs exceed log2(n)");
        pending[pendingCount++] = leftLarger ? left : right;
        run = leftLarger ? right : left;
        continue;
      }
      if (leftOpen || rightOpen) {
        run = leftOpen ? left : right;
        continue;
      }
    }
    if (pendingCount == 0) return;
    run = pending[--pendingCount];
  }
}

template <typename Entry, typename Key>
void SortEntries(Key key, Entry* entries, int32_t n) {
  if (n <= 1) return;
  PartitionRunsOf(key, entries, 0, n);
  MoveMinimumToFrontOf(key, entries, std::min(n, kInsertionRunLength));
  InsertionSortOf(key, entries, n);
}

}  // namespace

void HalvingSampleGaps(int32_t count, int32_t depth, std::span<int32_t> cursor) {
  if (depth < 0 || depth > kMaxSampleDepth) return;
  size_t parts = size_t{1} << depth;
  if (cursor.size() < parts) return;
  cursor[0] = count;
  for (size_t have = 1; have < parts; have *= 2) {
    // Split from the back so that each length is read before its place is overwritten.
    for (size_t k = have; k-- > 0;) {
      int32_t length = cursor[k];
      cursor[2 * k] = length / 2;
      cursor[2 * k + 1] = length - length / 2;
    }
  }
}

void MoveMinimumToFront(const double* keys, int32_t* entries, int32_t count) {
  MoveMinimumToFrontOf(ThroughIndex{keys}, entries, count);
}

void InsertionSortByKey(const double* keys, int32_t* entries, int32_t count) {
  InsertionSortOf(ThroughIndex{keys}, entries, count);
}

bool ChoosePivotNearMiddle(const double* keys, const int32_t* entries, int32_t lo, int32_t hi,
                           double* pivot) {
  return PivotNearMiddleOf(ThroughIndex{keys}, entries, lo, hi, pivot);
}

bool ChoosePivot(const double* keys, int32_t* entries, int32_t lo, int32_t hi, double* pivot) {
  return PivotOf(ThroughIndex{keys}, entries, lo, hi, pivot);
}

void PartitionRuns(const double* keys, int32_t* entries, int32_t lo, int32_t hi) {
  PartitionRunsOf(ThroughIndex{keys}, entries, lo, hi);
}

void SortDoublePointersInPlace(const double* keys, int32_t* index, int32_t n) {
  SortEntries(ThroughIndex{keys}, index, n);
}

void SortKeyedIndices(std::span<KeyedIndex> entries) {
  SortEntries(CarriedKey{}, entries.data(), static_cast<int32_t>(entries.size()));
}

KeyedIndexArray::KeyedIndexArray(int32_t count) {
  if (count < 0) return;
  const int64_t bytes = int64_t{count} * static_cast<int64_t>(sizeof(KeyedIndex));
  if (!TryAllocPointer(bytes, &block_)) return;
  entries_ = {reinterpret_cast<KeyedIndex*>(block_.get()), static_cast<size_t>(count)};
  ok_ = true;
}

void SortDoublePointers(const double* keys, int32_t* index, int32_t n) {
  if (n <= 1) return;
  KeyedIndexArray pairs(n);
  if (!pairs.ok()) {
    SortDoublePointersInPlace(keys, index, n);
    return;
  }
  std::span<KeyedIndex> entries = pairs.entries();
  for (int32_t i = 0; i < n; ++i) entries[static_cast<size_t>(i)] = {keys[index[i]], index[i]};
  SortKeyedIndices(entries);
  for (int32_t i = 0; i < n; ++i) index[i] = entries[static_cast<size_t>(i)].index;
}

}  // namespace korvel
