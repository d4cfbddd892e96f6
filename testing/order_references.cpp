/*
 * Sorts case indexes by the numbers or texts they point at and reads ranks, medians, quartiles and
 * quantiles off the sorted indexes, while the keys themselves stay where they are. Numbers go
 * through a quicksort that leaves short parts unsorted, then one insertion pass over the whole
 * index; texts go through a similar pair built on comparisons. The case sorts first drop the
 * excluded cases, then sort, reverse for a descending order, put ties in case order and append the
 * excluded cases, and that sequence matters. Ranking numbers the positions of such a sorted list
 * from 0.
 */
#include "testing/order_references.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>

#include "foundation/clamps.h"
#include "numeric/special_values.h"
#include "store/natural_text_order.h"

namespace korvel::reference {

namespace {

// Parts of at most 14 entries are left to the final insertion pass. SortDoublePointers looks for
// the minimum within this same length, so the two uses must agree.
constexpr int32_t kInsertionRunLength = 14;
// One less than the gaps of the deepest sampling, 2^5 - 1 = 31, so it has to grow with
// kMaxSampleDepth.
constexpr int32_t kMaxPivotSamples = 31;


constexpr int32_t kMaxSampleDepth = 5;
// Runs shorter than this choose their pivot near the middle without sampling.
constexpr int32_t kSamplingThreshold = 110;

// The positions from lo up to but not including hi.
struct Run {
  int32_t lo = 0;
  int32_t hi = 0;
};

// Pushing the larger part and going on with the smaller keeps at most log2(n) runs
// pending, fewer than 31 for any 32-bit count.
constexpr size_t kPendingRuns = 31;

// Depth d gives 2^d - 1 samples: a run of 150 entries uses 3, one of 500 uses 7, one of 2000 uses
// 15, and from 4000 on it is 31.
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

// key(i) < pivot stops i at a key >= pivot; key(j) >= pivot stops j at a key < pivot.
// Both stops exist inside the run because the pivot is a key of the run that is strictly
// greater than another one, so the cursors never leave it and both parts are non-empty.
int32_t PartitionAround(const double* keys, int32_t* entries, Run run, double pivot) {
  // Keys 3, 1, 2 with pivot 2: i stops at the 3 and j at the 1, the swap gives 1, 3, 2, then i
  // stops at position 1 and j at 0, so the split is 1. Keys below the pivot end up left of the
  // split, the others from it on.
  int32_t i = run.lo;
  int32_t j = run.hi;
  for (;;) {
    while (keys[entries[i]] < pivot) ++i;
    do {
      --j;
    } while (keys[entries[j]] >= pivot);
    if (i > j) return i;
    std::swap(entries[i], entries[j]);
    ++i;
  }
}


// Splits count into 2^depth nearly equal gaps that add up to count, halving the lengths in place.
// With 110 and depth 2 they go from 110 to 55, 55 and then to 27, 28, 27, 28. A bad depth or too
// short a span leaves the cursor untouched.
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
  if (count <= 0) return;
  int32_t smallest = 0;
  for (int32_t k = 1; k < count; ++k) {
    if (keys[entries[k]] < keys[entries[smallest]]) smallest = k;
  }
  std::swap(entries[0], entries[smallest]);
}

void InsertionSortByKey(const double* keys, int32_t* entries, int32_t count) {
  for (int32_t j = 1; j < count; ++j) {
    int32_t entry = entries[j];
    double key = keys[entry];
    // An entry not below its predecessor stays put, which covers equal keys and a NaN on either
    // side. Past this test at least one shift is due, hence the do loop.
    if (!(key < keys[entries[j - 1]])) continue;
    int32_t k = j;
    // With entry 0 a minimum the test k > 0 never decides; it keeps NaN keys in bounds.
    do {
      entries[k] = entries[k - 1];
      --k;
    } while (k > 0 && keys[entries[k - 1]] > key);
    entries[k] = entry;
  }
}

// Searches from the middle down to lo, then up towards hi, so a run already in order splits near
// its middle. False means that no key compares unequal to the middle one, and the run offers
// nothing to split by.
bool ChoosePivotNearMiddle(const double* keys, const int32_t* entries, int32_t lo, int32_t hi,
                           double* pivot) {
  if (hi <= lo) return false;
  int32_t middle = lo + (hi - lo) / 2;
  double m = keys[entries[middle]];
  for (int32_t k = middle - 1; k >= lo; --k) {
    if (Decides(keys[entries[k]], m, pivot)) return true;
  }
  for (int32_t k = middle + 1; k < hi; ++k) {
    if (Decides(keys[entries[k]], m, pivot)) return true;
  }
  return false;
}

bool ChoosePivot(const double* keys, int32_t* entries, int32_t lo, int32_t hi, double* pivot) {
  int32_t r = hi - lo;
  if (r < kSamplingThreshold) return ChoosePivotNearMiddle(keys, entries, lo, hi, pivot);
  int32_t depth = SampleDepth(r);
  std::array<int32_t, kMaxPivotSamples + 1> gaps{};
  HalvingSampleGaps(r, depth, gaps);
  int32_t count = (int32_t{1} << depth) - 1;
  std::array<int32_t, kMaxPivotSamples> slots{};
  std::array<int32_t, kMaxPivotSamples> samples{};
  int32_t offset = lo;
  for (int32_t s = 0; s < count; ++s) {
    // With lo 0 and 110 entries the slots are 27, 55 and 82; the last gap would lead to hi and is
    // not used. The sampling threshold keeps the gaps above zero, so no two slots coincide.
    offset += gaps[static_cast<size_t>(s)];
    slots[static_cast<size_t>(s)] = offset;
    samples[static_cast<size_t>(s)] = entries[offset];
  }
  MoveMinimumToFront(keys, samples.data(), count);
  InsertionSortByKey(keys, samples.data(), count);
  for (int32_t s = 0; s < count; ++s) {
    // The sorted samples go back into the slots they came from, so the entries stay a permutation.
    entries[slots[static_cast<size_t>(s)]] = samples[static_cast<size_t>(s)];
  }
  // Equal samples do not prove the whole run equal, so the full run is searched before giving up.
  if (ChoosePivotNearMiddle(keys, samples.data(), 0, count, pivot)) return true;
  return ChoosePivotNearMiddle(keys, entries, lo, hi, pivot);
}

void PartitionRuns(const double* keys, int32_t* entries, int32_t lo, int32_t hi) {
  if (hi - lo < kInsertionRunLength) return;
  std::array<Run, kPendingRuns> pending{};
  size_t pendingCount = 0;
  Run run{lo, hi};
  for (;;) {
    double pivot = 0.0;
    // A run without a pivot needs no further splitting, and control falls through to the next
    // pending run.
    if (ChoosePivot(keys, entries, run.lo, run.hi, &pivot)) {
      int32_t split = PartitionAround(keys, entries, run, pivot);
      Run left{run.lo, split};
      Run right{split, run.hi};
      bool leftOpen = left.hi - left.lo > kInsertionRunLength;
      bool rightOpen = right.hi - right.lo > kInsertionRunLength;
      if (leftOpen && rightOpen) {
        bool leftLarger = left.hi - left.lo > right.hi - right.lo;
                pending[pendingCount++] = leftLarger ? left : right;
        run = leftLarger ? right : left;
        continue;
      }
      // With one open part nothing is pushed; the other is short enough for the insertion pass.
      if (leftOpen || rightOpen) {
        run = leftOpen ? left : right;
        continue;
      }
    }
    if (pendingCount == 0) return;
    run = pending[--pendingCount];
  }
}

}  // namespace

