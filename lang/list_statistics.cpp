/*
 * Computes statistics over lists of columns, each a number vector or a signed-byte code vector,
 * for the cases a Boolean mask includes. The list functions first read their arguments into
 * ListData or CrossData, where the mask's length fixes the case count that columns and weights
 * must match. They then hand a callback to a fill helper, which creates the result vector, keeps
 * it locked while the entries are written and gives it to the caller only if the fill succeeds.
 * The later functions rank columns, combine, fill and join vectors, and count or list included
 * cases. Results under construction sit in owning holders, so an early return releases them.
 */
#include "lang/list_statistics.h"

#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "foundation/error_state.h"
#include "lang/element_conversion.h"
#include "lang/value_coercions.h"
#include "numeric/special_values.h"
#include "store/block_content.h"
#include "store/block_vector_operations.h"
#include "store/block_views.h"
#include "store/cell_constructors.h"
#include "store/cell_readers.h"
#include "store/owned_value.h"
#include "store/sorting_and_ranking.h"

namespace korvel {

namespace {

// With 64000 items the packed triangle has 64000 * 64001 / 2 = 2048032000 entries, which still
// fits a signed 32-bit count.
constexpr int32_t kMaxPackedItems = 64000;

// One list item reduced to what the block routines need. ReadColumns lets in just doubles and
// signed bytes, so a column that is not a code column can be taken as doubles.
struct Column {
  BlockId block = kNoBlock;
  ElementType type = ElementType::Double;
  bool IsCode() const { return type == ElementType::SignedByte; }
};

// Returns false so that a caller can refuse in one statement; serves failed allocations as well as
// counts too large for a result.
bool RefuseSize() {
  PostError(kOutOfMemory);
  return false;
}

// The first count elements of a block into the vector (resized to them).
template <typename Element>
bool CopyBlockElements(BlockId block, size_t count, std::vector<Element>* out) {
  // Failures here travel as a false return with a posted error, so the exception must not leave
  // this function.
  try {
    out->resize(count);
  } catch (const std::bad_alloc&) {
    return RefuseSize();
  }
  // Returning before the lock means that an empty list or vector needs no block that can be
  // locked.
  if (count == 0) return true;
  LockedBlock locked(block, LockedBlock::Access::Read);
  if (!locked.ok()) return false;
  const std::span<const Element> stored = ElementsOf<const Element>(locked.bytes());
  // A block may hold more than count elements, but a shorter one would make the copy read past its
  // end.
  if (stored.size() < count) return RefuseBadArgument();
  std::copy_n(stored.begin(), count, out->begin());
  return true;
}

// The ids of a list's elements; false silently for a value that is not a KindCellList.
bool ReadListIds(CellId list, std::vector<CellId>* ids) {
  BlockId block = kNoBlock;
  int32_t count = 0;
  if (!GetListCell(list, &block, &count)) return false;
  // Cast to size_t, a negative count would turn into a huge length.
  if (count < 0) return RefuseBadArgument();
  return CopyBlockElements(block, static_cast<size_t>(count), ids);
}

// Each item of the list a number or code column of n cases.
bool ReadColumns(CellId list, int32_t n, std::vector<Column>* columns) {
  std::vector<CellId> ids;
  if (!ReadListIds(list, &ids)) return false;
  try {
    columns->resize(ids.size());
  } catch (const std::bad_alloc&) {
    return RefuseSize();
  }
  for (size_t i = 0; i < ids.size(); ++i) {
    TypedVectorView view;
    // An item that is no typed vector and one of another element type, such as texts, are refused
    // with the same error.
    if (!ViewTypedVector(ids[i], &view) ||
        (view.elementType() != ElementType::Double &&
         view.elementType() != ElementType::SignedByte)) {
      PostError(kUnknownOperandKindError);
      return false;
    }
    if (!CheckTypedVectorView(view)) return false;
    // The block routines take a single n for column, mask and weights together, so a column of
    // another length cannot be let through.
    if (view.count != n) return RefuseBadArgument();
    (*columns)[i] = Column{view.block, view.elementType()};
  }
  return true;
}

// A typed vector of the type through the strict reader, with its count.
bool ReadStrictVector(CellId vector, ElementType type, BlockId* block, int32_t* count) {
  // Boolean picks its own reader; any other type passed in goes through the number reader, so this
  // serves Boolean and Double only.
  const bool read = type == ElementType::Boolean ? GetBooleanVectorBlock(vector, block)
                                                 : GetNumberVectorBlock(vector, block);
  // The strict reader yields just the block, so the count has to come from a view of the same
  // vector.
  TypedVectorView view;
  if (!read || !ViewTypedVector(vector, &view) || !CheckTypedVectorView(view)) return false;
  *count = view.count;
  return true;
}

// The mask's length becomes n, the case count the other arguments are checked against, so it has
// to be read first.
bool ReadMask(CellId mask, BlockId* block, int32_t* n) {
  return ReadStrictVector(mask, ElementType::Boolean, block, n);
}

// Weights go by case and not by list item: there must be exactly n of them.
bool ReadWeights(CellId weights, int32_t n, BlockId* block) {
  int32_t count = 0;
  if (!ReadStrictVector(weights, ElementType::Double, block, &count)) return false;
  return count == n || RefuseBadArgument();
}

// A number vector of exactly k elements, copied.
bool ReadParameters(CellId vector, size_t k, std::vector<double>* out) {
  BlockId block = kNoBlock;
  int32_t count = 0;
  if (!ReadStrictVector(vector, ElementType::Double, &block, &count)) return false;
  // The vectors read here hold one value per list item, and callers index them by item without a
  // further check.
  if (static_cast<size_t>(count) != k) return RefuseBadArgument();
  return CopyBlockElements(block, k, out);
}

// A new number vector of count entries filled by fill(entries); released when fill fails.
template <typename Fill>
bool NewFilledNumberVector(int64_t count, Fill fill, CellId* out) {
  // The count arrives in 64 bits so that a product of two list lengths can be tested here before
  // it is narrowed.
  if (count > std::numeric_limits<int32_t>::max()) return RefuseSize();
  OwnedValue vector;
  BlockId block = kNoBlock;
  if (!NewNumberVector(static_cast<int32_t>(count), &block, vector.out())) return false;
  {
    // The inner braces end the write lock before the finished vector is handed to the caller.
    LockedBlock locked(block, LockedBlock::Access::Write);
    if (!locked.ok() || !fill(ElementsOf<double>(locked.bytes()))) return false;
  }
  *out = vector.Release();
  return true;
}

// One statistic per item: statistic(i, column, &result); a pending error or cancel before an
// item fails the call.
template <typename ItemStatistic>
bool ForEachItem(const std::vector<Column>& columns, ItemStatistic statistic, CellId* out) {
  // Result i belongs to item i, and an empty list gives an empty vector.
  return NewFilledNumberVector(
      static_cast<int64_t>(columns.size()),
      [&](std::span<double> results) {
        for (size_t i = 0; i < columns.size(); ++i) {
          if (PollErrorPending() || !statistic(i, columns[i], &results[i])) return false;
        }
        return true;
      },
      out);
}

// The list's columns with the mask's block and case count.
struct ListData {
  // Once read, n is the length of the mask and of each column.
  std::vector<Column> columns;
  BlockId mask = kNoBlock;
  int32_t n = 0;
};

// The order matters: ReadMask sets data->n, which ReadColumns then uses as the required length.
bool ReadListData(CellId list, CellId mask, ListData* data) {
  return ReadMask(mask, &data->mask, &data->n) && ReadColumns(list, data->n, &data->columns);
}

// The cross product of two columns about their means over the included cases.
bool CrossProduct(const Column& x, const Column& y, double meanX, double meanY, BlockId mask,
                  int32_t n, int32_t divisor, double* out) {
  // The pair of column types selects one of four routines. The one for two number columns takes no
  // divisor.
  if (!x.IsCode() && !y.IsCode()) {
    return MaskedCrossProductsInBlocks(x.block, y.block, mask, n, meanX, meanY, out);
  }
  if (!x.IsCode()) {
    return MaskedSignedDeviationSumInBlocks(x.block, y.block, mask, n, divisor, &meanX, &meanY,
                                            out);
  }
  // The mixed routine expects the number column first, so here the blocks and their means are
  // swapped together; swapping only one pair would centre each column on the other's mean.
  if (!y.IsCode()) {
    return MaskedSignedDeviationSumInBlocks(y.block, x.block, mask, n, divisor, &meanY, &meanX,
                                            out);
  }
  return MaskedSignAgreementInBlocks(x.block, y.block, mask, n, divisor, &meanX, &meanY, out);
}

// Makes the same choice by column types as CrossProduct, including the swap for a code column in
// first place. The weights block must hold n entries, which ReadWeights has checked.
bool WeightedCrossProduct(const Column& x, const Column& y, double meanX, double meanY,
                          BlockId mask, BlockId weights, int32_t n, double divisor, double* out) {
  if (!x.IsCode() && !y.IsCode()) {
    return MaskedWeightedCrossProductsInBlocks(x.block, y.block, mask, weights, n, meanX, meanY,
                                               out);
  }
  if (!x.IsCode()) {
    return MaskedWeightedSignedDeviationSumInBlocks(x.block, y.block, mask, weights, n, &divisor,
                                                    &meanX, &meanY, out);
  }
  if (!y.IsCode()) {
    return MaskedWeightedSignedDeviationSumInBlocks(y.block, x.block, mask, weights, n, &divisor,
                                                    &meanY, &meanX, out);
  }
  return MaskedWeightedSignAgreementInBlocks(x.block, y.block, mask, weights, n, &divisor, &meanX,
                                             &meanY, out);
}

// Tests the size before the cast to 32 bits, and posts the error itself because TriangularCount
// refuses without posting.
bool PackedCount(size_t k, int32_t* count) {
  if (k > static_cast<size_t>(kMaxPackedItems)) return RefuseSize();
  return TriangularCount(static_cast<int32_t>(k), count);
}

// A new packed matrix of k items, entry(i, j, &value) for each (i, j), j <= i, in order; a
// false entry fails the call.
template <typename Entry>
bool NewPackedMatrix(size_t k, Entry entry, CellId* out) {
  int32_t count = 0;
  if (!PackedCount(k, &count)) return false;
  return NewFilledNumberVector(
      count,
      [&](std::span<double> packed) {
        // Entries follow the lower triangle row by row: (0,0), (1,0), (1,1), (2,0) and so on.
        // Entry (i, j) therefore sits at i * (i + 1) / 2 + j, for example (2,1) at 3 + 1 = 4.
        size_t at = 0;
        for (size_t i = 0; i < k; ++i) {
          for (size_t j = 0; j <= i; ++j, ++at) {
            if (!entry(i, j, &packed[at])) return false;
          }
        }
        return true;
      },
      out);
}

}  // namespace

// Gives one result per item, from the byte routine for code columns and the double routine for
// number columns, both with the same divisor.
bool ReduceEachListVector(CellId list, CellId mask, int32_t divisor, CellId* out) {
  ListData data;
  if (!ReadListData(list, mask, &data)) return false;
  return ForEachItem(
      data.columns,
      [&](size_t, const Column& column, double* result) {
        return column.IsCode()
                   ? MaskedByteMeanInBlocks(column.block, data.mask, data.n, divisor, result)
                   : MaskedMeanInBlocks(column.block, data.mask, data.n, divisor, result);
      },
      out);
}

bool WeightedMeanOfEachListVector(CellId list, double divisor, CellId mask, CellId weights,
                                  CellId* out) {
  ListData data;
  BlockId w = kNoBlock;
  // The weights come last because their required length, data.n, is known only after the mask has
  // been read.
  if (!ReadListData(list, mask, &data) || !ReadWeights(weights, data.n, &w)) return false;
  return ForEachItem(
      data.columns,
      [&](size_t, const Column& column, double* result) {
        return column.IsCode()
                   ? MaskedSignedMeanInBlocks(column.block, data.mask, w, data.n, divisor, result)
                   : MaskedWeightedMeanInBlocks(column.block, data.mask, w, data.n, divisor,
                                                result);
      },
      out);
}

bool RootSumSquaresOfEachListVector(CellId list, int32_t divisor, CellId mask, CellId means,
                                    CellId* out) {
  ListData data;
  std::vector<double> mean;
  // The means must match the number of items, so they are read once the columns are known.
  if (!ReadListData(list, mask, &data) || !ReadParameters(means, data.columns.size(), &mean)) {
    return false;
  }
  return ForEachItem(
      data.columns,
      [&](size_t i, const Column& column, double* result) {
        // The routine's success is kept while the root is taken. If it failed, the root has no
        // effect, since the false return discards the whole vector.
        const bool ok =
            column.IsCode()
                ? MaskedSignCountInBlocks(column.block, data.mask, data.n, divisor, &mean[i], result)
                : MaskedSumSquaresInBlocks(column.block, data.mask, data.n, mean[i], result);
        *result = std::sqrt(*result);
        return ok;
      },
      out);
}

// Like RootSumSquaresOfEachListVector, with two lengths to satisfy: one mean per item, but one
// weight per case.
bool WeightedRootSumSquaresOfEachListVector(CellId list, double divisor, CellId mask,
                                            CellId means, CellId weights, CellId* out) {
  ListData data;
  std::vector<double> mean;
  BlockId w = kNoBlock;
  if (!ReadListData(list, mask, &data) || !ReadParameters(means, data.columns.size(), &mean) ||
      !ReadWeights(weights, data.n, &w)) {
    return false;
  }
  return ForEachItem(
      data.columns,
      [&](size_t i, const Column& column, double* result) {
        // Both routines write the sum into result, and the square root is then taken in place for
        // either column type.
        const bool ok = column.IsCode()
                            ? MaskedFlaggedWeightSumInBlocks(column.block, data.mask, w, data.n,
                                                             &divisor, &mean[i], result)
                            : MaskedWeightedSquaresInBlocks(column.block, data.mask, w, data.n,
                                                            mean[i], result);
        *result = std::sqrt(*result);
        return ok;
      },
      out);
}

namespace {

// The parameters of a cross matrix, read and checked.
struct CrossData {
  // Carries the mask and case count for both lists. Means and scales ending in 0 go with this
  // list, those ending in 1 with the second.
  ListData first;
  std::vector<Column> second;
  std::vector<double> means0;
  std::vector<double> means1;
  std::vector<double> scales0;
  std::vector<double> scales1;
};

bool ReadCrossData(CellId first, CellId second, CellId mask, CellId means0, CellId means1,
                   CellId scales0, CellId scales1, CrossData* data) {
  // The second list is checked against the first list's n, so one mask covers the columns of both.
  if (!ReadListData(first, mask, &data->first) ||
      !ReadColumns(second, data->first.n, &data->second)) {
    return false;
  }
  // The two lists may have different numbers of items, so each pair of means and scales is checked
  // against its own list.
  const size_t k0 = data->first.columns.size();
  const size_t k1 = data->second.size();
  return ReadParameters(means0, k0, &data->means0) && ReadParameters(means1, k1, &data->means1) &&
         ReadParameters(scales0, k0, &data->scales0) &&
         ReadParameters(scales1, k1, &data->scales1);
}

// Rows i of the second list, columns j of the first; cross(j, i, &value) gives an entry
// before its scales.
template <typename Cross>
bool FillCrossMatrix(const CrossData& data, Cross cross, CellId* out) {
  const size_t k0 = data.first.columns.size();
  const size_t k1 = data.second.size();
  // The product is formed in 64 bits; two long lists could overflow 32 bits before the helper has
  // a chance to refuse the size.
  return NewFilledNumberVector(
      static_cast<int64_t>(k0) * static_cast<int64_t>(k1),
      [&](std::span<double> matrix) {
        for (size_t i = 0; i < k1; ++i) {
          for (size_t j = 0; j < k0; ++j) {
            double entry = 0.0;
            if (PollErrorPending() || !cross(j, i, &entry)) return false;
            // Rows are k0 wide. With k0 = 3 and k1 = 2, the entry for i = 1, j = 2 lands at 1 * 3
            // + 2 = 5, the last of six.
            matrix[i * k0 + j] = entry * data.scales0[j] * data.scales1[i];
          }
        }
        return true;
      },
      out);
}

}  // namespace

// The result is a full matrix stored as one flat vector, not a packed triangle, since the two
// lists need not be the same.
bool CrossMatrixOfLists(CellId first, CellId second, int32_t divisor, CellId mask, CellId means0,
                        CellId means1, CellId scales0, CellId scales1, CellId* out) {
  CrossData data;
  if (!ReadCrossData(first, second, mask, means0, means1, scales0, scales1, &data)) return false;
  return FillCrossMatrix(
      data,
      [&](size_t j, size_t i, double* entry) {
        return CrossProduct(data.first.columns[j], data.second[i], data.means0[j], data.means1[i],
                            data.first.mask, data.first.n, divisor, entry);
      },
      out);
}

bool WeightedCrossMatrixOfLists(CellId first, CellId second, double divisor, CellId mask,
                                CellId means0, CellId means1, CellId scales0, CellId scales1,
                                CellId weights, CellId* out) {
  CrossData data;
  BlockId w = kNoBlock;
  // Weights are checked against data.first.n, the case count that both lists share.
  if (!ReadCrossData(first, second, mask, means0, means1, scales0, scales1, &data) ||
      !ReadWeights(weights, data.first.n, &w)) {
    return false;
  }
  return FillCrossMatrix(
      data,
      [&](size_t j, size_t i, double* entry) {
        return WeightedCrossProduct(data.first.columns[j], data.second[i], data.means0[j],
                                    data.means1[i], data.first.mask, w, data.first.n, divisor,
                                    entry);
      },
      out);
}

bool PairwiseMatrixOfList(CellId list, int32_t divisor, CellId mask, CellId means, CellId* out) {
  ListData data;
  std::vector<double> mean;
  if (!ReadListData(list, mask, &data) || !ReadParameters(means, data.columns.size(), &mean)) {
    return false;
  }
  return NewPackedMatrix(
      data.columns.size(),
      [&](size_t i, size_t j, double* entry) {
        // A product that fails, or an error already pending, stores the missing value and the fill
        // goes on. The caller still gets a matrix, whereas CorrelationMatrixOfList fails as a
        // whole. The products are left unscaled.
        if (PollErrorPending() ||
            !CrossProduct(data.columns[j], data.columns[i], mean[j], mean[i], data.mask, data.n,
                          divisor, entry)) {
          *entry = MissingValue;
        }
        return true;
      },
      out);
}

bool CorrelationMatrixOfList(CellId list, int32_t divisor, CellId mask, CellId means,
                             CellId scales, CellId* out) {
  ListData data;
  std::vector<double> mean;
  std::vector<double> scale;
  if (!ReadListData(list, mask, &data) || !ReadParameters(means, data.columns.size(), &mean) ||
      !ReadParameters(scales, data.columns.size(), &scale)) {
    return false;
  }
  return NewPackedMatrix(
      data.columns.size(),
      [&](size_t i, size_t j, double* entry) {
        if (PollErrorPending()) return false;
        // The diagonal is set without computing a product: 1, or 0 for a column whose scale is 0,
        // so such a column has zeros there and not a false 1.
        if (i == j) {
          *entry = scale[i] == 0 ? 0.0 : 1.0;
          return true;
        }
        // Off the diagonal the product is multiplied by both scales: a product of 4 with scales
        // 0.5 and 0.25 becomes 4 * 0.125 = 0.5.
        if (!CrossProduct(data.columns[j], data.columns[i], mean[j], mean[i], data.mask, data.n,
                          divisor, entry)) {
          return false;
        }
        *entry = *entry * (scale[i] * scale[j]);
        return true;
      },
      out);
}

// Computes the diagonal like the other entries, unlike CorrelationMatrixOfList, which sets it to 0
// or 1.
bool WeightedPairwiseMatrixOfList(CellId list, double divisor, CellId mask, CellId means,
                                  CellId weights, CellId scales, CellId* out) {
  ListData data;
  std::vector<double> mean;
  std::vector<double> scale;
  BlockId w = kNoBlock;
  if (!ReadListData(list, mask, &data) || !ReadParameters(means, data.columns.size(), &mean) ||
      !ReadParameters(scales, data.columns.size(), &scale) || !ReadWeights(weights, data.n, &w)) {
    return false;
  }
  return NewPackedMatrix(
      data.columns.size(),
      [&](size_t i, size_t j, double* entry) {
        // A failed entry ends the call and the matrix is released; no missing value takes its
        // place.
        if (PollErrorPending() ||
            !WeightedCrossProduct(data.columns[j], data.columns[i], mean[j], mean[i], data.mask,
                                  w, data.n, divisor, entry)) {
          return false;
        }
        *entry = *entry * scale[i] * scale[j];
        return true;
      },
      out);
}

// Entries in a lower triangle with its diagonal: k = 3 gives 6 and k = 0 gives 0. Outside 0 to
// 64000 it returns false, posts nothing and leaves out untouched.
bool TriangularCount(int32_t k, int32_t* out) {
  if (k < 0 || k > kMaxPackedItems) return false;
  // For k = 64000 the product is 4096064000 before it is halved, which is too large for 32 bits.
  const int64_t wide = k;
  *out = static_cast<int32_t>(wide * (wide + 1) / 2);
  return true;
}

// Builds a list of k number vectors, each holding the ranks of one column's n cases. The caller
// states k, n and m, and they are accepted only if they match the list, the mask and its included
// cases.
bool ApplyToEachListItem(CellId list, CellId mask, int32_t k, int32_t n, int32_t m, CellId* out) {
  ListData data;
  if (!ReadListData(list, mask, &data)) return false;
  int32_t included = 0;
  // A negative k becomes a huge size_t and so fails the comparison too.
  if (static_cast<size_t>(k) != data.columns.size() || n != data.n ||
      !CountIncludedCases(data.mask, n, &included) || included != m) {
    return RefuseBadArgument();
  }
  // The ranking reads its keys as doubles, so code columns are refused, and this happens before
  // any list is created.
  for (const Column& column : data.columns) {
    if (column.IsCode()) {
      PostError(kUnknownOperandKindError);
      return false;
    }
  }
  OwnedValue ranks;
  BlockId ids = kNoBlock;
  if (!NewEmptyListCell(k, &ids, ranks.out())) return false;
  for (int32_t i = 0; i < k; ++i) {
    CellId item = kNoCell;
    BlockId block = kNoBlock;
    // FillDoublesInBlock takes the address of its value, so the constant needs a name.
    constexpr double kMissing = MissingValue;
    if (!NewNumberVector(n, &block, &item)) return false;
    // The list owns the item from here on.
    if (!WriteBlockLong(ids, i, item)) {
      // The write failed, so the list does not hold the item and nothing else would release it.
      ReleaseCell(item);
      return false;
    }
    // With no included case the ranking writes nothing: every rank is missing.
    if (!FillDoublesInBlock(&kMissing, block, n) ||
        !RankCasesByKey(block, data.columns[static_cast<size_t>(i)].block, data.mask, n, m, true,
                        true)) {
      // The item is already in the list and ranks still owns the list, so this return needs no
      // release by hand.
      return false;
    }
  }
  *out = ranks.Release();
  return true;
}

// Works element by element on two vectors of equal length; different lengths return false and post
// nothing here.
bool CombineNumberVectors(BinaryOperationCode code, CellId a, CellId b, CellId* out) {
  OwnedValue left;
  OwnedValue right;
  BlockId aBlock = kNoBlock;
  BlockId bBlock = kNoBlock;
  int32_t aCount = 0;
  int32_t bCount = 0;
  if (!NumberVectorParts(a, left.out(), &aBlock, &aCount) ||
      !NumberVectorParts(b, right.out(), &bBlock, &bCount) || aCount != bCount) {
    return false;
  }
  // The operation writes over its first block, so it runs on a duplicate and the block behind a
  // keeps its values.
  OwnedBlock copy;
  if (!DuplicateBlock(aBlock, copy.out()) ||
      !ApplyBinaryOpToBlocks(code, copy.id(), bBlock, aCount) ||
      !NewNumberVectorCell(copy.id(), aCount, out)) {
    return false;
  }
  // The new cell now owns the block; without this the holder would release it as well.
  copy.Release();
  return true;
}

// Like LongVectorFilled, it creates the vector first and fills it afterwards, so a failed fill
// must release it; the holder does that.
bool NumberVectorFilled(const double* value, int32_t n, CellId* out) {
  OwnedValue vector;
  BlockId block = kNoBlock;
  if (!NewNumberVector(n, &block, vector.out()) || !FillDoublesInBlock(value, block, n)) {
    return false;
  }
  *out = vector.Release();
  return true;
}

bool LongVectorFilled(int32_t value, int32_t n, CellId* out) {
  OwnedValue vector;
  BlockId block = kNoBlock;
  if (!NewLongVector(n, &block, vector.out()) || !FillLongsInBlock(value, block, n)) return false;
  *out = vector.Release();
  return true;
}

// Writes b labels for each of a groups, numbered from 0: a = 2 and b = 3 give 0,0,0,1,1,1. If
// either is 0, the vector is empty.
bool GroupLabelVector(int32_t a, int32_t b, CellId* out) {
  if (a < 0 || b < 0) return RefuseBadArgument();
  const int64_t count = static_cast<int64_t>(a) * b;
  // The limit is on bytes, not entries: at four bytes each, at most 536870911 labels pass.
  if (count * static_cast<int64_t>(sizeof(int32_t)) > std::numeric_limits<int32_t>::max()) {
    return RefuseSize();
  }
  OwnedValue vector;
  BlockId block = kNoBlock;
  if (!NewLongVector(static_cast<int32_t>(count), &block, vector.out())) return false;
  {
    LockedBlock locked(block, LockedBlock::Access::Write);
    if (!locked.ok()) return false;
    std::span<int32_t> labels = ElementsOf<int32_t>(locked.bytes());
    size_t at = 0;
    for (int32_t g = 0; g < a; ++g) {
      for (int32_t r = 0; r < b; ++r) labels[at++] = g;
    }
  }
  *out = vector.Release();
  return true;
}

// Runs in two passes: the first adds up the lengths and compares them with total, the second
// copies the numbers into a vector of that size.
bool ConcatenateListVectors(CellId list, int32_t total, CellId* out) {
  std::vector<CellId> ids;
  if (!ReadListIds(list, &ids)) return false;
  int64_t sum = 0;
  for (const CellId id : ids) {
    int32_t length = 0;
    if (!GetValueLength(id, &length)) return false;
    // Added in 64 bits, so many long items cannot wrap round to a sum that happens to equal total.
    sum += length;
  }
  if (sum != total) return RefuseBadArgument();
  return NewFilledNumberVector(
      total,
      [&](std::span<double> joined) {
        size_t at = 0;
        for (const CellId id : ids) {
          // Declared before the lock, so it is destroyed after it: the block is unlocked before
          // its vector can be released.
          OwnedValue numbers;
          BlockId block = kNoBlock;
          int32_t count = 0;
          if (!NumberVectorParts(id, numbers.out(), &block, &count)) return false;
          // The first pass measured the values themselves, this count comes from their number
          // form. Checking it against the room left keeps the copy inside the result.
          if (static_cast<size_t>(count) > joined.size() - at) return RefuseBadArgument();
          LockedBlock locked(block, LockedBlock::Access::Read);
          if (!locked.ok()) return false;
          const std::span<const double> values = ElementsOf<const double>(locked.bytes());
          std::copy_n(values.begin(), count, joined.begin() + static_cast<ptrdiff_t>(at));
          at += static_cast<size_t>(count);
        }
        return true;
      },
      out);
}

bool IncludedCaseCountOfValue(CellId mask, int32_t* out) {
  OwnedValue truths;
  BlockId block = kNoBlock;
  int32_t n = 0;
  // The left side fills in block and n before the count reads them, and truths keeps the vector
  // alive until the count is done.
  return BooleanVectorParts(mask, truths.out(), &block, &n) && CountIncludedCases(block, n, out);
}

bool IncludedCaseIndices(CellId mask, int32_t m, CellId* out) {
  OwnedValue truths;
  BlockId block = kNoBlock;
  int32_t n = 0;
  int32_t included = 0;
  if (!BooleanVectorParts(mask, truths.out(), &block, &n) ||
      !CountIncludedCases(block, n, &included)) {
    return false;
  }
  // The index vector is created with m entries and gets one for each included case, so the two
  // must agree: a mask with 3 included cases is accepted only with m = 3.
  if (included != m) return RefuseBadArgument();
  OwnedValue indices;
  BlockId index = kNoBlock;
  if (!NewLongVector(m, &index, indices.out()) || !ListIncludedCasesInBlocks(block, index, n)) {
    return false;
  }
  *out = indices.Release();
  return true;
}

// Treats each list item as a mask of its own, so the items may differ in length. The counts come
// out in list order, the form IncludedCaseIndicesOfEachItem takes.
bool IncludedCaseCountOfEachItem(CellId list, CellId* out) {
  std::vector<CellId> ids;
  if (!ReadListIds(list, &ids)) return false;
  OwnedValue counts;
  BlockId block = kNoBlock;
  if (!NewLongVector(static_cast<int32_t>(ids.size()), &block, counts.out())) return false;
  for (size_t i = 0; i < ids.size(); ++i) {
    int32_t count = 0;
    // Any item that fails ends the call, and counts releases the partly filled vector.
    if (PollErrorPending() || !IncludedCaseCountOfValue(ids[i], &count) ||
        !WriteBlockLong(block, static_cast<int32_t>(i), count)) {
      return false;
    }
  }
  *out = counts.Release();
  return true;
}

bool IncludedCaseIndicesOfEachItem(CellId list, CellId counts, CellId* out) {
  std::vector<CellId> ids;
  BlockId countBlock = kNoBlock;
  TypedVectorView view;
  if (!ReadListIds(list, &ids) || !GetLongVectorBlock(counts, &countBlock) ||
      !ViewTypedVector(counts, &view) || !CheckTypedVectorView(view)) {
    return false;
  }
  // Count i belongs to item i, so the loop may read countBlock at each index without a further
  // check.
  if (static_cast<size_t>(view.count) != ids.size()) return RefuseBadArgument();
  OwnedValue lists;
  BlockId block = kNoBlock;
  if (!NewEmptyListCell(static_cast<int32_t>(ids.size()), &block, lists.out())) return false;
  for (size_t i = 0; i < ids.size(); ++i) {
    int32_t m = 0;
    CellId indices = kNoCell;
    // IncludedCaseIndices checks m against the item's own mask, so one stale count fails the whole
    // call.
    if (PollErrorPending() || !ReadBlockLong(countBlock, static_cast<int32_t>(i), &m) ||
        !IncludedCaseIndices(ids[i], m, &indices)) {
      return false;
    }
    // The new index vector belongs to this function until the list holds it, which is why a failed
    // write releases it by hand.
    if (!WriteBlockLong(block, static_cast<int32_t>(i), indices)) {
      ReleaseCell(indices);
      return false;
    }
  }
  *out = lists.Release();
  return true;
}

// Adds up the elements of an index value. The sum runs only if the value could be read as an index
// vector, because block and count are set by that first call.
bool SumOfIndexVector(CellId value, int32_t* out) {
  OwnedValue indices;
  BlockId block = kNoBlock;
  int32_t count = 0;
  return IndexVectorParts(value, indices.out(), &block, &count) &&
         SumLongsInBlock(block, count, out);
}

}  // namespace korvel
