/*
 * Computes results over the cases of a value: positions, ranks, scores, correlations, tests and
 * counts. An operand reader first turns the argument cell into numbers, texts or truth bytes; the
 * work then fills a fresh block or ResultVector, which is wrapped in a new cell and handed out
 * through the out pointer. Sorting, ranking and scoring also take a mask of one byte per case,
 * where a non-zero byte leaves the case out, and it has to be complete before the kernels run. A
 * failure at any step returns false, and blocks still held by their local owners are not handed
 * on.
 */
#include "lang/case_operations.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "foundation/error_state.h"
#include "lang/value_coercions.h"
#include "lang/value_readers.h"
#include "lang/vector_operands.h"
#include "numeric/double_kernels.h"
#include "numeric/special_values.h"
#include "store/block_content.h"
#include "store/block_vector_operations.h"
#include "store/block_views.h"
#include "store/category_coding.h"
#include "store/cell_constructors.h"
#include "store/grouped_order_statistics.h"
#include "store/owned_value.h"
#include "store/pair_correlations.h"
#include "store/sorting_and_ranking.h"
#include "store/text_sorting.h"
#include "store/text_vector_matching.h"

namespace korvel {

namespace {

// A new mask of n bytes, every case included.
bool NewZeroMask(int32_t n, OwnedBlock* mask) {
  // Zero means included, so the bytes must be cleared before the marking calls add their
  // exclusions.
  return NewBlockOfBytes(n, mask->out()) && ZeroBytesInBlock(mask->id(), n);
}

// Passes a finished block on to a new long vector cell. The local owner lets go only after the
// cell exists: releasing earlier would leave the block without an owner if the cell could not be
// made, and not releasing would leave it with two.
bool LongVectorOfBlock(OwnedBlock* block, int32_t count, CellId* out) {
  if (!NewLongVectorCell(block->id(), count, out)) return false;
  block->Release();
  return true;
}

// The same hand-over as LongVectorOfBlock, for a block of doubles.
bool NumberVectorOfBlock(OwnedBlock* block, int32_t count, CellId* out) {
  if (!NewNumberVectorCell(block->id(), count, out)) return false;
  block->Release();
  return true;
}

// The mask of the cases a score leaves out: missing values, and where the condition is 0 or
// missing.
bool ScoreMask(const NumberOperand& x, CellId condition, OwnedBlock* mask, int32_t* m) {
  const int32_t n = x.count();
  // Missing values are marked first and the condition adds its own marks to the same mask, so a
  // case counts only if it passes both. With x {1, missing, 2} and the condition {1, 1, 0}, cases
  // 1 and 2 are left out and m is 1.
  if (!NewZeroMask(n, mask) || !MarkMissingInMaskBlock(x.block(), mask->id(), n)) return false;
  if (condition != kNoCell) {
    const NumberOperand flags(condition);
    if (!flags.ok()) return false;
    // The marking below walks n flags against n mask bytes, so the two counts must agree before it
    // runs.
    if (flags.count() != n) {
      SoundBeep();
      return false;
    }
    if (!MarkZeroOrMissingInMaskBlock(flags.block(), mask->id(), n)) return false;
  }
  return CountIncludedCases(mask->id(), n, m);
}

// An excluded case keeps its own value and leaves the running sum unchanged. {1, missing, 2} gives
// {1, missing, 3}; if a condition also leaves out the last case, that case shows its own 2.
bool CumulativeSums(const NumberOperand& x, BlockId mask, std::span<double> out) {
  LockedBlock flags(mask, LockedBlock::Access::Read);
  if (!flags.ok()) return false;
  const std::span<const uint8_t> excluded = flags.bytes();
  double sum = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    if (excluded[i] != 0) {
      out[i] = x[i];
    } else {
      sum += x[i];
      out[i] = sum;
    }
  }
  return true;
}

// The mean and deviation come from the m included cases, yet every case is scored with them. For
// {1, 2, 3, 10} with the 10 left out, the mean is 2 and the deviation 1, so the 10 still scores 8.
// A missing value stays missing through the arithmetic.
bool ZScores(const NumberOperand& x, BlockId mask, int32_t m, std::span<double> out) {
  const int32_t n = x.count();
  double mean = 0.0;
  double deviation = 0.0;
  if (!MaskedMeanInBlocks(x.block(), mask, n, m, &mean) ||
      !MaskedStdDevInBlocks(x.block(), mask, n, m, mean, &deviation)) {
    return false;
  }
  for (size_t i = 0; i < out.size(); ++i) out[i] = (x[i] - mean) / deviation;
  return true;
}

}  // namespace

