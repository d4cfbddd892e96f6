#pragma once
// A `PackedSymmetricMatrix`, symmetric or lower-triangular, is its lower triangle by rows:
// element (i, j) with j <= i at index i(i + 1)/2 + j. Regression, linear models,
// correlations and principal components keep their cross-product matrices this way, factor
// them by Cholesky, invert the factor and solve with it.
//
// The kernels tolerate singular matrices: a pivot at or below 1e-10 (absolute) becomes a
// zero diagonal, and every kernel treats a row whose diagonal is exactly 0.0 as absent, so
// singularity shows in the data (zero rows, zero components) and is never reported. Orders
// and row counts are signed 16-bit; zero or less does nothing. All kernels work in place;
// inputs and outputs of the products must not overlap.

#include <cstddef>
#include <cstdint>

namespace korvel {

using MatrixOrder = int16_t;

inline constexpr double kCholeskyPivotThreshold = 1e-10;

constexpr ptrdiff_t PackedIndex(ptrdiff_t i, ptrdiff_t j) { return i * (i + 1) / 2 + j; }
constexpr ptrdiff_t PackedSize(ptrdiff_t n) { return n <= 0 ? 0 : n * (n + 1) / 2; }

double* PackedElementAddress(int32_t i, double* base, int32_t j);

// A := L with A = L L^T.
void CholeskyPacked(double* A, MatrixOrder n);
// Solves L y = b in place; a zero pivot gives a zero component.
void ForwardSolvePacked(const double* L, double* b, MatrixOrder n);
// Solves L^T x = b in place; at a zero pivot b[i] keeps its value and nothing is eliminated.
void BackSolvePackedTransposed(const double* L, MatrixOrder n, double* b);
void ForwardSolvePackedMany(const double* L, double* B, MatrixOrder n, int32_t count);
void BackSolvePackedMany(const double* L, MatrixOrder n, int32_t count, double* B);
// L := L^-1; a row with a zero diagonal becomes a zero row.
void InvertTriangularPacked(double* L, MatrixOrder n);
// The number of diagonal elements that are not exactly 0 (a NaN counts).
void CountNonZeroDiagonal(const double* A, MatrixOrder n, int32_t* count);
// counts[groups[i]] += 1 for each row with a non-zero diagonal and 0 <= groups[i] < groupCount.
void CountNonZeroDiagonalByGroup(const double* A, const int32_t* groups, int32_t* counts,
                                 MatrixOrder n, int32_t groupCount);
void ExtractPackedDiagonal(const double* A, double* out, MatrixOrder n);
void ScalePackedRows(double* A, const double* v, MatrixOrder n);
void ScalePackedColumns(double* A, const double* v, MatrixOrder n);
void MultiplyPackedLowerByVector(const double* L, const double* x, double* out, MatrixOrder n);
void MultiplyPackedLowerTransposedByVector(const double* L, const double* x, double* out,
                                           MatrixOrder n);
// The transposed product for n consecutive vectors of length n.
void MultiplyPackedLowerTransposedMany(const double* L, const double* X, double* OUT,
                                       MatrixOrder n);
// R := B A for lower-triangular A and B.
void MultiplyPackedLowerMatrices(const double* A, const double* B, double* R, MatrixOrder n);
// out := L L^T, packed.
void MultiplyPackedByTranspose(const double* L, double* out, MatrixOrder n);
// A(i, j) -= (row i of X) . (row j of X), X having n rows of p values.
void SubtractGramPacked(const double* X, double* A, MatrixOrder p, MatrixOrder n);
// A(i, j) -= v[j] w[i].
void SubtractOuterProductPacked(double* A, const double* v, const double* w, MatrixOrder n);
// a[k] -= b[k] s.
void SubtractScaled(double* a, const double* b, const double* s, int32_t n);
// v[j] += the sum over i >= j of A(i, j)^2.
void AddColumnSquaresPacked(double* v, const double* A, MatrixOrder n);

// Rectangular matrices of m rows of p doubles.
void ScaleMatrixRows(double* M, const double* v, MatrixOrder m, MatrixOrder p);
void DivideMatrixRows(double* M, const double* v, MatrixOrder m, MatrixOrder p);
void ScaleMatrixColumns(double* M, const double* v, MatrixOrder m, MatrixOrder p);
void DivideMatrixColumns(double* M, const double* v, MatrixOrder m, MatrixOrder p);

// Maps the data range [origin, origin + range] onto span pixels from offset:
// `ScaleDoublesToWords` with scale span / range, then offset added in 16-bit arithmetic.
void ScaleDoublesToCoordinates(const double* values, int16_t* words, int32_t n, int16_t offset,
                               int16_t span, const double* origin, const double* range);

}  // namespace korvel
