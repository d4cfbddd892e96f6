/*
 * Reads, gathers, shifts and chooses elements of cells according to their kind. SubscriptValue is
 * the entry for indexing: it sends one index to GetValueElement and an index vector to
 * IndexValueElements, each of which branches on the value's kind. SetCases is built wholly from
 * the other operations: it inverts the index, subscripts the values, marks the valid places and
 * selects by condition. Results are held by owning wrappers until complete, so an early return
 * frees partial work. Some calls report failure by a pending error instead of a return value, and
 * those are followed by an ErrorPending check.
 */
#include "lang/element_access.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <vector>

#include "foundation/error_state.h"
#include "lang/comparisons.h"
#include "lang/element_conversion.h"
#include "lang/value_coercions.h"
#include "lang/value_readers.h"
#include "lang/vector_operands.h"
#include "numeric/special_values.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/cell_constructors.h"
#include "store/cell_readers.h"
#include "store/index_selections.h"
#include "store/owned_value.h"
#include "store/text_vector_builders.h"

namespace korvel {

namespace {

using enum CellKind;

// This is an answer and not a failure: an index outside comes back as true with a missing value,
// while false is kept for real errors.
bool MissingNumber(CellId* out) { return NumberResult(MissingValue, out); }

// A plain string is first read as a text vector, so both kinds share one path. The texts value
// keeps that vector alive until the item has been copied into its own string cell. The index is
// passed on unchecked, and an outside one is left to GetTextVectorItem.
bool ItemAsString(CellId value, int32_t index, CellId* out) {
  OwnedValue texts;
  TextVector vector;
  CountedString item;
  return TextVectorOfValue(value, texts.out(), &vector) &&
         GetTextVectorItem(vector, index, &item) && NewStringCellFromPString(item, out);
}

bool ReferenceListElement(CellId list, int32_t index, CellId* out) {
  std::vector<CellId> elements;
  if (!ReadListElements(list, &elements)) return false;
  // The sign is tested before the cast, since a negative index has no meaning as a size. With
  // three elements, index 3, index -1 and an empty slot all give the missing number.
  if (index < 0 || static_cast<size_t>(index) >= elements.size() ||
      elements[static_cast<size_t>(index)] == kNoCell) {
    return MissingNumber(out);
  }
  *out = RetainCellId(elements[static_cast<size_t>(index)]);
  return true;
}

bool TypedElement(CellId vector, int32_t index, CellId* out) {
  TypedVectorView view;
  // The type code is checked before elementType() is used, because the element size and the new
  // cell's kind both depend on it.
  if (!ViewTypedVector(vector, &view) || !IsKnownElementType(view.type) ||
      !CheckTypedVectorView(view)) {
    return false;
  }
  if (index < 0 || index >= view.count) return MissingNumber(out);
  const int32_t size = ElementTypeSize(view.elementType());
  std::array<uint8_t, 8> element{};
  const std::span<uint8_t> bytes = std::span(element).first(static_cast<size_t>(size));
  // The element's type code doubles as the kind of the scalar cell, so a Long element becomes a
  // Long scalar without any conversion.
  return ReadBlockElement(view.block, index, bytes, size) &&
         NewScalarCell(bytes, static_cast<CellKind>(view.type), out);
}

// Works in two passes: all indices are resolved first, and the block and list cell are made only
// when every one names an element. A failure halfway therefore has no references to undo.
bool GatherReferences(CellId list, std::span<const int32_t> indices, CellId* out) {
  std::vector<CellId> elements;
  if (!ReadListElements(list, &elements)) return false;
  std::vector<CellId> chosen;
  if (!ReserveIds(&chosen, indices.size())) return false;
  for (const int32_t j : indices) {
    // Polled once per index so that a long gather can be interrupted.
    if (PollErrorPending()) return false;
    // Stricter than ReferenceListElement: there is no missing reference to put in a list, so an
    // outside index or an empty slot fails the whole gather.
    if (j < 0 || static_cast<size_t>(j) >= elements.size()) return false;
    const CellId element = elements[static_cast<size_t>(j)];
    if (element == kNoCell) return false;
    chosen.push_back(element);
  }
  const auto count = static_cast<int32_t>(chosen.size());
  OwnedBlock block;
  if (!NewBlockFromBytes(std::span(reinterpret_cast<const uint8_t*>(chosen.data()),
                                   chosen.size() * sizeof(CellId)),
                         count * static_cast<int32_t>(sizeof(CellId)), block.out())) {
    return false;
  }
  const CellKind elementKind = GetCellKind(list) == KindRefValList ? KindRefVal : KindRefObj;
  // The block stays owned here until the list cell exists, so a failure at this point frees it.
  // After success the cell holds it and Release gives it up, which keeps it from being freed
  // twice.
  if (!NewReferenceListCell(elementKind, block.id(), count, out)) return false;
  block.Release();
  // The new list holds its elements.
  for (const CellId element : chosen) RetainCell(element);
  return true;
}

// The source vector is put together from the cell's three fields and only borrowed; the chosen
// vector is the new storage that goes into the result.
bool GatherTexts(CellId vector, BlockId indices, int32_t count, CellId* out) {
  TextVector chosen;
  return SelectTextVectorItems(
             TextVector{GetCellFcar(vector), GetCellFcdr(vector), GetCellThird(vector)}, indices,
             count, &chosen) &&
         TextVectorResult(chosen, out);
}

// An element outside the vector: the missing number, or every bit set.
void FillOutside(ElementType type, std::span<uint8_t> element) {
  if (type == ElementType::Double) {
    std::memcpy(element.data(), &MissingValue, sizeof(double));
  } else {
    // In a signed Long these bits read as -1, which ValidIndexVector in turn counts as not valid.
    std::ranges::fill(element, uint8_t{0xFF});
  }
}

// The elements at the indices, one element of `size` bytes each; Word, when not void, is an
// unsigned type of that size, so that the copy of each element is one load and one store
// rather than a call.
template <typename Word>
void GatherElements(std::span<const uint8_t> from, std::span<uint8_t> to,
                    std::span<const int32_t> indices, int32_t count, size_t size,
                    ElementType type) {
  // The caller's switch matches Word to the size, so this keeps the same value but makes it a
  // compile-time constant for the copies below.
  if constexpr (!std::is_void_v<Word>) size = sizeof(Word);
  for (size_t k = 0; k < indices.size(); ++k) {
    const int32_t j = indices[k];
    uint8_t* element = to.data() + k * size;
    // The bound is the vector's count, not the length of the bytes, as a block may be larger than
    // its elements need. Indices 2, 0, 5 into the doubles 10, 20, 30 give 30, 10 and the missing
    // number.
    if (j >= 0 && j < count) {
      if constexpr (std::is_void_v<Word>) {
        std::memcpy(element, from.data() + static_cast<size_t>(j) * size, size);
      } else {
        Word word;
        // Going through memcpy avoids any demand on the alignment of the bytes.
        std::memcpy(&word, from.data() + static_cast<size_t>(j) * sizeof(Word), sizeof(Word));
        std::memcpy(element, &word, sizeof(Word));
      }
    } else {
      FillOutside(type, std::span<uint8_t>(element, size));
    }
  }
}

bool GatherTypedElements(CellId vector, std::span<const int32_t> indices, CellId* out) {
  TypedVectorView view;
  if (!ViewTypedVector(vector, &view) || !IsKnownElementType(view.type)) {
    PostError(kUnknownOperandKindError);
    return false;
  }
  if (!CheckTypedVectorView(view)) return false;
  const auto size = static_cast<size_t>(ElementTypeSize(view.elementType()));
  // The read lock is held until the function ends, since the span of source bytes is used after
  // the result vector has been allocated.
  LockedBlock source(view.block, LockedBlock::Access::Read);
  if (!source.ok()) return false;
  const std::span<const uint8_t> from = source.bytes();
  OwnedValue result;
  BlockId block = kNoBlock;
  if (!NewTypedVector(view.elementType(), static_cast<int32_t>(indices.size()), &block,
                      result.out())) {
    return false;
  }
  {
    // The enclosing block ends the write lock before the finished vector is handed to the caller.
    LockedBlock target(block, LockedBlock::Access::Write);
    if (!target.ok()) return false;
    const std::span<uint8_t> to = target.bytes();
    // Both blocks are measured once here, which is what lets GatherElements copy without checking
    // each access. A negative count is taken as 0 so that the cast to an unsigned size cannot turn
    // it into a huge one.
    if (to.size() < indices.size() * size ||
        from.size() < static_cast<size_t>(std::max(view.count, 0)) * size) {
      return RefuseBadArgument();
    }
    const ElementType type = view.elementType();
    switch (size) {
      case 1: GatherElements<uint8_t>(from, to, indices, view.count, size, type); break;
      case 2: GatherElements<uint16_t>(from, to, indices, view.count, size, type); break;
      case 4: GatherElements<uint32_t>(from, to, indices, view.count, size, type); break;
      case 8: GatherElements<uint64_t>(from, to, indices, view.count, size, type); break;
      default: GatherElements<void>(from, to, indices, view.count, size, type); break;
    }
  }
  *out = result.Release();
  return true;
}

// The first n numbers of a vector branch into a new number vector; a branch shorter than the
// condition beeps and fails.
bool BranchNumbers(const NumberOperand& branch, int32_t n, CellId* out, BlockId* block) {
  if (branch.count() < n) {
    SoundBeep();
    return false;
  }
  OwnedValue result;
  // The numbers are copied because SelectNumbers overwrites places in the result, and the branch's
  // own block must keep its values. The block id is returned beside the cell so that the caller
  // can write to it directly.
  if (!NewNumberVector(n, block, result.out()) || !CopyBlockDoubles(*block, branch.block(), n)) {
    return false;
  }
  *out = result.Release();
  return true;
}

// A new block of the condition's bytes inverted.
bool InvertedFlags(const TruthOperand& condition, OwnedBlock* out) {
  const int32_t n = condition.count();
  if (!NewBlockOfBytes(n, out->out())) return false;
  LockedBlock flags(out->id(), LockedBlock::Access::Write);
  if (!flags.ok()) return false;
  const std::span<uint8_t> bytes = flags.bytes();
  // Any nonzero byte counts as true, so 0, 1, 2 become 1, 0, 0.
  for (size_t i = 0; i < static_cast<size_t>(n); ++i) bytes[i] = condition[i] == 0 ? 1 : 0;
  return true;
}

// Takes one of three paths: two single numbers fill a new vector, a single number and a vector
// patch a copy of the vector, and two vectors are merged element by element. The result has the
// condition's count in each case.
bool SelectNumbers(const TruthOperand& condition, CellId whenTrue, CellId whenFalse,
                   bool trueSingle, bool falseSingle, CellId* out) {
  const int32_t n = condition.count();
  double a = 0.0;
  double b = 0.0;
  // Single branches are converted before anything is allocated, so one that has no number ends the
  // call early.
  if (trueSingle && !ValueAsNumber(whenTrue, &a)) return false;
  if (falseSingle && !ValueAsNumber(whenFalse, &b)) return false;
  if (trueSingle && falseSingle) {
    ResultVector<double> result(ElementType::Double, n);
    if (!result.ok()) return false;
    const std::span<double> x = result.elements();
    for (size_t i = 0; i < x.size(); ++i) x[i] = condition[i] != 0 ? a : b;
    *out = result.Release();
    return true;
  }
  if (trueSingle || falseSingle) {
    // The vector branch's numbers with the single one put where the condition picks it.
    const NumberOperand branch(trueSingle ? whenFalse : whenTrue);
    if (!branch.ok()) return false;
    OwnedValue result;
    BlockId block = kNoBlock;
    if (!BranchNumbers(branch, n, result.out(), &block)) return false;
    OwnedBlock inverted;
    // SetNumberAtExcludedCases writes where a flag is set. A single true branch can use the
    // condition as it is: with 1, 0, 1, the number 9 and the vector 10, 20, 30 the result is 9,
    // 20, 9. A single false branch needs the opposite places, so the flags are inverted to 0, 1,
    // 0, and the number 9 then gives 10, 9, 30.
    if (falseSingle && !InvertedFlags(condition, &inverted)) return false;
    const BlockId flags = trueSingle ? condition.block() : inverted.id();
    if (!SetNumberAtExcludedCases(block, flags, n, trueSingle ? &a : &b)) return false;
    *out = result.Release();
    return true;
  }
  const NumberOperand t(whenTrue);
  const NumberOperand e(whenFalse);
  if (!t.ok() || !e.ok()) return false;
  // Only a shorter branch is refused. This check is also what makes the unchecked pointers in the
  // loop below valid for all n elements.
  if (t.count() < n || e.count() < n) {
    SoundBeep();
    return false;
  }
  ResultVector<double> result(ElementType::Double, n);
  if (!result.ok()) return false;
  const std::span<double> x = result.elements();
  const uint8_t* c = condition.elements().data();
  const double* tv = t.elements().data();
  const double* ev = e.elements().data();
  for (size_t i = 0; i < x.size(); ++i) x[i] = c[i] != 0 ? tv[i] : ev[i];
  *out = result.Release();
  return true;
}

// A text branch read for n items: the vector itself, or a copy of its first n items.
class TextBranch {
 public:
  // The flag ok_ is set only at the very end, so each early return leaves the object unusable and
  // callers must test ok() before vector().
  TextBranch(CellId value, int32_t n) : operand_(value) {
    if (!operand_.ok()) return;
    if (operand_.count() < n) {
      SoundBeep();
      return;
    }
    // ReplaceFlaggedItems and MergeTextVectorsByFlags are not given n for a branch, so the branch
    // must have exactly n items. One that already does is borrowed from operand_; a longer one is
    // cut to a copy.
    if (operand_.count() == n) {
      vector_ = operand_.vector();
    } else if (CopyTextVectorRange(operand_.vector(), 0, n, &copy_)) {
      vector_ = copy_;
      owned_ = true;
    } else {
      return;
    }
    ok_ = true;
  }
  ~TextBranch() {
    // Only the copy belongs to this object. A borrowed vector is left to operand_.
    if (owned_) FreeTextVector(copy_);
  }
  // Two objects sharing one copied vector would both free it, so copying is ruled out.
  TextBranch(const TextBranch&) = delete;
  TextBranch& operator=(const TextBranch&) = delete;
  bool ok() const { return ok_; }
  const TextVector& vector() const { return vector_; }