void SortDoublePointers(const double* keys, int32_t* index, int32_t n) {
  if (n <= 1) return;
  PartitionRuns(keys, index, 0, n);
  // Without NaN keys the minimum is within these entries, because the leftmost part is either at
  // most 14 long or made of equal keys.
  MoveMinimumToFront(keys, index, std::min(n, kInsertionRunLength));
  // The parts are already in order among themselves, so an entry moves only within its own part.
  InsertionSortByKey(keys, index, n);
}


namespace {

std::vector<int32_t> IncludedCases(const std::vector<uint8_t>& mask) {
  std::vector<int32_t> included;
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] == 0) included.push_back(static_cast<int32_t>(i));
  }
  return included;
}

// Each run of consecutive tied entries into ascending case order.
template <typename Tied>
void OrderTiedRuns(std::vector<int32_t>* order, Tied tied) {
  size_t first = 0;
  while (first < order->size()) {
    // Comparing with the first entry of the run is enough, since the order is sorted and tied
    // entries are neighbours.
    size_t end = first + 1;
    while (end < order->size() && tied((*order)[first], (*order)[end])) ++end;
    std::sort(order->begin() + static_cast<std::ptrdiff_t>(first),
              order->begin() + static_cast<std::ptrdiff_t>(end));
    first = end;
  }
}

void AppendExcluded(const std::vector<uint8_t>& mask, std::vector<int32_t>* order) {
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] != 0) order->push_back(static_cast<int32_t>(i));
  }
}

