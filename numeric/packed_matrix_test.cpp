/*
 * Tests the packed kernels in two ways: small matrices with results worked out by hand, and larger
 * fixtures compared within a tolerance. The fixture tests follow the order of real use, factoring
 * first and passing the same factor to the solves, the inversion and the products, so an early
 * failure can cause later ones. Singular matrices, NaN pivots and orders of zero or less have
 * their own cases. Each test builds its own vectors, because the kernels overwrite their
 * arguments.
 */
#include "numeric/packed_matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <vector>

#include "numeric/testdata/fixture_support.h"

namespace korvel {
namespace {

using testing::Close;
using testing::kInf;
using testing::kNaN;

#include "numeric/testdata/kernel_fixtures.inc"

using Doubles = std::vector<double>;

// For the fixture comparisons only. The hand-worked cases mostly use numbers that binary
// arithmetic represents exactly, so they compare with EXPECT_EQ.
constexpr double kTolerance = 1e-12;

void ExpectAllClose(std::span<const double> actual, std::span<const double> expected,
                    const char* what) {
  // A size mismatch leaves this helper before the loop can read past the shorter span, but the
  // calling test goes on.
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_TRUE(Close(actual[i], expected[i], kTolerance)) << what << " element " << i;
  }
}

// The spans are views of the fixture arrays and own nothing. The matrices a, l and lInverse are
// packed; forward is the y of L y = b, and solution the x of A x = b.
struct MatrixFixture {
  const char* name;
  int order;
  std::span<const double> a, l, lInverse, b, solution, forward;
};

// The initializers are positional and the six spans share one type, so a swapped pair would
// compile and only show as failed comparisons.
std::vector<MatrixFixture> Fixtures() {
  return {
      {"order 5", kSpd5Order, kSpd5A, kSpd5L, kSpd5LInverse, kSpd5B, kSpd5Solution,
       kSpd5ForwardSolution},
      {"order 12", kSpd12Order, kSpd12A, kSpd12L, kSpd12LInverse, kSpd12B, kSpd12Solution,
       kSpd12ForwardSolution},
  };
}

TEST(PackedMatrix, Layout) {
  // Row 3 starts after 1 + 2 + 3 = 6 elements, so column 1 is at index 7.
  EXPECT_EQ(PackedIndex(3, 1), 7);
  EXPECT_EQ(PackedSize(4), 10);
  EXPECT_EQ(PackedSize(0), 0);
  double base[10] = {};
  EXPECT_EQ(PackedElementAddress(3, base, 1), base + 7);
  EXPECT_EQ(PackedElementAddress(0, base, 0), base);
}

TEST(PackedMatrix, HandValues) {
  Doubles a = {4, 2, 5};
  CholeskyPacked(a.data(), 2);
  EXPECT_EQ(a, (Doubles{2, 1, 2}));
  // The diagonals become 1 / 2; the off-diagonal 1 becomes -1 / 2 and then -0.25 after division by
  // the other pivot.
  InvertTriangularPacked(a.data(), 2);
  EXPECT_EQ(a, (Doubles{0.5, -0.25, 0.5}));

  // Rank one: the second pivot is 0 and only one diagonal element counts.
  Doubles rankOne = {1, 1, 1};
  CholeskyPacked(rankOne.data(), 2);
  // The off-diagonal 1 stays in row 1: factoring zeroes the diagonal of a singular row, not the
  // whole row.
  EXPECT_EQ(rankOne, (Doubles{1, 1, 0}));
  int32_t count = -1;
  CountNonZeroDiagonal(rankOne.data(), 2, &count);
  EXPECT_EQ(count, 1);

  // The pivot test is absolute: a remainder of exactly 1e-10 is singular.
  Doubles atThreshold = {1e-10};
  CholeskyPacked(atThreshold.data(), 1);
  EXPECT_EQ(atThreshold[0], 0.0);
  Doubles above = {1.0000001e-10};
  CholeskyPacked(above.data(), 1);
  // At order 1 nothing is subtracted from the pivot, so the square root can be compared exactly.
  EXPECT_EQ(above[0], std::sqrt(1.0000001e-10));
  Doubles negative = {-4.0};
  CholeskyPacked(negative.data(), 1);
  // A negative pivot is below the threshold too, so its square root is never taken.
  EXPECT_EQ(negative[0], 0.0);
  Doubles missing = {kNaN};
  CholeskyPacked(missing.data(), 1);
  EXPECT_TRUE(std::isnan(missing[0]));
  CountNonZeroDiagonal(missing.data(), 1, &count);
  EXPECT_EQ(count, 1);  // a NaN is not 0
}

// Expected values from NumPy's cholesky, inv and solve (make_kernel_fixtures.py).
TEST(PackedMatrix, FactorInverseAndSolveAgreeWithNumpy) {
  for (const MatrixFixture& f : Fixtures()) {
    SCOPED_TRACE(f.name);
    auto n = static_cast<MatrixOrder>(f.order);
    // A copy, since factoring overwrites its input and the fixture is needed again for the L L^T
    // comparison.
    Doubles l(f.a.begin(), f.a.end());
    CholeskyPacked(l.data(), n);
    ExpectAllClose(l, f.l, "factor");
    int32_t rank = 0;
    CountNonZeroDiagonal(l.data(), n, &rank);
    EXPECT_EQ(rank, f.order);

    Doubles y(f.b.begin(), f.b.end());
    ForwardSolvePacked(l.data(), y.data(), n);
    ExpectAllClose(y, f.forward, "forward solution");
    // Continues from the forward solution left in y, so the two solves must run in this order.
    BackSolvePackedTransposed(l.data(), n, y.data());
    ExpectAllClose(y, f.solution, "solution");

    // Inverts a copy; l itself is still needed for both products below.
    Doubles inverse = l;
    InvertTriangularPacked(inverse.data(), n);
    ExpectAllClose(inverse, f.lInverse, "inverse");

    // L L^T gives A back; L^-1 times L gives the identity.
    Doubles product(l.size());
    MultiplyPackedByTranspose(l.data(), product.data(), n);
    ExpectAllClose(product, f.a, "L L^T");
    Doubles identity(l.size());
    // The kernel forms its second argument times its first, so this order gives L^-1 L.
    MultiplyPackedLowerMatrices(l.data(), inverse.data(), identity.data(), n);
    for (int i = 0; i < f.order; ++i) {
      for (int j = 0; j <= i; ++j) {
        EXPECT_TRUE(Close(identity[static_cast<size_t>(PackedIndex(i, j))], i == j ? 1.0 : 0.0,
                          kTolerance));
      }
    }
  }
}

// The dependent row becomes a zero row; the rest is the factor of the matrix without it.
TEST(PackedMatrix, SingularMatrixAgreesWithNumpyOnTheRest) {
  auto n = static_cast<MatrixOrder>(kSingularOrder);
  Doubles l(std::begin(kSingularA), std::end(kSingularA));
  CholeskyPacked(l.data(), n);
  ExpectAllClose(l, kSingularL, "factor");
  EXPECT_EQ(l[static_cast<size_t>(PackedIndex(2, 2))], 0.0);
  for (int i = 3; i < kSingularOrder; ++i) {
    // The forward solve returns 0 for a component with a zero pivot, which makes column 2 exactly
    // zero in the rows below.
    EXPECT_EQ(l[static_cast<size_t>(PackedIndex(i, 2))], 0.0);
  }
  int32_t rank = 0;
  CountNonZeroDiagonal(l.data(), n, &rank);
  EXPECT_EQ(rank, 5);
  // Row 2 is singular and rows 4 and 5 have groups outside 0 to 1. That leaves rows 0 and 3 for
  // group 0 and row 1 for group 1.
  const int32_t groups[] = {0, 1, 1, 0, 7, -1};
  std::vector<int32_t> counts(2, 0);
  CountNonZeroDiagonalByGroup(l.data(), groups, counts.data(), n, 2);
  EXPECT_EQ(counts, (std::vector<int32_t>{2, 1}));

  Doubles x(std::begin(kSingularB), std::end(kSingularB));
  ForwardSolvePacked(l.data(), x.data(), n);
  EXPECT_EQ(x[2], 0.0);
  BackSolvePackedTransposed(l.data(), n, x.data());
  ExpectAllClose(x, kSingularSolution, "solution");
  // The back solve leaves this component alone at its zero pivot, and the zeros below it in column
  // 2 subtract nothing, so the 0 from the forward solve remains.
  EXPECT_EQ(x[2], 0.0);

  Doubles inverse = l;
  InvertTriangularPacked(inverse.data(), n);
  ExpectAllClose(inverse, kSingularLInverse, "inverse");
}

TEST(PackedMatrix, ZeroPivotsInTheSolves) {
  // L = [2; 1 0; 3 1 4]: row 1 is singular.
  const Doubles l = {2, 1, 0, 3, 1, 4};
  Doubles y = {4, 100, 10};
  ForwardSolvePacked(l.data(), y.data(), 3);
  // y0 = 2, y1 = 0 (zero pivot), y2 = (10 - 3 * 2 - 1 * 0) / 4 = 1.
  EXPECT_EQ(y, (Doubles{2, 0, 1}));
  // L^T x = b: x2 = 1 / 4; b1 keeps 7 - 0.25 = 6.75 with nothing eliminated; x0 = (3 - 0.75) / 2.
  Doubles b = {3, 7, 1};
  BackSolvePackedTransposed(l.data(), 3, b.data());
  EXPECT_EQ(b, (Doubles{1.125, 6.75, 0.25}));
  Doubles many = {4, 100, 10, 4, 100, 10};
  ForwardSolvePackedMany(l.data(), many.data(), 3, 2);
  EXPECT_EQ(many, (Doubles{2, 0, 1, 2, 0, 1}));
  Doubles backMany = {3, 7, 1, 3, 7, 1};
  BackSolvePackedMany(l.data(), 3, 2, backMany.data());
  EXPECT_EQ(backMany, (Doubles{1.125, 6.75, 0.25, 1.125, 6.75, 0.25}));
  // Row 1 of the inverse is a zero row; row 2's back-solve keeps its entry for column 1.
  Doubles inverse = l;
  // Row 2 is first scaled by -1 / 4 to {-0.75, -0.25}. The zero pivot of row 1 leaves -0.25 as it
  // is, and row 0 gives -0.75 / 2 = -0.375.
  InvertTriangularPacked(inverse.data(), 3);
  EXPECT_EQ(inverse, (Doubles{0.5, 0, 0, -0.375, -0.25, 0.25}));
}

TEST(PackedMatrix, ProductsAndScalings) {
  const Doubles l = {1, 2, 3, 4, 5, 6};  // [1; 2 3; 4 5 6]
  const Doubles x = {1, -1, 2};
  Doubles out(3);
  MultiplyPackedLowerByVector(l.data(), x.data(), out.data(), 3);
  EXPECT_EQ(out, (Doubles{1, -1, 11}));
  // Reuses out with the previous result still in it, so the expected values also need the kernel
  // to clear it. The first is 1 * 1 - 1 * 2 + 2 * 4 = 7.
  MultiplyPackedLowerTransposedByVector(l.data(), x.data(), out.data(), 3);
  EXPECT_EQ(out, (Doubles{7, 7, 12}));  // L^T x
  Doubles many(9);
  // The second and third vectors are unit vectors, so their products are simply rows 2 and 0 of L,
  // padded with zeros.
  const Doubles xs = {1, -1, 2, 0, 0, 1, 1, 0, 0};
  MultiplyPackedLowerTransposedMany(l.data(), xs.data(), many.data(), 3);
  EXPECT_EQ(many, (Doubles{7, 7, 12, 4, 5, 6, 1, 0, 0}));

  Doubles diagonal(3);
  ExtractPackedDiagonal(l.data(), diagonal.data(), 3);
  EXPECT_EQ(diagonal, (Doubles{1, 3, 6}));
  // Distinct powers of ten show which factor each element received: element (2, 0) becomes 400
  // when scaled by row but stays 4 by column.
  const Doubles v = {1, 10, 100};
  Doubles rows = l;
  ScalePackedRows(rows.data(), v.data(), 3);
  EXPECT_EQ(rows, (Doubles{1, 20, 30, 400, 500, 600}));
  Doubles columns = l;
  ScalePackedColumns(columns.data(), v.data(), 3);
  EXPECT_EQ(columns, (Doubles{1, 2, 30, 4, 50, 600}));

  // Starts from ones, not zeros, to show that the kernel adds to v.
  Doubles squares = {1, 1, 1};
  AddColumnSquaresPacked(squares.data(), l.data(), 3);
  EXPECT_EQ(squares, (Doubles{1 + 1 + 4 + 16, 1 + 9 + 25, 1 + 36}));

  Doubles a = {10, 10, 10, 10, 10, 10};
  const Doubles w = {1, 2, 3};
  // With v and w different, a swap would show: element (1, 0) is 10 - 1 * 2 = 8, but would be 0
  // the other way round.
  SubtractOuterProductPacked(a.data(), v.data(), w.data(), 3);
  EXPECT_EQ(a, (Doubles{9, 8, -10, 7, -20, -290}));
  // X of 3 rows of 2: Gram entries are row dot products.
  const Doubles rowsX = {1, 2, 0, 1, 3, -1};
  Doubles gram = {10, 10, 10, 10, 10, 10};
  // The row length 2 comes before the row count 3. Element (2, 2) is 10 - (9 + 1) = 0.
  SubtractGramPacked(rowsX.data(), gram.data(), 2, 3);
  EXPECT_EQ(gram, (Doubles{5, 8, 9, 9, 11, 0}));
  Doubles s = {1, 2};
  const Doubles t = {4, 8};
  const double half = 0.5;
  SubtractScaled(s.data(), t.data(), &half, 2);
  EXPECT_EQ(s, (Doubles{-1, -2}));
}

TEST(PackedMatrix, RectangularScalings) {
  const Doubles start = {1, 2, 3, 4, 5, 6};  // 2 rows of 3
  // The divisors here and below are powers of two, so their reciprocals are exact and dividing
  // restores the start values bit for bit.
  const Doubles byRow = {2, 4};
  const Doubles byColumn = {1, 2, 4};
  Doubles m = start;
  ScaleMatrixRows(m.data(), byRow.data(), 2, 3);
  EXPECT_EQ(m, (Doubles{2, 4, 6, 16, 20, 24}));
  DivideMatrixRows(m.data(), byRow.data(), 2, 3);
  EXPECT_EQ(m, start);
  ScaleMatrixColumns(m.data(), byColumn.data(), 2, 3);
  EXPECT_EQ(m, (Doubles{1, 4, 12, 4, 10, 24}));
  DivideMatrixColumns(m.data(), byColumn.data(), 2, 3);
  EXPECT_EQ(m, start);
}

TEST(PackedMatrix, ScaleDoublesToCoordinates) {
  const double values[] = {0.0, 5.0, 10.0, -1e9, kNaN};
  int16_t words[5] = {};
  const double origin = 0.0;
  const double range = 10.0;
  // The value 5 scales to 50 and lands on 70. Both -1e9 and the NaN come out as -16384 before the
  // offset 20 is added.
  ScaleDoublesToCoordinates(values, words, 5, 20, 100, &origin, &range);
  EXPECT_EQ(std::vector<int16_t>(words, words + 5),
            (std::vector<int16_t>{20, 70, 120, -16364, -16364}));
  // The offset is added in 16-bit arithmetic.
  ScaleDoublesToCoordinates(values + 2, words, 1, 32760, 100, &origin, &range);
  // 100 + 32760 = 32860 does not fit in 16 bits and wraps to -32676.
  EXPECT_EQ(words[0], static_cast<int16_t>(32760 + 100 - 65536));
}

TEST(PackedMatrix, OrderZeroOrLessDoesNothing) {
  Doubles a = {4, 2, 5};
  CholeskyPacked(a.data(), 0);
  InvertTriangularPacked(a.data(), -2);
  // Passing one array as both matrix and vector is harmless here, since order 0 reads and writes
  // nothing.
  ForwardSolvePacked(a.data(), a.data(), 0);
  EXPECT_EQ(a, (Doubles{4, 2, 5}));
  int32_t count = -1;
  CountNonZeroDiagonal(a.data(), 0, &count);
  // The count is written even for order 0, replacing the -1.
  EXPECT_EQ(count, 0);
  (void)kInf;
}

}  // namespace
}  // namespace korvel
