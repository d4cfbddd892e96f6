#pragma once
// Order statistics of a variable, overall or per group, from a block of values and a block of
// sorted indices into it: the statistic of position i of a range is values[permutation[i]].
// Group g covers positions [from_g, from_g + size[g]), from_0 being 0, so callers bring the
// values into group order and sort within each group first. Beside them: the moments over a
// range, one step of the biweight location, normal scores, and the repair of a degenerate
// value range for a scale.
//
// Every operation but WidenDegenerateRange answers success; positions, ranges and sizes that
// the blocks do not hold fail with 712.

#include <cstdint>

#include "store/block_store.h"

namespace korvel {

bool SortedValueAt(BlockId values, BlockId permutation, int32_t position, double* out);
// The missing value when count < 1.
bool SortedMedian(BlockId values, BlockId permutation, int32_t count, double* out);
// The value at position from + offset of [from, to), interpolated between neighbours.
bool InterpolatedSortedValue(BlockId values, BlockId permutation, int32_t from, int32_t to,
                             const double* offset, double* out);
bool QuantileInRange(BlockId values, BlockId permutation, int32_t from, int32_t to,
                     const double* p, double* out);
bool QuartileInRange(BlockId values, BlockId permutation, int32_t from, int32_t to, bool upper,
                     double* out);
// One result per group, element g of the result block.
bool GroupQuartiles(int32_t groupCount, BlockId sizes, BlockId values, BlockId permutation,
                    BlockId results, bool upper);
bool GroupQuantiles(int32_t groupCount, BlockId sizes, BlockId values, BlockId permutation,
                    BlockId results, const double* p);
// permutation := identity over the cases, then each group's range sorted by key.
bool SortWithinGroups(int32_t caseCount, int32_t groupCount, BlockId sizes, BlockId keys,
                      BlockId permutation);
// Over values [from, to) in place: sum of z^3 / n and sum of z^4 / n - 3, z = (x - mean) / sd.
bool SkewnessInRange(BlockId values, int32_t from, int32_t to, const double* mean,
                     const double* standardDeviation, double* out);
bool KurtosisInRange(BlockId values, int32_t from, int32_t to, const double* mean,
                     const double* standardDeviation, double* out);
// One weighted-mean step of the biweight location over values [from, to); fails unless the
// range holds two values and the guard block id is not negative (posting nothing then).
bool BiweightLocationStep(BlockId values, BlockId guard, int32_t from, int32_t to,
                          const double* scaleFactor, const double* centre, double* out);
// The score of the included case of 0-based rank r (ties in case order) among m is the
// normal quantile of (r + 2/3) / (m + 1/3); excluded cases get the missing value.
bool NormalScoresInBlocks(BlockId keys, BlockId mask, BlockId results, int32_t n);
// Makes (low, high) a usable scale range: non-finite bounds give (0, 1), reversed bounds
// (0, 1), and bounds equal within 2^-20 are widened away from their value.
void WidenDegenerateRange(double* low, double* high);

}  // namespace korvel
