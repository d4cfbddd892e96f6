#pragma once
// Order statistics of the included values of a vector (mask byte 0) by selection over a
// copy of them (store/order_selection.h), not by a sort: the results equal those of the
// sorted order (the median as SortedMedian gives it, quantiles by QuantileInRange's rule).
// An included non-finite value has no place in an order, so it makes every result missing;
// with no included value they are missing too.

#include <cstdint>
#include <span>

#include "store/block_store.h"

namespace korvel {

// values and mask hold n elements (712 otherwise).
bool IncludedMedian(BlockId values, BlockId mask, int32_t n, double* out);
// One quantile per fraction p: the value at 1-based position m p + 0.5 of the m included
// values in ascending order, interpolated between neighbours and held to the first and last.
bool IncludedQuantiles(BlockId values, BlockId mask, int32_t n, std::span<const double> p,
                       std::span<double> out);
// A new block of the m included values in case order; m must be the included count.
bool NewBlockOfIncludedValues(BlockId values, BlockId mask, int32_t n, int32_t m, BlockId* out);

// The cases a statistic takes without a mask: the finite values of all cases, or, with a
// condition, the cases whose flag byte is non-zero (their values whatever they are).
struct CaseChoice {
  std::span<const double> values;
  const uint8_t* flags = nullptr;  // as many bytes as values; none for the finite values
};

// IncludedMedian and IncludedQuantiles over the chosen cases: the copy that the selection
// works in is made in the pass that picks the cases, and selected in place.
bool MedianOfChosen(const CaseChoice& cases, double* out);
bool QuantilesOfChosen(const CaseChoice& cases, std::span<const double> p, std::span<double> out);

}  // namespace korvel
