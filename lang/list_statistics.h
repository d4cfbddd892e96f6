#pragma once
// Statistics over lists of variables for the analyses: per-item means and root sums of
// squares, the cross-product matrices between two lists or within one, per-item ranks, and
// the case masks and index lists that choose the cases taking part.
//
// A list is a KindCellList of k items, each a typed vector of n numbers (element type 11)
// or n signed codes (element type 64: -1, 0, 1, a contrast column of a design). The mask is
// a boolean vector of n bytes, 0 for a case that takes part; the weights a number vector of n
// cases; means and scales number vectors of k elements, one per item. Counts are checked
// before anything is computed: a parameter vector without k elements, an item or weight
// vector without n, fails with 712; an item of another element type posts 726.
//
// With the divisor m (the included count) and the items' included means, an entry of a cross
// matrix is the sum over included cases of (x - mean x)(y - mean y), whichever kinds the two
// columns are; the weighted forms weight each case, with the total weight as divisor. Every
// loop over items or entries polls for events, so a large matrix can be cancelled.

#include <cstdint>

#include "numeric/double_kernels.h"
#include "store/cell_space.h"

namespace korvel {

// The included sum of each item / divisor.
bool ReduceEachListVector(CellId list, CellId mask, int32_t divisor, CellId* out);
// The included sum of each item times the weights / divisor.
bool WeightedMeanOfEachListVector(CellId list, double divisor, CellId mask, CellId weights,
                                  CellId* out);
// The square root of each item's included squared deviations from its mean.
bool RootSumSquaresOfEachListVector(CellId list, int32_t divisor, CellId mask, CellId means,
                                    CellId* out);
bool WeightedRootSumSquaresOfEachListVector(CellId list, double divisor, CellId mask,
                                            CellId means, CellId weights, CellId* out);
// Entry (i, j), at i k0 + j, is the cross product of item j of the first list (k0 items) and
// item i of the second (k1 items) times scales0[j] and scales1[i]: correlations with the
// reciprocal root sums of squares as scales, sums of cross products with scales of 1.
bool CrossMatrixOfLists(CellId first, CellId second, int32_t divisor, CellId mask, CellId means0,
                        CellId means1, CellId scales0, CellId scales1, CellId* out);
bool WeightedCrossMatrixOfLists(CellId first, CellId second, double divisor, CellId mask,
                                CellId means0, CellId means1, CellId scales0, CellId scales1,
                                CellId weights, CellId* out);
// The packed lower triangle, entry (i, j) for j <= i at i(i + 1)/2 + j, of the items' cross
// products. An entry that cannot be computed is the missing value and the walk goes on; the
// error it posted stays pending and fails the enclosing computation.
bool PairwiseMatrixOfList(CellId list, int32_t divisor, CellId mask, CellId means, CellId* out);
// The same scaled by scale[i] scale[j], with 1 on the diagonal (0 for an item of scale 0);
// any failure fails the call.
bool CorrelationMatrixOfList(CellId list, int32_t divisor, CellId mask, CellId means,
                             CellId scales, CellId* out);
// Every entry, diagonal included, the weighted cross product times scale[i] scale[j].
bool WeightedPairwiseMatrixOfList(CellId list, double divisor, CellId mask, CellId means,
                                  CellId weights, CellId scales, CellId* out);
// k(k + 1)/2, exactly; false for k above 64000 (or below 0).
bool TriangularCount(int32_t k, int32_t* out);

// A new list of k number vectors: the 0-based ranks of each item over the m included
// cases, ties averaged, excluded cases missing. k, n and m must be the list's, the mask's
// and its included count.
bool ApplyToEachListItem(CellId list, CellId mask, int32_t k, int32_t n, int32_t m, CellId* out);
// a[i] op b[i]; vectors of different counts fail without an error.
bool CombineNumberVectors(BinaryOperationCode code, CellId a, CellId b, CellId* out);
bool NumberVectorFilled(const double* value, int32_t n, CellId* out);
bool LongVectorFilled(int32_t value, int32_t n, CellId* out);
// 0 b times, 1 b times, ..., a - 1 b times; a product past a block's size fails with 710.
bool GroupLabelVector(int32_t a, int32_t b, CellId* out);
// The items' numbers one after another; total must be the sum of the item counts.
bool ConcatenateListVectors(CellId list, int32_t total, CellId* out);

bool IncludedCaseCountOfValue(CellId mask, int32_t* out);
// A long vector of the 0-based included cases in case order; m must be the included count.
bool IncludedCaseIndices(CellId mask, int32_t m, CellId* out);
// Per mask of a list of masks: its included count, its included cases (counts a long
// vector of one count per mask).
bool IncludedCaseCountOfEachItem(CellId list, CellId* out);
bool IncludedCaseIndicesOfEachItem(CellId list, CellId counts, CellId* out);
// The sum of an integer vector's elements (wrapping at 32 bits).
bool SumOfIndexVector(CellId value, int32_t* out);

}  // namespace korvel
