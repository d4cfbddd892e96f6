/*
 * Checks the index sort for doubles by properties of its result, by hand-worked inputs to its
 * single steps, and by exact comparison with separate models. The model written out here
 * partitions key addresses, brings a minimum to the front and ends with one insertion pass; a
 * second model comes from the reference header. The sort is not stable, so the order of equal keys
 * depends on the exact sequence of swaps, and equality with a model proves more than key order
 * does. The random generators have fixed seeds, so a failing trial can be repeated.
 */
#include "numeric/indirect_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "testing/order_references.h"

namespace korvel {
namespace {

// A direct transcription of the sort's steps: entries are addresses of keys, pending runs
// go on a plain stack, and of two open parts the right one is always pushed.
namespace transcription {

using Entry = const double*;

// The strict comparison picks the first of several equal minimums. The old entry 0 lands where the
// minimum was, so this swap can reorder ties. Needs a count of at least 1.
void MoveMinimumToFront(Entry* e, int count) {
  int smallest = 0;
  for (int k = 1; k < count; ++k) {
    if (*e[k] < *e[smallest]) smallest = k;
  }
  std::swap(e[0], e[smallest]);
}

// Unguarded: entry 0 holds a minimum.
void InsertionSortByKey(Entry* e, int count) {
  // The minimum at entry 0 stops the inner loop at k = 1 at the latest, so e[k - 1] stays inside
  // the array. The strict > keeps equal keys in order.
  for (int j = 1; j < count; ++j) {
    if (*e[j] < *e[j - 1]) {
      Entry moving = e[j];
      int k = j;
      while (*e[k - 1] > *moving) {
        e[k] = e[k - 1];
        --k;
      }
      e[k] = moving;
    }
  }
}

// Splits length into 2^depth gaps that add up to it, the smaller half first: 110 at depth 2 gives
// 55 and 55, then 27, 28, 27, 28.
void HalvingSampleGaps(int length, int depth, std::vector<int>* parts) {
  if (depth == 0) {
    parts->push_back(length);
    return;
  }
  HalvingSampleGaps(length / 2, depth - 1, parts);
  HalvingSampleGaps(length - length / 2, depth - 1, parts);
}

// Searches from the middle down, then up, for a key unlike the middle key, and takes the larger of
// the two. Without NaNs, one key then lies below the pivot and one at or above it, which stops
// both scans of the first partition pass. False means the run repeats a single value and needs no
// partition.
bool ChoosePivotNearMiddle(Entry* e, int lo, int hi, double* pivot) {
  int middle = lo + (hi - lo) / 2;
  double m = *e[middle];
  for (int k = middle; k >= lo; --k) {
    if (*e[k] != m) {
      *pivot = *e[k] > m ? *e[k] : m;
      return true;
    }
  }
  for (int k = middle + 1; k < hi; ++k) {
    if (*e[k] != m) {
      *pivot = *e[k] > m ? *e[k] : m;
      return true;
    }
  }
  return false;
}

bool ChoosePivot(Entry* e, int lo, int hi, double* pivot) {
  int r = hi - lo;
  if (r < 110) return ChoosePivotNearMiddle(e, lo, hi, pivot);
  int depth = r < 200 ? 2 : r < 1000 ? 3 : r < 4000 ? 4 : 5;
  std::vector<int> parts;
  HalvingSampleGaps(r, depth, &parts);
  std::vector<int> slots;
  int offset = lo;
  // The last gap ends at hi, outside the run, so it gives no slot. With lo = 0 and r = 110 the
  // slots are 27, 55 and 82.
  for (size_t s = 0; s + 1 < parts.size(); ++s) {
    offset += parts[s];
    slots.push_back(offset);
  }
  std::vector<Entry> samples;
  for (int slot : slots) samples.push_back(e[slot]);
  MoveMinimumToFront(samples.data(), static_cast<int>(samples.size()));
  InsertionSortByKey(samples.data(), static_cast<int>(samples.size()));
  // The sorted samples return to their slots, so sampling itself reorders the run. Leaving this
  // out would change how ties end up.
  for (size_t s = 0; s < slots.size(); ++s) e[slots[s]] = samples[s];
  // When the samples are all equal they offer no pivot, but the whole run may still hold a
  // different key, so it is searched next.
  if (ChoosePivotNearMiddle(samples.data(), 0, static_cast<int>(samples.size()), pivot)) {
    return true;
  }
  return ChoosePivotNearMiddle(e, lo, hi, pivot);
}

// Partitions until each remaining run has at most 14 entries or a single repeated key. The inside
// of a run stays unordered; the insertion pass in Sort finishes it.
void PartitionRuns(Entry* e, int n) {
  if (n < 14) return;
  std::vector<std::pair<int, int>> stack = {{0, 0}};  // the bottom mark: an empty run
  int lo = 0;
  int hi = n;
  for (;;) {
    double pivot = 0;
    bool more = false;
    if (ChoosePivot(e, lo, hi, &pivot)) {
      int i = lo;
      int j = hi;
      for (;;) {
        while (*e[i] < pivot) ++i;
        --j;
        while (*e[j] >= pivot) --j;
        if (i > j) break;
        // The swapped entries stop the next scans: the left one is now below the pivot and halts
        // j, the right one is not below it and halts i.
        std::swap(e[i], e[j]);
        ++i;
      }
      int split = i;
      bool leftOpen = split - lo > 14;
      bool rightOpen = hi - split > 14;
      if (leftOpen && rightOpen) {
        // The two parts share no entries, so which of them waits on the stack does not affect the
        // final order.
        stack.push_back({split, hi});
        hi = split;
        more = true;
      } else if (leftOpen) {
        hi = split;
        more = true;
      } else if (rightOpen) {
        lo = split;
        more = true;
      }
    }
    if (more) continue;
    std::pair<int, int> next = stack.back();
    stack.pop_back();
    // Pushed parts have more than 14 entries, so an empty run can only be the bottom mark, and the
    // work is done.
    if (next.first == next.second) return;
    lo = next.first;
    hi = next.second;
  }
}

void Sort(const double* keys, int32_t* index, int n) {
  if (n <= 1) return;
  std::vector<Entry> e;
  for (int i = 0; i < n; ++i) e.push_back(keys + index[i]);
  PartitionRuns(e.data(), n);
  // The leftmost run has at most 14 entries or one repeated key, so a minimum of the whole array
  // is among the first 14 entries. The unguarded insertion pass needs it in front.
  MoveMinimumToFront(e.data(), std::min(n, 14));
  InsertionSortByKey(e.data(), n);
  for (int i = 0; i < n; ++i) index[i] = static_cast<int32_t>(e[static_cast<size_t>(i)] - keys);
}

}  // namespace transcription

std::vector<int32_t> Identity(size_t n) {
  std::vector<int32_t> index(n);
  std::iota(index.begin(), index.end(), 0);
  return index;
}

std::vector<int32_t> Sorted(const std::vector<double>& keys, std::vector<int32_t> index) {
  SortDoublePointers(keys.data(), index.data(), static_cast<int32_t>(index.size()));
  return index;
}

bool InKeyOrder(const std::vector<double>& keys, const std::vector<int32_t>& index) {
  for (size_t i = 1; i < index.size(); ++i) {
    // Fails only on a key smaller than the one before it, so ties pass in either order, and so
    // does a NaN on either side.
    if (keys[static_cast<size_t>(index[i])] < keys[static_cast<size_t>(index[i - 1])]) {
      return false;
    }
  }
  return true;
}

TEST(IndirectSort, SampleGapsSplitByHalving) {
  std::array<int32_t, 32> gaps{};
  HalvingSampleGaps(110, 2, gaps);
  EXPECT_EQ((std::vector<int32_t>(gaps.begin(), gaps.begin() + 4)),
            (std::vector<int32_t>{27, 28, 27, 28}));  // offsets 27, 55, 82
  HalvingSampleGaps(200, 3, gaps);
  EXPECT_EQ((std::vector<int32_t>(gaps.begin(), gaps.begin() + 8)),
            (std::vector<int32_t>(8, 25)));  // offsets 25, 50, ..., 175
  for (int32_t count : {4000, 4001, 12345}) {
    HalvingSampleGaps(count, 5, gaps);
    EXPECT_EQ(std::accumulate(gaps.begin(), gaps.end(), 0), count);
    auto [lo, hi] = std::minmax_element(gaps.begin(), gaps.end());
    EXPECT_LE(*hi - *lo, 1);
  }
}

TEST(IndirectSort, MinimumAndInsertionSteps) {
  const std::vector<double> keys = {5, 3, 3, 1, 1};
  std::vector<int32_t> entries = {0, 1, 2, 3, 4};
  MoveMinimumToFront(keys.data(), entries.data(), 5);
  EXPECT_EQ(entries, (std::vector<int32_t>{3, 1, 2, 0, 4}));  // the first of the two 1s
  InsertionSortByKey(keys.data(), entries.data(), 5);
  EXPECT_EQ(entries, (std::vector<int32_t>{3, 4, 1, 2, 0}));  // equal keys keep their order
  double pivot = 0;
  const std::vector<double> same = {2, 2, 2};
  std::vector<int32_t> three = {0, 1, 2};
  EXPECT_FALSE(ChoosePivotNearMiddle(same.data(), three.data(), 0, 3, &pivot));
  const std::vector<double> lowBelow = {1, 2, 2};
  EXPECT_TRUE(ChoosePivotNearMiddle(lowBelow.data(), three.data(), 0, 3, &pivot));
  EXPECT_EQ(pivot, 2);  // a smaller key below the middle: the middle key
  const std::vector<double> highAbove = {2, 2, 7};
  EXPECT_TRUE(ChoosePivotNearMiddle(highAbove.data(), three.data(), 0, 3, &pivot));
  EXPECT_EQ(pivot, 7);  // only a larger key above: that key
}

TEST(IndirectSort, ShortArrays) {
  std::vector<double> keys = {3.0};
  std::vector<int32_t> index = {0};
  SortDoublePointers(keys.data(), index.data(), 1);
  EXPECT_EQ(index, (std::vector<int32_t>{0}));
  SortDoublePointers(keys.data(), nullptr, 0);

  // 13 entries are left to the insertion pass; 14 are partitioned once first.
  keys.clear();
  // Keys fall from 14 to 1, so a partition has to move entries: the first key belongs on the right
  // and the last on the left.
  for (int i = 0; i < 14; ++i) keys.push_back(14 - i);
  std::vector<int32_t> entries = Identity(13);
  PartitionRuns(keys.data(), entries.data(), 0, 13);
  EXPECT_EQ(entries, Identity(13));
  entries = Identity(14);
  PartitionRuns(keys.data(), entries.data(), 0, 14);
  EXPECT_NE(entries, Identity(14));
  EXPECT_TRUE(InKeyOrder(keys, Sorted(keys, Identity(13))));
  EXPECT_TRUE(InKeyOrder(keys, Sorted(keys, Identity(14))));
}

TEST(IndirectSort, EqualKeysAreNeverPartitioned) {
  std::vector<double> keys(100000, 2.5);
  // No two keys differ, so there is no pivot, and the first entry is already the first minimum.
  // The starting order must come back untouched.
  EXPECT_EQ(Sorted(keys, Identity(keys.size())), Identity(keys.size()));
  // Two values: one partition separates them, and each side stays in the order the
  // partition left.
  std::mt19937 random(7);
  std::vector<double> two(5000);
  for (double& k : two) k = static_cast<double>(random() % 2);
  std::vector<int32_t> expected = Identity(two.size());
  transcription::Sort(two.data(), expected.data(), static_cast<int>(two.size()));
  std::vector<int32_t> actual = Sorted(two, Identity(two.size()));
  EXPECT_TRUE(InKeyOrder(two, actual));
  EXPECT_EQ(actual, expected);
}

TEST(IndirectSort, OrdersAcrossSamplingThresholds) {
  std::mt19937 random(11);
  // The sizes stand on both sides of 110, 200, 1000 and 4000, where the number of samples changes.
  for (int32_t n : {109, 110, 199, 200, 999, 1000, 3999, 4000, 65537}) {
    std::vector<double> ascending(static_cast<size_t>(n));
    std::iota(ascending.begin(), ascending.end(), 0.0);
    std::vector<double> descending(ascending.rbegin(), ascending.rend());
    std::vector<double> shuffled = ascending;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    std::vector<double> organPipe(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) organPipe[static_cast<size_t>(i)] = std::min(i, n - 1 - i);
    for (const auto* keys : {&ascending, &descending, &shuffled, &organPipe}) {
      std::vector<int32_t> index = Sorted(*keys, Identity(keys->size()));
      EXPECT_TRUE(InKeyOrder(*keys, index)) << n;
      std::vector<int32_t> permutation = index;
      // Sorting the indexes themselves exposes a lost or doubled entry, which the key-order check
      // would miss.
      std::sort(permutation.begin(), permutation.end());
      EXPECT_EQ(permutation, Identity(keys->size())) << n;
    }
  }
}

TEST(IndirectSort, IndexesNeedNotBeAPermutation) {
  const std::vector<double> keys = {4.0, -1.0, 9.0, 0.5};
  std::vector<int32_t> index;
  // Index 0 does not occur. Of the others, index 1 has the smallest key, -1.0, and index 2 the
  // largest, 9.0, which fixes both ends of the result.
  for (int i = 0; i < 200; ++i) index.push_back((i * 7) % 3 + 1);  // 1, 2, 3 repeated
  std::vector<int32_t> sorted = Sorted(keys, index);
  EXPECT_TRUE(InKeyOrder(keys, sorted));
  EXPECT_EQ(std::count(sorted.begin(), sorted.end(), 2), std::count(index.begin(), index.end(), 2));
  EXPECT_EQ(sorted.front(), 1);
  EXPECT_EQ(sorted.back(), 2);
}

// The order of equal keys is whatever the steps leave: it must match the transcription
// exactly, whichever part the sort pushes.
TEST(IndirectSort, TieOrderMatchesTheTranscription) {
  std::mt19937 random(2024);
  for (int trial = 0; trial < 400; ++trial) {
    int32_t n = trial < 300 ? static_cast<int32_t>(random() % 300)
                            : static_cast<int32_t>(random() % 9000);
    auto distinct = 1 + random() % (trial % 3 == 0 ? 3 : 40);
    std::vector<double> keys(static_cast<size_t>(n));
    for (double& k : keys) k = static_cast<double>(random() % distinct) * 0.5;
    std::vector<int32_t> index = Identity(keys.size());
    // After the shuffle, starting position and index value no longer agree, so a sort that broke
    // ties by index would show here.
    std::shuffle(index.begin(), index.end(), random);
    std::vector<int32_t> expected = index;
    transcription::Sort(keys.data(), expected.data(), n);
    ASSERT_EQ(Sorted(keys, index), expected) << "trial " << trial << " n " << n;
  }
}

// Callers exclude missing keys; with NaNs the sort still ends inside its arrays.
TEST(IndirectSort, NaNKeysStayInBounds) {
  std::mt19937 random(5);
  for (int32_t n : {20, 150, 5000}) {
    std::vector<double> keys(static_cast<size_t>(n));
    for (double& k : keys) {
      k = random() % 4 == 0 ? std::numeric_limits<double>::quiet_NaN()
                            : static_cast<double>(random() % 100);
    }
    std::vector<int32_t> index = Sorted(keys, Identity(keys.size()));
    std::sort(index.begin(), index.end());
    EXPECT_EQ(index, Identity(keys.size()));
  }
}

// Keys of every kind the sort meets: all tied, all distinct, few values, signed zeros that
// compare equal, and (for callers that left them in) NaNs.
std::vector<double> RandomKeys(std::mt19937* random, size_t n, int kind) {
  std::vector<double> keys(n);
  for (size_t i = 0; i < n; ++i) {
    // One number is drawn per key whatever the kind, even for the constant keys, so the kind does
    // not shift the random sequence for later calls.
    const auto r = static_cast<uint32_t>((*random)());
    switch (kind) {
      case 0: keys[i] = 4.5; break;
      case 1: keys[i] = static_cast<double>(i) * 0.25 - static_cast<double>(r % 7); break;
      case 2: keys[i] = static_cast<double>(r % 5); break;
      case 3: keys[i] = r % 3 == 0 ? -0.0 : r % 3 == 1 ? 0.0 : r % 4 - 2.0; break;
      case 4: keys[i] = static_cast<double>(r % 100000) / 7.0; break;
      default:
        keys[i] = r % 9 == 0 ? std::numeric_limits<double>::quiet_NaN()
                             : static_cast<double>(r % 30);
    }
  }
  return keys;
}

// Bit patterns tell -0.0 from 0.0, which == does not, and let a NaN match itself.
std::vector<uint64_t> BitsOf(const std::vector<double>& keys, const std::vector<int32_t>& index) {
  std::vector<uint64_t> bits;
  for (int32_t i : index) bits.push_back(std::bit_cast<uint64_t>(keys[static_cast<size_t>(i)]));
  return bits;
}

// The pair sort, the in-place sort it falls back to, and the sort with no memory for pairs
// all give the permutation the sort on the indexes gave, ties and signed zeros included.
TEST(IndirectSort, PairsAndTheInPlaceFallbackGiveTheReferenceOrder) {
  std::mt19937 random(1818);
  const size_t sizes[] = {0, 1, 2, 3, 13, 14, 15, 109, 110, 111, 200, 999, 1000, 4001, 20000};
  for (size_t n : sizes) {
    for (int kind = 0; kind < 6; ++kind) {
      const std::vector<double> keys = RandomKeys(&random, n, kind);
      std::vector<int32_t> index = Identity(n);
      std::shuffle(index.begin(), index.end(), random);
      std::vector<int32_t> expected = index;
      reference::SortDoublePointers(keys.data(), expected.data(), static_cast<int32_t>(n));

      EXPECT_EQ(Sorted(keys, index), expected) << n << " kind " << kind;
      std::vector<int32_t> inPlace = index;
      SortDoublePointersInPlace(keys.data(), inPlace.data(), static_cast<int32_t>(n));
      EXPECT_EQ(inPlace, expected) << n << " kind " << kind;
      std::vector<KeyedIndex> pairs;
      // The pairs are built in the shuffled order, so this sort starts from the same arrangement
      // as the others.
      for (int32_t i : index) pairs.push_back({keys[static_cast<size_t>(i)], i});
      SortKeyedIndices(pairs);
      std::vector<int32_t> fromPairs;
      for (const KeyedIndex& pair : pairs) fromPairs.push_back(pair.index);
      EXPECT_EQ(fromPairs, expected) << n << " kind " << kind;
      EXPECT_EQ(BitsOf(keys, fromPairs), BitsOf(keys, expected));

      // One allocation failure is armed just before the sort and cleared after it, so a failure
      // that goes unused cannot reach the next round.
      FailNextAllocations(1);
      EXPECT_EQ(Sorted(keys, index), expected) << n << " kind " << kind;
      ClearAllocationFailures();
      // Running out of memory for pairs must leave no error behind, because the result is still
      // complete.
      EXPECT_EQ(GetErrorState().errorCode, 0);
    }
  }
}

}  // namespace
}  // namespace korvel