 private:
  // Kept as a member and not as a local of the constructor, because vector_ may refer to storage
  // this operand holds.
  TextOperand operand_;
  TextVector vector_;
  TextVector copy_;
  bool owned_ = false;
  bool ok_ = false;
};

// Follows the same three paths as SelectNumbers, with single branches turned into text first. A
// single number beside a text vector therefore takes part as its text.
bool SelectTexts(const TruthOperand& condition, CellId whenTrue, CellId whenFalse,
                 bool trueSingle, bool falseSingle, CellId* out) {
  const int32_t n = condition.count();
  CountedString a;
  CountedString b;
  if (trueSingle && !ValueToText(whenTrue, &a)) return false;
  if (falseSingle && !ValueToText(whenFalse, &b)) return false;
  TextVector chosen;
  if (trueSingle && falseSingle) {
    return TextVectorFromFlags(condition.block(), n, a, b, &chosen) &&
           TextVectorResult(chosen, out);
  }
  if (trueSingle || falseSingle) {
    const TextBranch branch(trueSingle ? whenFalse : whenTrue, n);
    if (!branch.ok()) return false;
    OwnedBlock inverted;
    // ReplaceFlaggedItems puts the single text where a flag is set, so a single false branch needs
    // the condition turned around.
    if (falseSingle && !InvertedFlags(condition, &inverted)) return false;
    const BlockId flags = trueSingle ? condition.block() : inverted.id();
    return ReplaceFlaggedItems(flags, trueSingle ? a : b, branch.vector(), &chosen) &&
           TextVectorResult(chosen, out);
  }
  // The true branch is tested before the false one is read, so two short branches beep once and
  // not twice.
  const TextBranch t(whenTrue, n);
  if (!t.ok()) return false;
  const TextBranch e(whenFalse, n);
  if (!e.ok()) return false;
  return MergeTextVectorsByFlags(condition.block(), t.vector(), e.vector(), &chosen) &&
         TextVectorResult(chosen, out);
}

}  // namespace

bool GetValueElement(CellId value, int32_t index, CellId* out) {
  if (!CheckCell(value)) return false;
  switch (GetCellKind(value)) {
    case KindString:
    case KindTextVector:
      return ItemAsString(value, index, out);
    case KindCellList: {
      int32_t count = 0;
      CellId element = kNoCell;
      // Unlike the reference and typed vectors, a cell list has no missing element to offer, so an
      // outside index or an empty place fails.
      if (!GetListCellCount(value, &count) || index < 0 || index >= count ||
          !GetListCellElement(value, index, &element) || element == kNoCell) {
        return false;
      }
      *out = RetainCellId(element);
      return true;
    }
    case KindRefValList:
    case KindRefObjList:
      return ReferenceListElement(value, index, out);
    case KindTypedVector:
      return TypedElement(value, index, out);
    default:
      *out = RetainCellId(value);
      return true;
  }
}

bool IndexValueElements(CellId value, BlockId indices, int32_t count, CellId* out) {
  if (!CheckCell(value)) return false;
  const CellKind kind = GetCellKind(value);
  // Text goes first because its selection takes the block id itself, so no lock is needed here.
  if (kind == KindTextVector) return GatherTexts(value, indices, count, out);
  // Scalars, strings and cell lists are refused here although GetValueElement accepts them;
  // SubscriptValue handles scalar values before it would get this far.
  if (kind != KindRefValList && kind != KindRefObjList && kind != KindTypedVector) {
    PostError(kUnknownOperandKindError);
    return false;
  }
  LockedBlock locked(indices, LockedBlock::Access::Read);
  if (!locked.ok()) return false;
  const std::span<const int32_t> all = ElementsOf<const int32_t>(locked.bytes());
  // The count may be less than the block has room for, and only the first count entries are used.
  // The lock lasts through the gather, since the chosen span points into the block.
  if (count < 0 || static_cast<size_t>(count) > all.size()) return RefuseBadArgument();
  const std::span<const int32_t> chosen = all.first(static_cast<size_t>(count));
  if (kind == KindTypedVector) return GatherTypedElements(value, chosen, out);
  return GatherReferences(value, chosen, out);
}

bool SubscriptValue(CellId value, CellId index, CellId* out) {
  if (!CheckCell(value) || !CheckCell(index)) return false;
  if (!IsScalarCell(value)) {
    if (!IsScalarCell(index)) {
      const IndexOperand indices(index);
      return indices.ok() && IndexValueElements(value, indices.block(), indices.count(), out);
    }
    // A failed conversion shows only as a pending error, so the integer must not be used before
    // that check.
    const int32_t i = ValueAsInteger(index);
    if (ErrorPending()) return false;
    return GetValueElement(value, i, out);
  }
  // A scalar value is spread over the index by a selection: the value 7 with indices 0, -1, 4
  // gives 7, missing, 7. No upper bound applies, as a scalar is its own element everywhere.
  OwnedValue valid;
  OwnedValue missing;
  return ValidIndexVector(index, valid.out()) && MissingNumber(missing.out()) &&
         SelectByCondition(valid.id(), value, missing.id(), out);
}

bool InvertIndexVector(CellId length, CellId index, CellId* out) {
  int32_t n = 0;
  if (!GetValueLength(length, &n)) return false;
  const IndexOperand indices(index);
  if (!indices.ok()) return false;
  ResultVector<int32_t> result(ElementType::Long, n);
  if (!result.ok()) return false;
  const std::span<int32_t> inverse = result.elements();
  // The value -1 marks places that no index names, and ValidIndexVector later reads it as not
  // valid.
  std::ranges::fill(inverse, -1);
  const std::span<const int32_t> idx = indices.elements();
  for (size_t k = 0; k < idx.size(); ++k) {
    const int32_t j = idx[k];
    // Length 5 with indices 3, 1, 3 gives -1, 1, -1, 2, -1: the third entry overwrites the first
    // at place 3. The loop must run in ascending order for the last duplicate to win.
    if (j >= 0 && j < n) inverse[static_cast<size_t>(j)] = static_cast<int32_t>(k);
  }
  *out = result.Release();
  return true;
}

bool ValidIndexVector(CellId index, CellId* out) {
  const IndexOperand indices(index);
  if (!indices.ok()) return false;
  ResultVector<uint8_t> result(ElementType::Boolean, indices.count());
  if (!result.ok()) return false;
  const std::span<uint8_t> valid = result.elements();
  // Only the sign is tested, so an index past the end of some vector still counts as valid.
  for (size_t i = 0; i < valid.size(); ++i) valid[i] = indices[i] >= 0 ? 1 : 0;
  *out = result.Release();
  return true;
}

bool SetCases(CellId target, CellId index, CellId values, CellId* out) {
  OwnedValue inverse;
  OwnedValue picked;
  OwnedValue valid;
  // With target 10, 20, 30, 40, indices 2, 0 and values 7, 8, the inverse is 1, -1, 0, -1, the
  // picked values are 8, missing, 7, missing and the valid flags 1, 0, 1, 0, which gives 8, 20, 7,
  // 40. The flags come from the inverse and not from the picked values, so a missing number among
  // the values, or a place beyond their end, is stored as missing and does not keep the target's
  // element.
  return InvertIndexVector(target, index, inverse.out()) &&
         SubscriptValue(values, inverse.id(), picked.out()) &&
         ValidIndexVector(inverse.id(), valid.out()) &&
         SelectByCondition(valid.id(), picked.id(), target, out);
}

bool LagValue(CellId vector, CellId fill, CellId shift, CellId* out) {
  // 64 bits, so that a shift of -2^31 has a magnitude.
  const int64_t k = ValueAsInteger(shift);
  if (ErrorPending()) return false;
  double filler = 0.0;
  if (!ValueAsNumber(fill, &filler)) return false;
  const NumberOperand x(vector);
  if (!x.ok()) return false;
  ResultVector<double> result(ElementType::Double, x.count());
  if (!result.ok()) return false;
  const std::span<double> lagged = result.elements();
  const std::span<const double> old = x.elements();
  const auto n = static_cast<int64_t>(old.size());
  for (int64_t i = 0; i < n; ++i) {
    // Each place looks back by the shift. For 1, 2, 3, 4 and fill 0, a shift of 1 gives 0, 1, 2, 3
    // and a shift of -1 gives 2, 3, 4, 0. A shift as large as the vector leaves nothing but the
    // fill.
    const int64_t from = i - k;
    lagged[static_cast<size_t>(i)] =
        from >= 0 && from < n ? old[static_cast<size_t>(from)] : filler;
  }
  *out = result.Release();
  return true;
}

bool SelectByCondition(CellId condition, CellId whenTrue, CellId whenFalse, CellId* out) {
  if (!CheckCell(condition)) return false;
  // A scalar condition chooses a whole branch, which keeps its own kind and length. Only the
  // chosen branch is checked, so the other may be unusable without harm.
  if (IsScalarCell(condition)) {
    const bool truth = ValueIsTrue(condition);
    if (ErrorPending()) return false;
    const CellId chosen = truth ? whenTrue : whenFalse;
    if (!CheckCell(chosen)) return false;
    *out = RetainCellId(chosen);
    return true;
  }
  const TruthOperand flags(condition);
  if (!flags.ok()) return false;
  CellKind common{};
  bool trueSingle = false;
  bool falseSingle = false;
  // Besides the common kind this finds which branches are single values, and that decides the path
  // taken in SelectTexts or SelectNumbers.
  if (!CommonElementKind(whenTrue, whenFalse, &common, &trueSingle, &falseSingle)) return false;
  // Any common kind other than text is handled as numbers, so the result is then a vector of
  // doubles even when both branches hold integers.
  if (common == KindString) {
    return SelectTexts(flags, whenTrue, whenFalse, trueSingle, falseSingle, out);
  }
  return SelectNumbers(flags, whenTrue, whenFalse, trueSingle, falseSingle, out);
}

}  // namespace korvel
