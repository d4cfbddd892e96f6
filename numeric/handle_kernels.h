#pragma once
// Handle forms of the kernels: the analyses keep their working arrays in `MemHandle`s and
// call these, which read the handles' data and run the kernel of the same meaning.
//
// Every form first checks that each handle holds the elements the call names (and that
// indexes read from a handle lie inside the array they index); when one does not, the call
// does nothing and the comparisons answer false. Counts of zero or less need nothing.
// Locking a handle does nothing, so none is locked.

#include <cstdint>

#include "foundation/handles.h"
#include "numeric/packed_matrix.h"

namespace korvel {

// Orders index (n positions) by its keys in non-increasing order, equal keys keeping their
// order.
void SortIndexHandleByLongKeys(MemHandle keys, MemHandle index, int32_t n);
void AddSumOfSquaresOfHandle(int32_t n, MemHandle x, double* acc);
void SquaredDeviationSumOfHandle(double* out, int32_t n, MemHandle x, const double* mean);
void ScaleDoublesInHandle(int32_t n, const double* factor, MemHandle x);
void ZeroBytesInHandle(MemHandle bytes, int32_t count);
void AddToLongsInHandle(MemHandle array, int32_t n, int32_t value);
void ScaleHandleToCoordinates(MemHandle values, MemHandle words, int32_t n, int16_t offset,
                              int16_t span, const double* origin, const double* range);
void MaskedMinMaxLongsInHandles(MemHandle longs, MemHandle mask, int32_t n, int32_t* min,
                                int32_t* max);
void SumDoublesInHandle(double* out, MemHandle x, int32_t n);
void FillWordsInHandle(int16_t value, MemHandle array, int32_t n);
void FillLongsInHandle(int32_t value, MemHandle array, int32_t n);
void FillBytesInHandle(uint8_t value, MemHandle array, int32_t n);
// True when the first n bytes agree (true for n <= 0).
bool HandleBytesEqual(MemHandle a, MemHandle b, int32_t n);
// False at the first pair that does not compare equal, so any NaN makes it false.
bool HandleDoublesEqual(MemHandle a, MemHandle b, int32_t n);
// Zeroes categoryCount counts, then counts the included cases by code; codes outside
// [0, categoryCount) count nowhere.
void CategoryCountsInHandles(MemHandle codes, MemHandle mask, MemHandle counts, int32_t n,
                             int32_t categoryCount);
void MapIndexesThroughTableInHandles(MemHandle index, MemHandle table, MemHandle out, int32_t n);
void CopyLongsBetweenHandles(MemHandle source, MemHandle destination, int32_t n);
void RunningSumLongsInHandle(MemHandle array, int32_t n);
void LongsToDoublesInHandles(MemHandle longs, MemHandle doubles, int32_t n);
void GatherLongsInHandles(MemHandle table, MemHandle out, MemHandle index, int32_t n);
void InvertPermutationInHandles(MemHandle perm, MemHandle out, int32_t n);
void MapLongsThroughTableInHandles(MemHandle array, MemHandle table, int32_t n);
void MapIndexesInPlaceInHandles(MemHandle array, MemHandle table, int32_t n);
void FillIdentityPermutationInHandle(MemHandle array, int32_t n);
void SelectDoublesByMaskInHandles(MemHandle mask, MemHandle out, const double* a, const double* b,
                                  int32_t n);
// The indexes of the included cases in increasing order.
void IncludedCaseIndexLists(MemHandle mask, MemHandle out, int32_t n);
void ReplaceByteInHandle(MemHandle bytes, int32_t n, uint8_t from, uint8_t to);
void SquareDoublesInHandle(MemHandle x, int32_t n);
void SqrtDoublesInHandle(MemHandle x, int32_t n);
void ReciprocalDoublesInHandle(MemHandle x, int32_t n);

// Packed matrices (n the order) and rectangular ones (m rows of p).
void BackSolveManyInHandles(MemHandle L, MatrixOrder n, int32_t count, MemHandle B);
void InvertTriangularInHandle(MemHandle L, MatrixOrder n);
void CholeskyInHandle(MemHandle A, MatrixOrder n);
void CountNonZeroDiagonalInHandle(MemHandle A, MatrixOrder n, int32_t* count);
// Zeroes groupCount counts, then counts the non-zero diagonal elements by group.
void CountNonZeroDiagonalByGroupInHandles(MemHandle A, MemHandle groups, MemHandle counts,
                                          MatrixOrder n, int32_t groupCount);
void ForwardSolveInHandles(MemHandle L, MemHandle B, MatrixOrder n, int32_t count);
void SubtractGramInHandles(MemHandle X, MemHandle A, MatrixOrder p, MatrixOrder n);
void ExtractDiagonalInHandles(MemHandle A, MemHandle out, MatrixOrder n);
void ScalePackedRowsInHandle(MemHandle A, MemHandle v, MatrixOrder n);
void ScalePackedColumnsInHandle(MemHandle A, MemHandle v, MatrixOrder n);
void ScaleMatrixRowsInHandles(MemHandle M, MemHandle v, MatrixOrder m, MatrixOrder p);
void DivideMatrixRowsInHandles(MemHandle M, MemHandle v, MatrixOrder m, MatrixOrder p);
void DivideMatrixColumnsInHandles(MemHandle M, MemHandle v, MatrixOrder m, MatrixOrder p);
void ScaleMatrixColumnsInHandles(MemHandle M, MemHandle v, MatrixOrder m, MatrixOrder p);
// Rows by rowScales, then columns by columnScales.
void ScaleMatrixRowsAndColumnsInHandles(MemHandle M, MemHandle columnScales, MemHandle rowScales,
                                        MatrixOrder p, MatrixOrder m);
void MultiplyPackedLowerByVectorInHandles(MemHandle L, MemHandle x, MemHandle out, MatrixOrder n);
void MultiplyPackedByTransposeInHandles(MemHandle L, MemHandle out, MatrixOrder n);
void DotProductOfHandles(double* out, MemHandle a, MemHandle b, int32_t n);
// out[i] := (row i of the m by p matrix M) . v for i < m.
void MultiplyMatrixByVectorInHandles(MemHandle M, MemHandle v, MemHandle out, MatrixOrder p,
                                     MatrixOrder m);
void ZeroDoublesInHandle(MemHandle x, int32_t n);
// out[j] := sqrt(sum over i >= j of A(i, j)^2).
void PackedColumnNormsInHandles(MemHandle A, MemHandle out, MatrixOrder n);

}  // namespace korvel