// Excluded cases get MissingValue, included ones a rank counted from 0. The rank vector must be at
// least as long as the mask.
template <typename Tied>
void AssignRanks(const std::vector<int32_t>& sorted, const std::vector<uint8_t>& mask,
                 bool averageTies, Tied tied, std::vector<double>* ranks) {
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] != 0) (*ranks)[i] = MissingValue;
  }
  size_t first = 0;
  while (first < sorted.size()) {
    size_t last = first;
    if (averageTies) {
      while (last + 1 < sorted.size() && tied(sorted[first], sorted[last + 1])) ++last;
    }
    // Tied entries share the mean of their positions: sorted keys 3, 3, 8 get 0.5, 0.5 and 2.
    // Without averaging, last equals first and the rank is the position itself.
    const double rank = static_cast<double>(first + last) / 2;
    for (size_t k = first; k <= last; ++k) (*ranks)[static_cast<size_t>(sorted[k])] = rank;
    first = last + 1;
  }
}

std::span<const uint8_t> BytesOf(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

constexpr int32_t kShortestPartitionedRange = 10;

struct TextOrder {
  const std::vector<std::string>& items;
  bool Less(int32_t a, int32_t b) const {
    return NaturalTextLess(BytesOf(items[static_cast<size_t>(a)]),
                           BytesOf(items[static_cast<size_t>(b)]));
  }
  bool Tied(int32_t a, int32_t b) const {
    return TextItemsTied(BytesOf(items[static_cast<size_t>(a)]),
                         BytesOf(items[static_cast<size_t>(b)]));
  }
};

// Recursing into the smaller part and looping on the larger keeps the recursion within log2(n)
// levels. Ranges under 10 entries are left to the insertion sort in SortTextIndices.
void PartitionTextRange(const TextOrder& order, std::vector<int32_t>& e, int32_t lo, int32_t hi) {
  while (hi - lo >= kShortestPartitionedRange) {
    const int32_t middle = lo + (hi - lo) / 2;
    const int32_t p = e[static_cast<size_t>(middle)];
    const int32_t* q = nullptr;
    for (int32_t k = middle - 1; k >= lo && q == nullptr; --k) {
      if (!order.Tied(e[static_cast<size_t>(k)], p)) q = &e[static_cast<size_t>(k)];
    }
    for (int32_t k = middle + 1; k < hi && q == nullptr; ++k) {
      if (!order.Tied(e[static_cast<size_t>(k)], p)) q = &e[static_cast<size_t>(k)];
    }
    // The whole range is tied with its middle item, so there is nothing to order.
    if (q == nullptr) return;
    // Taking the larger of two untied items means that at least one entry sorts below the pivot.
    // The case index is copied, because the swaps below can change what q points at.
    const int32_t pivot = order.Less(p, *q) ? *q : p;
    int32_t i = lo;
    int32_t j = hi;
    for (;;) {
      while (i < hi && order.Less(e[static_cast<size_t>(i)], pivot)) ++i;
      do {
        --j;
      } while (j >= lo && !order.Less(e[static_cast<size_t>(j)], pivot));
      if (i >= j) break;
      std::swap(e[static_cast<size_t>(i)], e[static_cast<size_t>(j)]);
      ++i;
    }
    const int32_t split = i;
    // An empty part would leave the range as long as before, and the loop would not end.
    if (split <= lo || split >= hi) return;
    if (split - lo < hi - split) {
      PartitionTextRange(order, e, lo, split);
      lo = split;
    } else {
      PartitionTextRange(order, e, split, hi);
      hi = split;
    }
  }
}

// A position this close to a whole one is read there, so rounding errors do not blend two values.
constexpr double kInterpolationTolerance = 1e-10;

// The statistics of positions of a sorted permutation.
struct SortedValues {
  const std::vector<double>& values;
  const std::vector<int32_t>& order;

  double At(int32_t position) const {
    return values[static_cast<size_t>(order[static_cast<size_t>(position)])];
  }
  // The offset counts from the group's first position. Positions before the group read its first
  // value, positions past its end the last, and an empty group gives MissingValue.
  double Interpolated(int32_t from, int32_t to, double offset) const {
    if (to <= from) return MissingValue;
    const double x = from + offset;
    const int32_t k = SaturatingToInt32(x);
    if (k >= to - 1) return At(to - 1);
    if (k < from) return At(from);
    const double f = x - k;
    if (f < kInterpolationTolerance) return At(k);
    if (1 - f < kInterpolationTolerance) return At(k + 1);
    return At(k) * (1 - f) + At(k + 1) * f;
  }
  // Value i of n, counted from 0, stands for the fraction (i + 0.5) / n. With four values p = 0.5
  // gives offset 1.5, midway between the second and the third; p = 0 gives -0.5, which reads the
  // first.
  double Quantile(int32_t from, int32_t to, double p) const {
    return Interpolated(from, to, (to - from) * p - 0.5);
  }
  // The integer division gives a whole offset, so a sorted value is read without blending: seven
  // values use offsets 1 and 5, eight use 1 and 6.
  double Quartile(int32_t from, int32_t to, bool upper) const {
    const int32_t m = to - from;
    const int32_t d = m % 2 != 0 ? (m - 1) / 4 : (m - 2) / 4;
    return Interpolated(from, to, upper ? (m - 1) - d : d);
  }
  double Median(int32_t from, int32_t to) const {
    const int32_t count = to - from;
    if (count < 1) return MissingValue;
    if (count % 2 != 0) return At(from + (count - 1) / 2);
    return (At(from + count / 2) + At(from + count / 2 - 1)) * 0.5;
  }
};

}  // namespace

