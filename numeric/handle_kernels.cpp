/*
 * Runs the array kernels on memory blocks that are named by handles instead of pointers. A
 * function first asks Holds whether each block is long enough for the counts it was given, scans
 * with IndexesWithin any values that will serve as indexes, and only then takes typed pointers
 * with Elements and calls the kernel. When a check fails nothing is written and nothing is
 * reported: the void functions just return, the two comparisons return false. Counts of zero or
 * less pass Holds, so the kernel or loop behind it still sees them.
 */
#include "numeric/handle_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "numeric/double_kernels.h"
#include "numeric/double_sums.h"
#include "numeric/integer_kernels.h"
#include "numeric/text_kernels.h"

namespace korvel {

namespace {

// Does no size check of its own: call Holds, or compare with LongCount, before reading or writing
// through the pointer.
template <typename T>
T* Elements(MemHandle handle) {
  return reinterpret_cast<T*>(MemHandleBytes(handle).data());
}

// True when the handle holds count elements of T; a count of zero or less needs nothing.
template <typename T>
bool Holds(MemHandle handle, int64_t count) {
  // Dividing the byte size rounds down, so 20 bytes hold two doubles, not three, and no product of
  // count and size can overflow. The test for count <= 0 must come first, as the cast would turn a
  // negative count into a huge one.
  return count <= 0 || MemHandleBytes(handle).size() / sizeof(T) >= static_cast<uint64_t>(count);
}

// Two negative dimensions would multiply to a positive size, -2 by -3 to 6; here they need no
// elements, like an empty matrix.
int64_t Product(int64_t a, int64_t b) { return (a <= 0 || b <= 0) ? 0 : a * b; }

// Indexes that a kernel reads another array through; negatives pass where the kernel
// leaves them alone.
bool IndexesWithin(const int32_t* index, int32_t n, int64_t limit, bool negativesAllowed) {
  // The limit is exclusive: a table of 4 longs admits 0 to 3. The whole list is scanned before the
  // caller writes, so one bad index leaves the arrays as they were.
  for (int32_t i = 0; i < n; ++i) {
    if (index[i] >= limit || (index[i] < 0 && !negativesAllowed)) return false;
  }
  return true;
}

// The capacity of a block in longs, for tables whose length the caller does not pass.
int64_t LongCount(MemHandle handle) { return MemHandleBytes(handle).size() / sizeof(int32_t); }

}  // namespace

// Reorders only the index; the keys stay in place. Keys 5, 9, 5 with index 0, 1, 2 give 1, 0, 2,
// the tie keeping its earlier order. The entries are range checked because the comparison reads
// the keys through them.
void SortIndexHandleByLongKeys(MemHandle keys, MemHandle index, int32_t n) {
  if (n <= 1 || !Holds<int32_t>(index, n)) return;
  int32_t* order = Elements<int32_t>(index);
  if (!IndexesWithin(order, n, LongCount(keys), false)) return;
  const int32_t* k = Elements<int32_t>(keys);
  // The exchange passes of adjacent pairs give the one stable descending order.
  std::stable_sort(order, order + n, [k](int32_t a, int32_t b) { return k[a] > k[b]; });
}

void AddSumOfSquaresOfHandle(int32_t n, MemHandle x, double* acc) {
  if (!Holds<double>(x, n)) return;
  // The sum starts at zero and is added afterwards, so what *acc has gathered from earlier blocks
  // is kept.
  double sum = 0.0;
  SumOfSquares(&sum, n, Elements<double>(x));
  *acc = *acc + sum;
}

// A block that is too short leaves *out unwritten, so the caller should give it a value
// beforehand.
void SquaredDeviationSumOfHandle(double* out, int32_t n, MemHandle x, const double* mean) {
  if (Holds<double>(x, n)) SquaredDeviationSum(out, n, Elements<double>(x), mean);
}

void ScaleDoublesInHandle(int32_t n, const double* factor, MemHandle x) {
  if (Holds<double>(x, n)) ScaleDoublesCallback(n, factor, Elements<double>(x));
}

void ZeroBytesInHandle(MemHandle bytes, int32_t count) {
  if (Holds<uint8_t>(bytes, count)) ZeroBytes(Elements<uint8_t>(bytes), count);
}

void AddToLongsInHandle(MemHandle array, int32_t n, int32_t value) {
  if (Holds<int32_t>(array, n)) AddToLongs(Elements<int32_t>(array), n, value);
}

void ScaleHandleToCoordinates(MemHandle values, MemHandle words, int32_t n, int16_t offset,
                              int16_t span, const double* origin, const double* range) {
  // Source and destination have different element sizes: n values need 8n bytes in one block and
  // 2n in the other.
  if (!Holds<double>(values, n) || !Holds<int16_t>(words, n)) return;
  ScaleDoublesToCoordinates(Elements<double>(values), Elements<int16_t>(words), n, offset, span,
                            origin, range);
}

void MaskedMinMaxLongsInHandles(MemHandle longs, MemHandle mask, int32_t n, int32_t* min,
                                int32_t* max) {
  // On a short block min and max keep the values they had on entry.
  if (!Holds<int32_t>(longs, n) || !Holds<uint8_t>(mask, n)) return;
  MaskedMinMaxLongs(Elements<int32_t>(longs), min, max, n, Elements<uint8_t>(mask));
}

void SumDoublesInHandle(double* out, MemHandle x, int32_t n) {
  if (Holds<double>(x, n)) SumDoubles(out, n, Elements<double>(x));
}

void FillWordsInHandle(int16_t value, MemHandle array, int32_t n) {
  if (Holds<int16_t>(array, n)) FillWords(value, Elements<int16_t>(array), n);
}

void FillLongsInHandle(int32_t value, MemHandle array, int32_t n) {
  if (Holds<int32_t>(array, n)) FillLongs(value, Elements<int32_t>(array), n);
}

void FillBytesInHandle(uint8_t value, MemHandle array, int32_t n) {
  if (Holds<uint8_t>(array, n)) FillBytes(value, Elements<uint8_t>(array), n);
}

bool HandleBytesEqual(MemHandle a, MemHandle b, int32_t n) {
  // False also means that a block is shorter than n bytes, even when a and b are the same handle.
  if (!Holds<uint8_t>(a, n) || !Holds<uint8_t>(b, n)) return false;
  return BytesEqual(Elements<uint8_t>(a), Elements<uint8_t>(b), n) != 0;
}

bool HandleDoublesEqual(MemHandle a, MemHandle b, int32_t n) {
  if (!Holds<double>(a, n) || !Holds<double>(b, n)) return false;
  const double* x = Elements<double>(a);
  const double* y = Elements<double>(b);
  for (int32_t i = 0; i < n; ++i) {
    // Compares values, not bytes: 0.0 equals -0.0, while a NaN differs from everything, itself
    // included. With n of zero or less the loop is skipped and the result is true.
    if (!(x[i] == y[i])) return false;
  }
  return true;
}

void CategoryCountsInHandles(MemHandle codes, MemHandle mask, MemHandle counts, int32_t n,
                             int32_t categoryCount) {
  if (!Holds<int32_t>(codes, n) || !Holds<uint8_t>(mask, n) ||
      !Holds<int32_t>(counts, categoryCount)) {
    return;
  }
  int32_t* tally = Elements<int32_t>(counts);
  // The tally starts afresh at each call, so counts from several calls do not add up.
  FillLongs(0, tally, categoryCount);
  const int32_t* code = Elements<int32_t>(codes);
  const uint8_t* excluded = Elements<uint8_t>(mask);
  for (int32_t i = 0; i < n; ++i) {
    // A code outside the categories is skipped rather than ending the count. Codes 0, 2, 2, 5 with
    // mask 0, 0, 1, 0 and three categories give 1, 0, 1: the second 2 is masked, the 5 has no
    // category.
    if (excluded[i] == 0 && code[i] >= 0 && code[i] < categoryCount) ++tally[code[i]];
  }
}

void MapIndexesThroughTableInHandles(MemHandle index, MemHandle table, MemHandle out, int32_t n) {
  if (!Holds<int32_t>(index, n) || !Holds<int32_t>(out, n)) return;
  // Negative indexes are let through here, unlike in GatherLongsInHandles; any other index must
  // lie inside the table.
  if (!IndexesWithin(Elements<int32_t>(index), n, LongCount(table), true)) return;
  MapIndexesThroughTable(Elements<int32_t>(index), Elements<int32_t>(table), Elements<int32_t>(out),
                         n);
}

void CopyLongsBetweenHandles(MemHandle source, MemHandle destination, int32_t n) {
  // A negative n passes Holds and would become a huge size in the cast below, so it has to be
  // stopped here.
  if (n <= 0 || !Holds<int32_t>(source, n) || !Holds<int32_t>(destination, n)) return;
  // memmove, unlike memcpy, permits the two handles to name the same block.
  std::memmove(Elements<int32_t>(destination), Elements<int32_t>(source),
               static_cast<size_t>(n) * sizeof(int32_t));
}

void RunningSumLongsInHandle(MemHandle array, int32_t n) {
  if (Holds<int32_t>(array, n)) RunningSumLongs(Elements<int32_t>(array), n);
}

void LongsToDoublesInHandles(MemHandle longs, MemHandle doubles, int32_t n) {
  if (!Holds<int32_t>(longs, n) || !Holds<double>(doubles, n)) return;
  LongsToDoubles(Elements<int32_t>(longs), Elements<double>(doubles), n);
}

void GatherLongsInHandles(MemHandle table, MemHandle out, MemHandle index, int32_t n) {
  if (!Holds<int32_t>(out, n) || !Holds<int32_t>(index, n)) return;
  // The limit comes from the size of the table's block, since no table length is passed.
  if (!IndexesWithin(Elements<int32_t>(index), n, LongCount(table), false)) return;
  GatherLongs(Elements<int32_t>(table), Elements<int32_t>(out), Elements<int32_t>(index), n);
}

void InvertPermutationInHandles(MemHandle perm, MemHandle out, int32_t n) {
  if (!Holds<int32_t>(perm, n)) return;
  // The entries of perm are positions in out, so they are checked against the room in out, and out
  // needs no separate Holds.
  if (!IndexesWithin(Elements<int32_t>(perm), n, LongCount(out), false)) return;
  InvertPermutation(Elements<int32_t>(perm), Elements<int32_t>(out), n);
}

// The array is both the index list and the place of the result, so a second call maps the mapped
// values again. Negative entries are refused here.
void MapLongsThroughTableInHandles(MemHandle array, MemHandle table, int32_t n) {
  if (!Holds<int32_t>(array, n)) return;
  if (!IndexesWithin(Elements<int32_t>(array), n, LongCount(table), false)) return;
  MapLongsThroughTable(Elements<int32_t>(array), Elements<int32_t>(table), n);
}

void MapIndexesInPlaceInHandles(MemHandle array, MemHandle table, int32_t n) {
  // Passing the array as index and as output works with the range check because that check ends
  // before the first write.
  MapIndexesThroughTableInHandles(array, table, array, n);
}

void FillIdentityPermutationInHandle(MemHandle array, int32_t n) {
  if (Holds<int32_t>(array, n)) FillIdentityPermutation(Elements<int32_t>(array), n);
}

// a and b are plain pointers whose length cannot be checked here; the caller answers for it.
void SelectDoublesByMaskInHandles(MemHandle mask, MemHandle out, const double* a, const double* b,
                                  int32_t n) {
  if (!Holds<uint8_t>(mask, n) || !Holds<double>(out, n)) return;
  SelectDoublesByMask(Elements<uint8_t>(mask), Elements<double>(out), a, b, n);
}

void IncludedCaseIndexLists(MemHandle mask, MemHandle out, int32_t n) {
  // The output needs room for n indexes even if fewer are written, because a mask may exclude no
  // case.
  if (n <= 0 || !Holds<uint8_t>(mask, n) || !Holds<int32_t>(out, n)) return;
  const uint8_t* excluded = Elements<uint8_t>(mask);
  int32_t* list = Elements<int32_t>(out);
  int32_t first = 0;
  // The leading run of included cases is filled as 0, 1, 2, ... and only the rest is tested case
  // by case. A mask of 0, 0, 1, 0 gives first = 2, the run 0, 1 and then the appended 3.
  FirstExcludedIndex(excluded, n, &first);
  FillIdentityPermutation(list, first);
  AppendIncludedIndexes(excluded, list, first, n);
}

void ReplaceByteInHandle(MemHandle bytes, int32_t n, uint8_t from, uint8_t to) {
  if (Holds<uint8_t>(bytes, n)) ReplaceByte(Elements<uint8_t>(bytes), n, from, to);
}

// This and the next two functions replace the values in the block; the operation code selects what
// the shared kernel does.
void SquareDoublesInHandle(MemHandle x, int32_t n) {
  if (Holds<double>(x, n)) ApplyUnaryOperationToArray(Elements<double>(x), n, kSquareOperation);
}

void SqrtDoublesInHandle(MemHandle x, int32_t n) {
  if (Holds<double>(x, n)) ApplyUnaryOperationToArray(Elements<double>(x), n, kSqrtOperation);
}

void ReciprocalDoublesInHandle(MemHandle x, int32_t n) {
  if (Holds<double>(x, n)) {
    ApplyUnaryOperationToArray(Elements<double>(x), n, kReciprocalOperation);
  }
}

// L is a packed triangle of order n, B a full block of n times count doubles. The sizes stand
// between the two handles, whereas ForwardSolveInHandles takes both handles first.
void BackSolveManyInHandles(MemHandle L, MatrixOrder n, int32_t count, MemHandle B) {
  if (!Holds<double>(L, PackedSize(n)) || !Holds<double>(B, Product(n, count))) return;
  BackSolvePackedMany(Elements<double>(L), n, count, Elements<double>(B));
}

void InvertTriangularInHandle(MemHandle L, MatrixOrder n) {
  if (Holds<double>(L, PackedSize(n))) InvertTriangularPacked(Elements<double>(L), n);
}

// Works in the block itself, so copy A first if the matrix is still needed.
void CholeskyInHandle(MemHandle A, MatrixOrder n) {
  if (Holds<double>(A, PackedSize(n))) CholeskyPacked(Elements<double>(A), n);
}

void CountNonZeroDiagonalInHandle(MemHandle A, MatrixOrder n, int32_t* count) {
  if (Holds<double>(A, PackedSize(n))) CountNonZeroDiagonal(Elements<double>(A), n, count);
}

void CountNonZeroDiagonalByGroupInHandles(MemHandle A, MemHandle groups, MemHandle counts,
                                          MatrixOrder n, int32_t groupCount) {
  if (!Holds<double>(A, PackedSize(n)) || !Holds<int32_t>(groups, n) ||
      !Holds<int32_t>(counts, groupCount)) {
    return;
  }
  // The counts are cleared only after all three blocks have passed, so a refused call keeps the
  // old ones.
  FillLongs(0, Elements<int32_t>(counts), groupCount);
  CountNonZeroDiagonalByGroup(Elements<double>(A), Elements<int32_t>(groups),
                              Elements<int32_t>(counts), n, groupCount);
}

void ForwardSolveInHandles(MemHandle L, MemHandle B, MatrixOrder n, int32_t count) {
  if (!Holds<double>(L, PackedSize(n)) || !Holds<double>(B, Product(n, count))) return;
  ForwardSolvePackedMany(Elements<double>(L), Elements<double>(B), n, count);
}

// X holds n times p doubles and A is packed of order n, so p is the dimension that is summed over.
// The parameters come as p, then n.
void SubtractGramInHandles(MemHandle X, MemHandle A, MatrixOrder p, MatrixOrder n) {
  if (!Holds<double>(X, Product(n, p)) || !Holds<double>(A, PackedSize(n))) return;
  SubtractGramPacked(Elements<double>(X), Elements<double>(A), p, n);
}

void ExtractDiagonalInHandles(MemHandle A, MemHandle out, MatrixOrder n) {
  if (!Holds<double>(A, PackedSize(n)) || !Holds<double>(out, n)) return;
  ExtractPackedDiagonal(Elements<double>(A), Elements<double>(out), n);
}

void ScalePackedRowsInHandle(MemHandle A, MemHandle v, MatrixOrder n) {
  if (!Holds<double>(A, PackedSize(n)) || !Holds<double>(v, n)) return;
  ScalePackedRows(Elements<double>(A), Elements<double>(v), n);
}

void ScalePackedColumnsInHandle(MemHandle A, MemHandle v, MatrixOrder n) {
  if (!Holds<double>(A, PackedSize(n)) || !Holds<double>(v, n)) return;
  ScalePackedColumns(Elements<double>(A), Elements<double>(v), n);
}

namespace {

using MatrixVectorKernel = void (*)(double*, const double*, MatrixOrder, MatrixOrder);

// The rectangular kernels take one scale per row (m) or per column (p).
void RunMatrixKernel(MatrixVectorKernel kernel, MemHandle M, MemHandle v, MatrixOrder m,
                     MatrixOrder p, MatrixOrder scales) {
  // The length of v depends on the kernel: for a 2 by 3 matrix M needs 6 doubles, and v needs 2
  // when rows are scaled but 3 when columns are.
  if (!Holds<double>(M, Product(m, p)) || !Holds<double>(v, scales)) return;
  kernel(Elements<double>(M), Elements<double>(v), m, p);
}

}  // namespace

void ScaleMatrixRowsInHandles(MemHandle M, MemHandle v, MatrixOrder m, MatrixOrder p) {
  RunMatrixKernel(ScaleMatrixRows, M, v, m, p, m);
}

void DivideMatrixRowsInHandles(MemHandle M, MemHandle v, MatrixOrder m, MatrixOrder p) {
  RunMatrixKernel(DivideMatrixRows, M, v, m, p, m);
}

void DivideMatrixColumnsInHandles(MemHandle M, MemHandle v, MatrixOrder m, MatrixOrder p) {
  RunMatrixKernel(DivideMatrixColumns, M, v, m, p, p);
}

void ScaleMatrixColumnsInHandles(MemHandle M, MemHandle v, MatrixOrder m, MatrixOrder p) {
  RunMatrixKernel(ScaleMatrixColumns, M, v, m, p, p);
}

// The column scales come before the row scales, and p before m, the reverse of the single scalings
// above.
void ScaleMatrixRowsAndColumnsInHandles(MemHandle M, MemHandle columnScales, MemHandle rowScales,
                                        MatrixOrder p, MatrixOrder m) {
  if (!Holds<double>(M, Product(m, p)) || !Holds<double>(columnScales, p) ||
      !Holds<double>(rowScales, m)) {
    return;
  }
  // Both scale blocks were checked before this first pass, so M cannot be left with its rows
  // scaled and its columns not.
  ScaleMatrixRows(Elements<double>(M), Elements<double>(rowScales), m, p);
  ScaleMatrixColumns(Elements<double>(M), Elements<double>(columnScales), m, p);
}

void MultiplyPackedLowerByVectorInHandles(MemHandle L, MemHandle x, MemHandle out, MatrixOrder n) {
  if (!Holds<double>(L, PackedSize(n)) || !Holds<double>(x, n) || !Holds<double>(out, n)) {
    return;
  }
  MultiplyPackedLowerByVector(Elements<double>(L), Elements<double>(x), Elements<double>(out), n);
}

void MultiplyPackedByTransposeInHandles(MemHandle L, MemHandle out, MatrixOrder n) {
  // The product of L and its transpose is symmetric, so the output is packed as well and needs no
  // more room than L.
  if (!Holds<double>(L, PackedSize(n)) || !Holds<double>(out, PackedSize(n))) return;
  MultiplyPackedByTranspose(Elements<double>(L), Elements<double>(out), n);
}

void DotProductOfHandles(double* out, MemHandle a, MemHandle b, int32_t n) {
  if (!Holds<double>(a, n) || !Holds<double>(b, n)) return;
  DotProduct(out, n, Elements<double>(a), Elements<double>(b));
}

// Each result is the dot product of one row of M with v. Results are stored while later rows still
// read M and v, so out must be a block apart from both.
void MultiplyMatrixByVectorInHandles(MemHandle M, MemHandle v, MemHandle out, MatrixOrder p,
                                     MatrixOrder m) {
  if (!Holds<double>(M, Product(m, p)) || !Holds<double>(v, p) || !Holds<double>(out, m)) return;
  const double* matrix = Elements<double>(M);
  double* result = Elements<double>(out);
  for (ptrdiff_t i = 0; i < m; ++i) {
    // Rows lie one after another, p doubles each: with p = 3 row 2 starts at element 6. A negative
    // p passes Holds with no elements needed, and the max keeps the pointer from stepping back
    // before the block.
    DotProduct(result + i, p, matrix + i * std::max<MatrixOrder>(p, 0), Elements<double>(v));
  }
}

void ZeroDoublesInHandle(MemHandle x, int32_t n) {
  if (Holds<double>(x, n)) ZeroDoubles(Elements<double>(x), n);
}

void PackedColumnNormsInHandles(MemHandle A, MemHandle out, MatrixOrder n) {
  if (!Holds<double>(A, PackedSize(n)) || !Holds<double>(out, n)) return;
  double* norms = Elements<double>(out);
  // The next kernel adds squares to what is there, so the norms must start at zero; the root is
  // taken last, over the finished sums. A column of 3 and 4 goes from 0 to 25 to 5.
  ZeroDoubles(norms, n);
  AddColumnSquaresPacked(norms, Elements<double>(A), n);
  SqrtDoubles(norms, n);
}

}  // namespace korvel
