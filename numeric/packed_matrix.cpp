/*
 * Factors, inverts, solves with and multiplies lower triangles packed by rows, and scales packed
 * and rectangular matrices. To solve A x = b, CholeskyPacked overwrites A with L,
 * ForwardSolvePacked turns b into y, and BackSolvePackedTransposed turns y into x, in that order.
 * The factorization calls the forward solve for each row and the inversion calls the back solve,
 * so a change to either solve reaches them too. The pivot threshold is applied only while
 * factoring; the solves, the inversion and the counts test for exactly 0.0.
 */
#include "numeric/packed_matrix.h"

#include <cmath>

#include "numeric/double_kernels.h"
#include "numeric/integer_kernels.h"

namespace korvel {

namespace {

// Row i has i + 1 elements, so Row(A, i)[j] is valid only for j <= i.
const double* Row(const double* A, ptrdiff_t i) { return A + PackedIndex(i, 0); }
double* Row(double* A, ptrdiff_t i) { return A + PackedIndex(i, 0); }

// The sum of a[k] b[k] for k < count, added from k = 0 on.
double Dot(const double* a, const double* b, ptrdiff_t count) {
  double sum = 0.0;
  for (ptrdiff_t k = 0; k < count; ++k) sum += a[k] * b[k];
  return sum;
}

// Row i of an m by p matrix.
double* MatrixRow(double* M, ptrdiff_t i, MatrixOrder p) { return M + i * p; }

}  // namespace

double* PackedElementAddress(int32_t i, double* base, int32_t j) {
  return base + PackedIndex(i, j);
}

void CholeskyPacked(double* A, MatrixOrder n) {
  for (ptrdiff_t i = 0; i < n; ++i) {
    double* row = Row(A, i);
    // The off-diagonal part of row i solves a system with the i rows above it, which must already
    // hold L. The solve reads only those rows and writes only row i, so sharing the array does no
    // harm.
    ForwardSolvePacked(A, row, static_cast<MatrixOrder>(i));
    double r = row[i] - Dot(row, row, i);
    // For {4, 2, 5}: row 0 gives 2, then 2 / 2 = 1, and the last pivot is sqrt(5 - 1) = 2. A NaN
    // goes through to the square root so that it is not mistaken for a singular row.
    row[i] = (r > kCholeskyPivotThreshold || std::isnan(r)) ? std::sqrt(r) : 0.0;
  }
}

void ForwardSolvePacked(const double* L, double* b, MatrixOrder n) {
  for (ptrdiff_t i = 0; i < n; ++i) {
    const double* row = Row(L, i);
    double d = row[i];
    // Needs b[0] to b[i - 1] already solved. A component set to 0 adds nothing to the later rows.
    b[i] = (d == 0.0) ? 0.0 : (b[i] - Dot(row, b, i)) / d;
  }
}

void BackSolvePackedTransposed(const double* L, MatrixOrder n, double* b) {
  // Row i of L is column i of L^T, so each solved component is subtracted from all earlier ones at
  // once. That reads the packed rows in sequence, and b[i] is final when the loop reaches it.
  for (ptrdiff_t i = n - 1; i >= 0; --i) {
    const double* row = Row(L, i);
    double d = row[i];
    if (d == 0.0) continue;
    double x = b[i] / d;
    b[i] = x;
    for (ptrdiff_t k = 0; k < i; ++k) b[k] = b[k] - x * row[k];
  }
}

void ForwardSolvePackedMany(const double* L, double* B, MatrixOrder n, int32_t count) {
  if (n <= 0) return;
  // The column number is widened before the multiplication, so the offset is formed in ptrdiff_t.
  for (int32_t c = 0; c < count; ++c) ForwardSolvePacked(L, B + ptrdiff_t{c} * n, n);
}

void BackSolvePackedMany(const double* L, MatrixOrder n, int32_t count, double* B) {
  if (n <= 0) return;
  for (int32_t c = 0; c < count; ++c) BackSolvePackedTransposed(L, n, B + ptrdiff_t{c} * n);
}

// Bottom up, so that the rows above the current one still hold L: row i of L^-1 solves
// L^T m = -l / d over the leading i rows, l being row i's off-diagonal part.
void InvertTriangularPacked(double* L, MatrixOrder n) {
  for (ptrdiff_t i = n - 1; i >= 0; --i) {
    double* row = Row(L, i);
    double d = row[i];
    if (d == 0.0) {
      for (ptrdiff_t k = 0; k < i; ++k) row[k] = 0.0;
      continue;
    }
    row[i] = 1.0 / d;
    double factor = -1.0 / d;
    for (ptrdiff_t k = 0; k < i; ++k) row[k] = row[k] * factor;
    // For L = {2, 1, 2}, row 1 becomes {-0.5, 0.5} after scaling, and the solve with row 0 turns
    // -0.5 into -0.25.
    BackSolvePackedTransposed(L, static_cast<MatrixOrder>(i), row);
  }
}

void CountNonZeroDiagonal(const double* A, MatrixOrder n, int32_t* count) {
  int32_t c = 0;
  for (ptrdiff_t i = 0; i < n; ++i) c += A[PackedIndex(i, i)] != 0.0;
  *count = c;
}

// Adds to counts without clearing it, so the caller sets the starting values.
void CountNonZeroDiagonalByGroup(const double* A, const int32_t* groups, int32_t* counts,
                                 MatrixOrder n, int32_t groupCount) {
  for (ptrdiff_t i = 0; i < n; ++i) {
    int32_t g = groups[i];
    if (g >= 0 && g < groupCount && A[PackedIndex(i, i)] != 0.0) ++counts[g];
  }
}

void ExtractPackedDiagonal(const double* A, double* out, MatrixOrder n) {
  for (ptrdiff_t i = 0; i < n; ++i) out[i] = A[PackedIndex(i, i)];
}

void ScalePackedRows(double* A, const double* v, MatrixOrder n) {
  for (ptrdiff_t i = 0; i < n; ++i) {
    double* row = Row(A, i);
    for (ptrdiff_t j = 0; j <= i; ++j) row[j] = row[j] * v[i];
  }
}

void ScalePackedColumns(double* A, const double* v, MatrixOrder n) {
  for (ptrdiff_t i = 0; i < n; ++i) {
    double* row = Row(A, i);
    for (ptrdiff_t j = 0; j <= i; ++j) row[j] = row[j] * v[j];
  }
}

void MultiplyPackedLowerByVector(const double* L, const double* x, double* out, MatrixOrder n) {
  for (ptrdiff_t i = 0; i < n; ++i) out[i] = Dot(Row(L, i), x, i + 1);
}

void MultiplyPackedLowerTransposedByVector(const double* L, const double* x, double* out,
                                           MatrixOrder n) {
  // The sums build up across rows, so out has to start at zero.
  ZeroDoubles(out, n);
  for (ptrdiff_t i = 0; i < n; ++i) {
    const double* row = Row(L, i);
    for (ptrdiff_t j = 0; j <= i; ++j) out[j] = out[j] + row[j] * x[i];
  }
}

void MultiplyPackedLowerTransposedMany(const double* L, const double* X, double* OUT,
                                       MatrixOrder n) {
  for (ptrdiff_t c = 0; c < n; ++c) {
    MultiplyPackedLowerTransposedByVector(L, X + c * n, OUT + c * n, n);
  }
}

void MultiplyPackedLowerMatrices(const double* A, const double* B, double* R, MatrixOrder n) {
  for (ptrdiff_t i = 0; i < n; ++i) {
    const double* rowB = Row(B, i);
    for (ptrdiff_t k = 0; k <= i; ++k) {
      double sum = 0.0;
      // Terms with j < k or j > i are left out because A or B is zero there.
      for (ptrdiff_t j = k; j <= i; ++j) sum += rowB[j] * A[PackedIndex(j, k)];
      R[PackedIndex(i, k)] = sum;
    }
  }
}

void MultiplyPackedByTranspose(const double* L, double* out, MatrixOrder n) {
  for (ptrdiff_t i = 0; i < n; ++i) {
    // Row j ends at its diagonal, so j + 1 products are enough for j <= i.
    for (ptrdiff_t j = 0; j <= i; ++j) out[PackedIndex(i, j)] = Dot(Row(L, i), Row(L, j), j + 1);
  }
}

void SubtractGramPacked(const double* X, double* A, MatrixOrder p, MatrixOrder n) {
  // A negative p would give negative row offsets. With p = 0 the dot products are empty and A
  // stays as it is.
  if (p < 0) return;
  for (ptrdiff_t i = 0; i < n; ++i) {
    const double* xi = X + i * p;
    double* row = Row(A, i);
    for (ptrdiff_t j = 0; j <= i; ++j) row[j] = row[j] - Dot(xi, X + j * p, p);
  }
}

void SubtractOuterProductPacked(double* A, const double* v, const double* w, MatrixOrder n) {
  for (ptrdiff_t i = 0; i < n; ++i) {
    double* row = Row(A, i);
    // Only the lower triangle changes, so v and w cannot be swapped: element (1, 0) loses v[0] *
    // w[1].
    for (ptrdiff_t j = 0; j <= i; ++j) row[j] = row[j] - v[j] * w[i];
  }
}

void SubtractScaled(double* a, const double* b, const double* s, int32_t n) {
  // Copied before the loop, so the factor stays fixed even if s points into a.
  double scale = *s;
  for (int32_t k = 0; k < n; ++k) a[k] = a[k] - b[k] * scale;
}

void AddColumnSquaresPacked(double* v, const double* A, MatrixOrder n) {
  for (ptrdiff_t j = 0; j < n; ++j) {
    double sum = 0.0;
    for (ptrdiff_t i = j; i < n; ++i) {
      double a = A[PackedIndex(i, j)];
      sum += a * a;
    }
    v[j] = v[j] + sum;
  }
}

void ScaleMatrixRows(double* M, const double* v, MatrixOrder m, MatrixOrder p) {
  for (ptrdiff_t i = 0; i < m; ++i) MultiplyDoublesByScalar(MatrixRow(M, i, p), v + i, p);
}

void DivideMatrixRows(double* M, const double* v, MatrixOrder m, MatrixOrder p) {
  for (ptrdiff_t i = 0; i < m; ++i) {
    // Multiplying by the rounded reciprocal can differ in the last bit from dividing each element,
    // as DivideMatrixColumns does.
    double r = 1.0 / v[i];
    MultiplyDoublesByScalar(MatrixRow(M, i, p), &r, p);
  }
}

void ScaleMatrixColumns(double* M, const double* v, MatrixOrder m, MatrixOrder p) {
  for (ptrdiff_t i = 0; i < m; ++i) MultiplyDoubleArrays(MatrixRow(M, i, p), v, p);
}

void DivideMatrixColumns(double* M, const double* v, MatrixOrder m, MatrixOrder p) {
  for (ptrdiff_t i = 0; i < m; ++i) DivideDoubleArrays(MatrixRow(M, i, p), v, p);
}

void ScaleDoublesToCoordinates(const double* values, int16_t* words, int32_t n, int16_t offset,
                               int16_t span, const double* origin, const double* range) {
  // With range 10, span 100 and offset 20, a value 5 above the origin becomes 50 and then 70.
  double scale = static_cast<double>(span) / *range;
  ScaleDoublesToWords(values, words, origin, &scale, n);
  AddToWords(words, n, offset);
}

}  // namespace korvel