std::vector<int32_t> SortCases(const std::vector<double>& keys, const std::vector<uint8_t>& mask,
                               bool ascending, bool tiesInCaseOrder, bool appendExcluded) {
  std::vector<int32_t> order = IncludedCases(mask);
  SortDoublePointers(keys.data(), order.data(), static_cast<int32_t>(order.size()));
  // Reversing also turns tied entries round, so ties are ordered after it: keys 5, 7, 5 sorted
  // descending with ties in case order give cases 1, 0, 2.
  if (!ascending) std::reverse(order.begin(), order.end());
  if (tiesInCaseOrder) {
    OrderTiedRuns(&order, [&keys](int32_t a, int32_t b) {
      return keys[static_cast<size_t>(a)] == keys[static_cast<size_t>(b)];
    });
  }
  if (appendExcluded) AppendExcluded(mask, &order);
  return order;
}

void RankCases(const std::vector<double>& keys, const std::vector<uint8_t>& mask, bool averageTies,
               bool ascending, std::vector<double>* ranks) {
  if (IncludedCases(mask).empty()) return;
  // Averaged ties get one rank whatever their order, so case order is asked for only when ties are
  // ranked apart.
  const std::vector<int32_t> sorted = SortCases(keys, mask, ascending, !averageTies, false);
  AssignRanks(sorted, mask, averageTies,
              [&keys](int32_t a, int32_t b) {
                return keys[static_cast<size_t>(a)] == keys[static_cast<size_t>(b)];
              },
              ranks);
}

std::vector<int32_t> SortTextIndices(const std::vector<std::string>& items,
                                     std::vector<int32_t> entries) {
  const TextOrder order{items};
  PartitionTextRange(order, entries, 0, static_cast<int32_t>(entries.size()));
  for (size_t j = 1; j < entries.size(); ++j) {
    const int32_t entry = entries[j];
    size_t k = j;
    // The strict comparison keeps tied items from passing each other in this pass.
    while (k > 0 && order.Less(entry, entries[k - 1])) {
      entries[k] = entries[k - 1];
      --k;
    }
    entries[k] = entry;
  }
  return entries;
}

std::vector<int32_t> SortTextCases(const std::vector<std::string>& items,
                                   const std::vector<uint8_t>& mask, bool ascending,
                                   bool tiesInCaseOrder, bool appendExcluded) {
  std::vector<int32_t> order = SortTextIndices(items, IncludedCases(mask));
  if (!ascending) std::reverse(order.begin(), order.end());
  const TextOrder text{items};
  if (tiesInCaseOrder) {
    OrderTiedRuns(&order, [&text](int32_t a, int32_t b) { return text.Tied(a, b); });
  }
  if (appendExcluded) AppendExcluded(mask, &order);
  return order;
}

std::vector<double> RankTextCases(const std::vector<std::string>& items,
                                  const std::vector<uint8_t>& mask, bool averageTies) {
  // An all-excluded mask is not a special case here: AssignRanks then writes MissingValue for each
  // masked case, where RankCases leaves the vector alone.
  std::vector<double> ranks(items.size(), 0.0);
  const std::vector<int32_t> sorted = SortTextCases(items, mask, true, false, false);
  const TextOrder text{items};
  AssignRanks(sorted, mask, averageTies,
              [&text](int32_t a, int32_t b) { return text.Tied(a, b); }, &ranks);
  return ranks;
}

// The sizes must not add up to more than the number of values. A group of size 0 yields
// MissingValue for all four statistics.
std::vector<GroupOrderStatistics> OrderStatisticsOfGroups(const std::vector<double>& values,
                                                          const std::vector<int32_t>& sizes,
                                                          double p) {
  std::vector<int32_t> order(values.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
  std::vector<GroupOrderStatistics> results;
  // Holds a reference to order, so it sees the sorting done on each group afterwards.
  const SortedValues sorted{values, order};
  int32_t from = 0;
  for (int32_t size : sizes) {
    const int32_t to = from + size;
    // The index pointer moves to the group while the keys stay whole, because the entries are
    // positions among all values. Sizes 3 and 2 sort positions 0 to 2, then 3 to 4.
    SortDoublePointers(values.data(), order.data() + from, size);
    results.push_back({sorted.Median(from, to), sorted.Quartile(from, to, false),
                       sorted.Quartile(from, to, true), sorted.Quantile(from, to, p)});
    from = to;
  }
  return results;
}

}  // namespace korvel::reference
