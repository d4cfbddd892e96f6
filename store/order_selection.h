#pragma once
// Order statistics by selection: medians, quartiles and quantiles read only a few sorted
// positions of a group, so those positions are selected (std::nth_element, and the minimum
// or maximum of the part beyond one already placed) in a working copy of the group's
// values instead of sorting the group. The answers are the values that sorting the group
// with the indirect sort from case order would put at those positions, bit for bit: where
// they depend on that sort's order of equal keys (a zero of either sign) or the group holds
// missing values, the group is sorted instead.
//
// The group forms take the values in group order, without a permutation: group g covers
// values [from_g, from_g + size[g]), from_0 being 0, as for the sorted forms of
// grouped_order_statistics.h, and give what sorting within the groups and reading the
// sorted forms gives.

#include <cstdint>
#include <span>

#include "foundation/handles.h"
#include "store/block_store.h"

namespace korvel {

enum class OrderStatisticKind : uint8_t {
  Median,
  LowerQuartile,
  UpperQuartile,
  Quantile,  // the p-quantile, interpolated
};

struct OrderStatisticRequest {
  OrderStatisticKind kind = OrderStatisticKind::Median;
  double p = 0.5;  // for a quantile
};

// Working memory kept from one group to the next.
class OrderSelection {
 public:
  // out[i] := the value at sorted position positions[i] of the values; positions ascend
  // and lie in [0, values.size()). False (posting out of memory) when no working copy can
  // be had.
  bool SelectSortedPositions(std::span<const double> values, std::span<const int32_t> positions,
                             std::span<double> out);
  // out[i] := statistic requests[i] of a group whose values stand at positions
  // [from, from + group.size()) of all values (a quantile's interpolation depends on where).
  bool GroupStatistics(std::span<const double> group, int32_t from,
                       std::span<const OrderStatisticRequest> requests, std::span<double> out);

 private:
  bool Reserve(size_t count);
  PlainBlock copy_;
  size_t capacity_ = 0;
};

// The statistic of all the values; missing for no values.
bool MedianBySelection(std::span<const double> values, double* out);
bool QuartileBySelection(std::span<const double> values, bool upper, double* out);
bool QuantileBySelection(std::span<const double> values, double p, double* out);

// One result per group and request: element g of results[i] is statistic requests[i] of
// group g. A group whose size cannot be read is skipped without advancing; sizes and
// blocks that do not hold the groups fail with 712.
bool GroupOrderStatisticsBySelection(int32_t groupCount, BlockId sizes, BlockId values,
                                     std::span<const OrderStatisticRequest> requests,
                                     std::span<const BlockId> results);
bool GroupQuartilesBySelection(int32_t groupCount, BlockId sizes, BlockId values,
                               BlockId results, bool upper);
bool GroupQuantilesBySelection(int32_t groupCount, BlockId sizes, BlockId values,
                               BlockId results, const double* p);
bool GroupMediansBySelection(int32_t groupCount, BlockId sizes, BlockId values, BlockId results);

}  // namespace korvel
