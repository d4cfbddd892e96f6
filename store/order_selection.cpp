/*
 * Computes medians, quartiles and quantiles by placing only the sorted positions they need in a
 * scratch copy of the values. The group functions check and lock the blocks, walk the groups in
 * order and hand each one to GroupStatistics. That runs the statistic's arithmetic twice: first to
 * record which positions it reads, then, after SelectSortedPositions has fetched them, to combine
 * their values. Selection falls back to a full indirect sort when NaNs or mixed zeros would make
 * its answer differ. One OrderSelection serves successive groups, so its scratch buffer is shared
 * state and not for concurrent use.
 */
#include "store/order_selection.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <optional>
#include <utility>

#include "foundation/error_state.h"
#include "numeric/indirect_sort.h"
#include "numeric/integer_kernels.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/order_statistic_positions.h"

namespace korvel {

namespace {

// Each statistic reads at most two positions.
constexpr size_t kMaxRequests = 8;
constexpr size_t kMaxPositions = 2 * kMaxRequests;

// Only the sign bit is set, which is -0.0. Comparing with == could not tell it from 0.0.
constexpr uint64_t kNegativeZeroBits = uint64_t{1} << 63;

// What decides whether selection gives the sort's values.
struct CopyFlags {
  bool missing = false;
  bool negativeZero = false;
  bool positiveZero = false;
};

// Copies and classifies in one pass, without branching on the values. The flags describe the whole
// input, not just the positions asked for.
CopyFlags CopyValues(std::span<const double> values, double* copy) {
  bool missing = false;
  bool negativeZero = false;
  bool positiveZero = false;
  for (size_t i = 0; i < values.size(); ++i) {
    const double x = values[i];
    copy[i] = x;
    const auto bits = std::bit_cast<uint64_t>(x);
    missing |= x != x;
    negativeZero |= bits == kNegativeZeroBits;
    positiveZero |= bits == 0;
  }
  return {missing, negativeZero, positiveZero};
}

// v[lo, hi) holds exactly the values of sorted positions [lo, hi); the positions asked for
// (ascending, in the range) are put in place. A position at an end of the range is its
// minimum or maximum, found once the positions inside are placed; of those, the middle
// one is placed first, which splits the rest between the two sides.
void SelectPositions(double* v, int32_t lo, int32_t hi, std::span<const int32_t> positions) {
  // The left part is handled by recursion and the right part by the loop. Positions are absolute
  // indices into v, so they need no shifting when the range narrows.
  while (!positions.empty()) {
    const bool first = positions.front() == lo;
    // A lone position in a one-element range is both minimum and maximum. It counts as first only;
    // counting it twice would make inside 1 - 1 - 1, which wraps around as a size_t.
    const bool last = positions.back() == hi - 1 && (positions.size() > 1 || !first);
    const size_t inside = positions.size() - (first ? 1 : 0) - (last ? 1 : 0);
    if (inside == 0) {
      if (first) std::swap(v[lo], *std::min_element(v + lo, v + hi));
      // When the minimum was placed too, the search starts after it so that it stays put. Two
      // distinct positions were asked for in that case, so the remaining range is not empty.
      if (last) std::swap(v[hi - 1], *std::max_element(v + (first ? lo + 1 : lo), v + hi));
      return;
    }
    // Skips the minimum, if asked for, and takes the middle of the inside positions. For {0, 3, 5,
    // 9} in [0, 10), inside is 2 and middle is 2, so position 5 is placed; {0, 3} go on in [0, 5)
    // and {9} in [6, 10).
    const size_t middle = (first ? 1 : 0) + inside / 2;
    const int32_t k = positions[middle];
    // Afterwards nothing before k is greater than v[k] and nothing after it is less, so both sides
    // again hold exactly the values of their own sorted positions.
    std::nth_element(v + lo, v + k, v + hi);
    SelectPositions(v, lo, k, positions.first(middle));
    lo = k + 1;
    positions = positions.subspan(middle + 1);
  }
}

// The values at the positions as the indirect sort from case order places them.
bool SortedPositions(std::span<const double> values, std::span<const int32_t> positions,
                     std::span<double> out) {
  PlainBlock block;
  const auto n = static_cast<int32_t>(values.size());
  // The product fits an int32_t because the caller has been through Reserve, which limits the
  // count to INT32_MAX / 8. A new caller has to keep that bound.
  if (!AllocPointer(n * static_cast<int32_t>(sizeof(int32_t)), &block)) return false;
  auto* order = reinterpret_cast<int32_t*>(block.get());
  // Starting from case order matters: the order in which equal keys come out depends on the
  // permutation the sort is given.
  FillIdentityPermutation(order, n);
  SortDoublePointers(values.data(), order, n);
  for (size_t i = 0; i < positions.size(); ++i) {
    out[i] = values[static_cast<size_t>(order[positions[i]])];
  }
  return true;
}

// The positions a statistic reads, relative to the group, in the order it reads them.
struct PositionList {
  std::array<int32_t, kMaxPositions> positions{};
  size_t count = 0;
};

// Shared by the recording pass and the reading pass, so both ask for the same positions. The at
// callable receives absolute positions in [from, to).
template <typename At>
double StatisticOf(const OrderStatisticRequest& request, int32_t from, int32_t to, At at) {
  switch (request.kind) {
    case OrderStatisticKind::Median:
      return MedianOrderStatistic(from, to - from, at);
    case OrderStatisticKind::LowerQuartile:
      return QuartileOrderStatistic(from, to, false, at);
    case OrderStatisticKind::UpperQuartile:
      return QuartileOrderStatistic(from, to, true, at);
    case OrderStatisticKind::Quantile:
      return QuantileOrderStatistic(from, to, request.p, at);
  }
  return MissingValue;
}

}  // namespace

// Grows the buffer to exactly count doubles and never shrinks it. Old contents are not carried
// over, so the caller has to fill the buffer again.
bool OrderSelection::Reserve(size_t count) {
  if (count <= capacity_) return true;
  // The allocator takes its byte count as an int32_t. Dividing the limit avoids overflowing count
  // * sizeof(double) before the test.
  if (count > static_cast<size_t>(INT32_MAX) / sizeof(double)) {
    PostError(kOutOfMemory);
    return false;
  }
  PlainBlock grown;
  if (!AllocPointer(static_cast<int32_t>(count * sizeof(double)), &grown)) return false;
  // The members change only after the allocation succeeded, so a failure leaves the old buffer and
  // its capacity matching.
  copy_ = std::move(grown);
  capacity_ = count;
  return true;
}

bool OrderSelection::SelectSortedPositions(std::span<const double> values,
                                           std::span<const int32_t> positions,
                                           std::span<double> out) {
  if (out.size() < positions.size()) return RefuseBadArgument();
  for (size_t i = 0; i < positions.size(); ++i) {
    // The negative test has to come before the cast to size_t. Positions must ascend strictly, so
    // a duplicate is refused as well.
    if (positions[i] < 0 || static_cast<size_t>(positions[i]) >= values.size() ||
        (i > 0 && positions[i] <= positions[i - 1])) {
      return RefuseBadArgument();
    }
  }
  // Nothing to read, as for an empty group, so no buffer is requested.
  if (positions.empty()) return true;
  if (!Reserve(values.size())) return false;
  auto* copy = reinterpret_cast<double*>(copy_.get());
  const CopyFlags flags = CopyValues(values, copy);
  // nth_element needs an order without NaNs.
  if (flags.missing) return SortedPositions(values, positions, out);
  SelectPositions(copy, 0, static_cast<int32_t>(values.size()), positions);
  // The choice between the two zeros matters only if a selected value is zero. A group holding
  // both zeros elsewhere keeps the cheaper selection.
  bool zero = false;
  for (size_t i = 0; i < positions.size(); ++i) {
    out[i] = copy[positions[i]];
    zero |= out[i] == 0;
  }
  // Which zero a position holds follows from the sort's order of equal keys.
  if (zero && flags.negativeZero && flags.positiveZero) {
    return SortedPositions(values, positions, out);
  }
  return true;
}

bool OrderSelection::GroupStatistics(std::span<const double> group, int32_t from,
                                     std::span<const OrderStatisticRequest> requests,
                                     std::span<double> out) {
  if (out.size() < requests.size()) return RefuseBadArgument();
  // Added in 64 bits so that the sum cannot wrap before it is compared with INT32_MAX.
  const int64_t end = int64_t{from} + static_cast<int64_t>(group.size());
  if (from < 0 || end > INT32_MAX) return RefuseBadArgument();
  const auto to = static_cast<int32_t>(end);
  // Works in batches of at most kMaxRequests, which keeps the fixed arrays large enough for
  // however many requests come in. Each batch selects from a fresh copy of the group.
  for (size_t first = 0; first < requests.size(); first += kMaxRequests) {
    const std::span<const OrderStatisticRequest> some =
        requests.subspan(first, std::min(kMaxRequests, requests.size() - first));
    // The positions the statistics read, then their values.
    PositionList wanted;
    for (const OrderStatisticRequest& request : some) {
      StatisticOf(request, from, to, [&wanted, from](int32_t position) {
        // The arithmetic speaks in positions of the whole value array, while selection indexes the
        // group alone, hence the subtraction. The 0.0 is a dummy whose result is thrown away.
        wanted.positions[wanted.count++] = position - from;
        return 0.0;
      });
    }
    const auto begin = wanted.positions.begin();
    // Selection wants strictly ascending positions, but the statistics ask in their own order and
    // may overlap. Four values have their median read 2 then 1; with a single value every
    // statistic reads 0, leaving one position.
    std::sort(begin, begin + static_cast<std::ptrdiff_t>(wanted.count));
    const auto unique = static_cast<size_t>(
        std::unique(begin, begin + static_cast<std::ptrdiff_t>(wanted.count)) - begin);
    std::array<double, kMaxPositions> selected{};
    if (!SelectSortedPositions(group, std::span(wanted.positions).first(unique), selected)) {
      return false;
    }
    const auto at = [&](int32_t position) {
      // The search finds an exact match because this pass asks only for positions recorded above.
      // An empty group asks for none and comes out missing.
      const auto found = std::lower_bound(begin, begin + static_cast<std::ptrdiff_t>(unique),
                                          position - from);
      return selected[static_cast<size_t>(found - begin)];
    };
    for (size_t i = 0; i < some.size(); ++i) out[first + i] = StatisticOf(some[i], from, to, at);
  }
  return true;
}

namespace {

// Treats the values as one group starting at position 0. The scratch buffer lasts for this call
// only.
bool OneStatistic(std::span<const double> values, const OrderStatisticRequest& request,
                  double* out) {
  OrderSelection selection;
  return selection.GroupStatistics(values, 0, std::span(&request, 1), std::span(out, 1));
}

}  // namespace

// For {4, 1, 3, 2} the sorted positions 2 and 1 hold 3 and 2, giving 2.5. The 0.5 in the request
// is not read for a median.
bool MedianBySelection(std::span<const double> values, double* out) {
  return OneStatistic(values, {OrderStatisticKind::Median, 0.5}, out);
}

bool QuartileBySelection(std::span<const double> values, bool upper, double* out) {
  return OneStatistic(
      values,
      {upper ? OrderStatisticKind::UpperQuartile : OrderStatisticKind::LowerQuartile, 0.5}, out);
}

bool QuantileBySelection(std::span<const double> values, double p, double* out) {
  return OneStatistic(values, {OrderStatisticKind::Quantile, p}, out);
}

bool GroupOrderStatisticsBySelection(int32_t groupCount, BlockId sizes, BlockId values,
                                     std::span<const OrderStatisticRequest> requests,
                                     std::span<const BlockId> results) {
  // The count is limited here because the lock, span and statistic arrays below have kMaxRequests
  // entries.
  if (requests.size() != results.size() || requests.size() > kMaxRequests || groupCount < 0) {
    return RefuseBadArgument();
  }
  LockedBlock valueLock(values, LockedBlock::Access::Read);
  LockedBlock sizeLock(sizes, LockedBlock::Access::Read);
  if (!valueLock.ok() || !sizeLock.ok()) return false;
  // Optional entries let the array start empty and take one lock per result block.
  std::array<std::optional<LockedBlock>, kMaxRequests> resultLocks;
  std::array<std::span<double>, kMaxRequests> written;
  for (size_t i = 0; i < results.size(); ++i) {
    resultLocks[i].emplace(results[i], LockedBlock::Access::Write);
    if (!resultLocks[i]->ok()) return false;
    written[i] = ElementsOf<double>(resultLocks[i]->bytes());
    // Every result block is checked for room before any group is computed, so a short one is
    // refused with nothing written.
    if (static_cast<size_t>(groupCount) > written[i].size()) return RefuseBadArgument();
  }
  const std::span<const double> all = ElementsOf<const double>(valueLock.bytes());
  const std::span<const int32_t> groupSizes = ElementsOf<const int32_t>(sizeLock.bytes());
  OrderSelection selection;
  std::array<double, kMaxRequests> statistics{};
  int64_t from = 0;
  for (size_t g = 0; g < static_cast<size_t>(groupCount); ++g) {
    // A group whose size cannot be read is skipped.
    if (g >= groupSizes.size()) continue;
    const int64_t to = from + groupSizes[g];
    // Testing the size and end first keeps the subspan below within the values. Results of earlier
    // groups have already been written when a later group fails here.
    if (groupSizes[g] < 0 || to > static_cast<int64_t>(all.size())) return RefuseBadArgument();
    const std::span<const double> group =
        all.subspan(static_cast<size_t>(from), static_cast<size_t>(groupSizes[g]));
    if (!selection.GroupStatistics(group, static_cast<int32_t>(from), requests, statistics)) {
      return false;
    }
    for (size_t i = 0; i < requests.size(); ++i) written[i][g] = statistics[i];
    from = to;
  }
  return true;
}

bool GroupQuartilesBySelection(int32_t groupCount, BlockId sizes, BlockId values,
                               BlockId results, bool upper) {
  const OrderStatisticRequest request{
      upper ? OrderStatisticKind::UpperQuartile : OrderStatisticKind::LowerQuartile, 0.5};
  return GroupOrderStatisticsBySelection(groupCount, sizes, values, std::span(&request, 1),
                                         std::span(&results, 1));
}

bool GroupQuantilesBySelection(int32_t groupCount, BlockId sizes, BlockId values,
                               BlockId results, const double* p) {
  // The pointer is read without a check, so it must not be null.
  const OrderStatisticRequest request{OrderStatisticKind::Quantile, *p};
  return GroupOrderStatisticsBySelection(groupCount, sizes, values, std::span(&request, 1),
                                         std::span(&results, 1));
}

bool GroupMediansBySelection(int32_t groupCount, BlockId sizes, BlockId values, BlockId results) {
  const OrderStatisticRequest request{OrderStatisticKind::Median, 0.5};
  return GroupOrderStatisticsBySelection(groupCount, sizes, values, std::span(&request, 1),
                                         std::span(&results, 1));
}

}  // namespace korvel