// With cuts {1, 2, 3}, the value 2 is class 1 in both modes, while 3.5 is class 2 in mode 0 and 3
// in mode 1, and 0.5 is -1 and 0. The mode is checked before either operand is read.
bool LookupByCuts(CellId cuts, CellId values, CutMode mode, CellId* out) {
  if (mode != kCutsAtOrBelow && mode != kCutsAtOrAbove) return false;
  const NumberOperand points(cuts);
  if (!points.ok()) return false;
  // Without a cut point every value is below (mode 0) or above (mode 1) them all.
  const int32_t none = mode == kCutsAtOrBelow ? -1 : 0;
  // Shared by the scalar and vector paths so that both treat an empty set of cuts alike; the
  // binning call is reached only with at least one cut.
  auto classify = [&](const double* x, int32_t n, int32_t* classes) {
    if (points.count() > 0) {
      BinIndexesByCuts(points.elements().data(), points.count(), x, n, classes, mode);
      return;
    }
    // Infinite values are caught here together with missing ones and get -1 in either mode.
    for (int32_t i = 0; i < n; ++i) classes[i] = IsNonFinite(x[i]) ? -1 : none;
  };
  if (IsScalarCell(values)) {
    double x = 0.0;
    if (!ValueAsNumber(values, &x)) return false;
    int32_t index = -1;
    // A scalar is classified as a vector of one element, in place on the stack.
    classify(&x, 1, &index);
    return NewIntegerCell(index, out);
  }
  const NumberOperand x(values);
  if (!x.ok()) return false;
  ResultVector<int32_t> result(ElementType::Long, x.count());
  if (!result.ok()) return false;
  classify(x.elements().data(), x.count(), result.elements().data());
  *out = result.Release();
  return true;
}

bool LookupText(CellId table, CellId key, CellId* out) {
  const TextOperand items(table);
  if (!items.ok()) return false;
  if (IsScalarCell(key)) {
    CountedString text;
    int32_t index = -1;
    // The order of the chain matters: the cell is made from index only after the search has set
    // it.
    return ValueToText(key, &text) && FindTextVectorItem(items.vector(), text, &index) &&
           NewIntegerCell(index, out);
  }
  const TextOperand keys(key);
  OwnedBlock matches;
  return keys.ok() && MatchTextVectors(items.vector(), keys.vector(), matches.out()) &&
         LongVectorOfBlock(&matches, keys.count(), out);
}

bool CorrelateValues(CellId x, CellId y, CellId* out) {
  const NumberOperand a(x);
  if (!a.ok()) return false;
  const NumberOperand b(y);
  // Cases are paired by position, so different counts cannot be correlated; unlike ScoreMask, this
  // refusal makes no beep.
  if (!b.ok() || a.count() != b.count()) return false;
  OwnedBlock mask;
  double r = 0.0;
  return NewBlockOfBytes(a.count(), mask.out()) &&
         PearsonCorrelationOfBlocks(mask.id(), a.block(), b.block(), a.count(), &r) &&
         NumberResult(r, out);
}

bool SortIndexOfNumbers(CellId value, CellId* out) {
  const NumberOperand x(value);
  if (!x.ok()) return false;
  const int32_t n = x.count();
  OwnedBlock mask;
  OwnedBlock order;
  int32_t m = 0;
  return NewZeroMask(n, &mask) && MarkMissingInMaskBlock(x.block(), mask.id(), n) &&
         CountIncludedCases(mask.id(), n, &m) &&
         SortCaseIndicesByKey(x.block(), mask.id(), n, m, true, true, true, order.out()) &&
         LongVectorOfBlock(&order, n, out);
}

// No case is masked out, which is why n is passed both as the total and as the included count.
// Empty texts therefore take part in the order like any others.
bool SortIndexOfTexts(CellId value, CellId* out) {
  const TextOperand text(value);
  if (!text.ok()) return false;
  const int32_t n = text.count();
  OwnedBlock mask;
  OwnedBlock order;
  return NewZeroMask(n, &mask) &&
         SortTextCases(text.vector(), mask.id(), n, n, true, true, false, order.out()) &&
         LongVectorOfBlock(&order, n, out);
}

// The result is a vector of doubles because tied items share a mean that may be fractional: b, a,
// B, c rank as 1.5, 0, 1.5, 3.
bool RankTexts(CellId value, CellId* out) {
  const TextOperand text(value);
  if (!text.ok()) return false;
  const int32_t n = text.count();
  OwnedBlock mask;
  OwnedBlock ranks;
  return NewZeroMask(n, &mask) && RankTextCases(text.vector(), mask.id(), n, true, ranks.out()) &&
         NumberVectorOfBlock(&ranks, n, out);
}

bool TrueCaseIndices(CellId condition, CellId* out) {
  const TruthOperand flags(condition);
  if (!flags.ok()) return false;
  const std::span<const uint8_t> truth = flags.elements();
  const auto count = static_cast<int32_t>(std::ranges::count_if(truth, [](uint8_t b) {
    return b != 0;
  }));
  // The result has to be sized before it is filled, hence two passes. Both use the same non-zero
  // test, so next ends exactly at count.
  ResultVector<int32_t> result(ElementType::Long, count);
  if (!result.ok()) return false;
  size_t next = 0;
  for (size_t i = 0; i < truth.size(); ++i) {
    if (truth[i] != 0) result[next++] = static_cast<int32_t>(i);
  }
  *out = result.Release();
  return true;
}

// Counts by the same test as TrueCaseIndices, so the relation has as many cases as that function's
// vector has elements.
bool RelationOfTrueCount(CellId condition, CellId* out) {
  const TruthOperand flags(condition);
  if (!flags.ok()) return false;
  const auto count = static_cast<int32_t>(std::ranges::count_if(
      flags.elements(), [](uint8_t b) { return b != 0; }));
  return NewRelationCell(count, out);
}

bool ScoresOfValue(CellId value, CellId condition, BuiltinFunctionNumber function, CellId* out) {
  const NumberOperand x(value);
  if (!x.ok()) return false;
  const int32_t n = x.count();
  OwnedBlock mask;
  int32_t m = 0;
  // The mask is built before the function number is looked at, so a condition of the wrong count
  // beeps even when the number is not one of the four.
  if (!ScoreMask(x, condition, &mask, &m)) return false;
  OwnedBlock scores;
  if (!NewBlockOfDoubles(n, scores.out())) return false;
  switch (function) {
    case kNormalScoresFunction:
      if (!NormalScoresInBlocks(x.block(), mask.id(), scores.id(), n)) return false;
      break;
    case kRankFunction: {
      // With no case included the ranks are left as they were: missing.
      const double missing = MissingValue;
      if (!FillDoublesInBlock(&missing, scores.id(), n) ||
          !RankCasesAscending(x.block(), mask.id(), scores.id(), n)) {
        return false;
      }
      break;
    }
    case kCumulativeSumFunction:
    case kZScoresFunction: {
      // The braces of this case end the write lock before the block is handed to its cell after
      // the switch.
      LockedBlock locked(scores.id(), LockedBlock::Access::Write);
      if (!locked.ok()) return false;
      const std::span<double> s = ElementsOf<double>(locked.bytes()).first(static_cast<size_t>(n));
      const bool ok = function == kCumulativeSumFunction ? CumulativeSums(x, mask.id(), s)
                                                         : ZScores(x, mask.id(), m, s);
      if (!ok) return false;
      break;
    }
    default:
      return false;
  }
  return NumberVectorOfBlock(&scores, n, out);
}

bool CaseSequence(int32_t n, CellId* out) {
  // A negative n is clamped to 0, and the fill below takes its length from the result, so the two
  // cannot disagree.
  ResultVector<double> result(ElementType::Double, std::max(n, 0));
  if (!result.ok()) return false;
  const double start = 0.0;
  const double step = 1.0;
  FillArithmeticSequence(&start, &step, static_cast<int32_t>(result.elements().size()),
                         result.elements().data());
  *out = result.Release();
  return true;
}

bool FiniteTest(CellId value, CellId* out) {
  if (IsScalarCell(value)) {
    double x = 0.0;
    return ValueAsNumber(value, &x) && NewBooleanCell(IsNonFinite(x) ? 0 : 1, out);
  }
  const NumberOperand x(value);
  if (!x.ok()) return false;
  ResultVector<uint8_t> result(ElementType::Boolean, x.count());
  if (!result.ok()) return false;
  const std::span<uint8_t> finite = result.elements();
  // Missing and infinite elements both become 0; only finite numbers become 1.
  for (size_t i = 0; i < finite.size(); ++i) finite[i] = IsNonFinite(x[i]) ? 0 : 1;
  *out = result.Release();
  return true;
}

bool ValueLengthCell(CellId value, CellId* out) {
  int32_t length = 0;
  return GetValueLength(value, &length) && NewIntegerCell(length, out);
}

bool NestWithinCategories(CellId relation, CellId text, CellId* out) {
  static_cast<void>(relation);
  if (!CheckCell(text)) return false;
  if (GetCellKind(text) != CellKind::KindTextVector) {
    PostError(kUnknownOperandKindError);
    return false;
  }
  // This struct only borrows the cell's own fields and is not freed here, unlike labels, which the
  // coding call makes.
  const TextVector items{GetCellFcar(text), GetCellFcdr(text), GetCellThird(text)};
  int32_t categories = 0;
  OwnedBlock codes;
  TextVector labels;
  if (!CategoryCoding(items, &categories, codes.out(), &labels)) return false;
  // Only the codes are needed, so the labels go at once and no later return has to free them.
  FreeTextVector(labels);
  try {
    // One counter for each category, starting at 0. The allocation may throw, and the handler
    // below turns that into a posted error.
    std::vector<int32_t> seen(static_cast<size_t>(categories), 0);
    LockedBlock code(codes.id(), LockedBlock::Access::Write);
    if (!code.ok()) return false;
    for (int32_t& c : ElementsOf<int32_t>(code.bytes()).first(static_cast<size_t>(items.count))) {
      // Each code is overwritten in place by the number of earlier items with that code; the
      // post-increment reads the count before adding the current item. The texts a, b, a, a become
      // 0, 0, 1, 2. A negative code has no counter and must not be used as an index.
      c = c < 0 ? -1 : seen[static_cast<size_t>(c)]++;
    }
  } catch (const std::bad_alloc&) {
    PostError(kOutOfMemory);
    return false;
  }
  return LongVectorOfBlock(&codes, items.count, out);
}

}  // namespace korvel
