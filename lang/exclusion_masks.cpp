/*
 * Builds masks with one byte per case, 0 for a case kept and 1 for a case left out, and numbers
 * the categories of the cases that remain. A mask starts all zero and the exclusion passes only
 * set bytes to 1, so their order does not change the final mask. Grouping reads the mask to see
 * which categories still occur, so it has to run after the passes. Functions that make a mask keep
 * it in an owner until every step has succeeded, so a failure frees it.
 */
#include "lang/exclusion_masks.h"

#include <algorithm>
#include <new>
#include <span>
#include <vector>

#include "lang/object_answers.h"
#include "lang/value_coercions.h"
#include "lang/vector_operands.h"
#include "numeric/special_values.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/cell_constructors.h"
#include "store/id_lists.h"
#include "store/index_selections.h"
#include "store/object_values.h"
#include "store/owned_value.h"
#include "store/property_table.h"
#include "store/socket_chains.h"

namespace korvel {

namespace {

// The first n bytes of a mask, locked for writing.
class MaskBytes {
 public:
  // A negative n or a failed lock only leaves ok() false, while a block shorter than n goes
  // through RefuseBadArgument. Check ok() before indexing, because the span is empty until the
  // last step.
  MaskBytes(BlockId mask, int32_t n) : lock_(mask, LockedBlock::Access::Write) {
    if (!lock_.ok() || n < 0) return;
    if (lock_.bytes().size() < static_cast<size_t>(n)) {
      RefuseBadArgument();
      return;
    }
    bytes_ = lock_.bytes().first(static_cast<size_t>(n));
    ok_ = true;
  }
  bool ok() const { return ok_; }
  uint8_t& operator[](size_t i) const { return bytes_[i]; }

 private:
  // Held as long as the object lives, since bytes_ points into the locked block.
  LockedBlock lock_;
  std::span<uint8_t> bytes_;
  bool ok_ = false;
};

// A mask of n zero bytes, freed unless handed out.
bool NewZeroMask(int32_t n, OwnedBlock* mask) {
  if (!NewBlockOfBytes(n, mask->out())) return false;
  LockedBlock locked(mask->id(), LockedBlock::Access::Write);
  if (!locked.ok()) return false;
  std::fill(locked.bytes().begin(), locked.bytes().end(), uint8_t{0});
  return true;
}

// Marks the cases where the predicate holds for the vector's number; the vector must hold n.
template <typename Marks>
bool MarkNumbers(CellId value, BlockId mask, int32_t n, Marks marks) {
  const NumberOperand numbers(value);
  // Checked before the mask is opened, so a wrong count changes no byte.
  if (!numbers.ok() || numbers.count() != n) return false;
  MaskBytes bytes(mask, n);
  if (!bytes.ok()) return false;
  for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
    if (marks(numbers[i])) bytes[i] = 1;
  }
  return true;
}

// Turns a failed allocation into a posted error and false, so the exception does not reach
// callers.
bool ReserveBytes(std::vector<uint8_t>* bytes, size_t count, uint8_t fill) {
  try {
    bytes->assign(count, fill);
    return true;
  } catch (const std::bad_alloc&) {
    PostError(kOutOfMemory);
    return false;
  }
}

// Only makes room and adds no elements; later additions up to count then need no allocation and
// cannot throw.
bool ReserveLongs(std::vector<int32_t>* longs, size_t count) {
  try {
    longs->reserve(count);
    return true;
  } catch (const std::bad_alloc&) {
    PostError(kOutOfMemory);
    return false;
  }
}

// What a category record holds: its category numbers (one per case), its count and its
// labels.
struct CategoryParts {
  // Owns the record through which the codes and labels are reached, so use those only while this
  // struct lives.
  OwnedValue record;
  BlockId codes = kNoBlock;
  int32_t k = 0;
  CellId labels = kNoCell;  // the target relation's -106, not retained
};

bool ReadCategoryParts(CellId object, CategoryParts* parts) {
  if (!CategoriesOfObject(object, parts->record.out())) return false;
  CaseMappingBlock(parts->record.id(), &parts->codes);
  MappingTargetCaseCount(parts->record.id(), &parts->k);
  // The labels are the category relation's -106.
  const CellId record = parts->record.id();
  int32_t labels = kNoCell;
  // A record without labels is not a failure: labels stays kNoCell and the function still
  // succeeds.
  if (GetCellKind(record) == CellKind::KindCaseMapping && IsObjectCell(GetCellFcdr(record)) &&
      GetProperty(GetCellFcdr(record), kCategoryLabelsKey, &labels)) {
    parts->labels = labels;
  }
  return true;
}

// The record's numbers for n cases; a number outside 0 .. k - 1 is none (-1 when it is not
// already negative).
bool ReadCategoryNumbers(const CategoryParts& parts, int32_t n, std::vector<int32_t>* out) {
  // Fewer than n codes fails here, before the loop reads n of them; codes beyond n are ignored.
  if (n < 0 || BlockLongCount(parts.codes) < n || !ReserveLongs(out, static_cast<size_t>(n))) {
    return false;
  }
  LockedBlock codes(parts.codes, LockedBlock::Access::Read);
  if (!codes.ok()) return false;
  const std::span<const int32_t> all = ElementsOf<const int32_t>(codes.bytes());
  for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
    const int32_t code = all[i];
    // With k = 3 the codes 0, 2, 3, -4 become 0, 2, -1, -4, so a number that is not negative can
    // be used as an index below k.
    out->push_back(code >= parts.k ? -1 : code);
  }
  return true;
}

bool NewLongBlockOf(const std::vector<int32_t>& longs, BlockId* out) {
  return NewBlockFromBytes(std::span(reinterpret_cast<const uint8_t*>(longs.data()),
                                     longs.size() * sizeof(int32_t)),
                           static_cast<int32_t>(longs.size() * sizeof(int32_t)), out);
}

// The labels of the listed categories, in the list's order.
bool SelectLabels(CellId labels, const std::vector<int32_t>& categories, CellId* out) {
  OwnedValue held;
  TextVector vector;
  if (!TextVectorOfValue(labels, held.out(), &vector)) return false;
  OwnedBlock indices;
  if (!NewLongBlockOf(categories, indices.out())) return false;
  TextVector selected;
  if (!SelectTextVectorItems(vector, indices.id(), static_cast<int32_t>(categories.size()),
                             &selected)) {
    return false;
  }
  return TextVectorResult(selected, out);
}

// Relations are compared by cell identity. An object whose relation cannot be read posts the same
// error as one with a different relation.
bool RelationMatches(CellId object, CellId relation) {
  OwnedValue own;
  if (!RelationOfObject(object, own.out()) || own.id() != relation) {
    PostError(kWrongRelationError);
    return false;
  }
  return true;
}

}  // namespace

bool ExcludeMissingOfCell(CellId numbers, BlockId mask, int32_t n) {
  return MarkNumbers(numbers, mask, n, [](double x) { return IsNonFinite(x); });
}

// A case is left out when any element marks it. A failure part way keeps the marks of earlier
// elements, so the mask should then be discarded.
bool ExcludeMissingOfList(CellId list, BlockId mask, int32_t n) {
  std::vector<CellId> elements;
  if (!ReadListElements(list, &elements)) return false;
  for (CellId element : elements) {
    if (ErrorPending() || !ExcludeMissingOfCell(element, mask, n)) return false;
  }
  return true;
}

bool ExcludeMissingNumbers(CellId object, BlockId mask, int32_t n) {
  OwnedValue numbers;
  return NumbersOfObject(object, numbers.out()) && ExcludeMissingOfCell(numbers.id(), mask, n);
}

// The marks of the objects add up in one mask, so a case stays only if no object marks it.
bool ExcludeMissingOfObjects(BlockId objects, BlockId mask, int32_t n) {
  for (int32_t object : IdsInBlock(objects)) {
    if (!ExcludeMissingNumbers(object, mask, n)) return false;
  }
  return true;
}

// A selector that leads to no object leaves out nothing and succeeds. Otherwise it must have
// exactly n cases: numbers 1, 0, NaN, -2 give the marks 0, 1, 1, 0.
bool ExcludeUnselectedCases(CellId selector, BlockId mask, int32_t n) {
  CellId final = kNoCell;
  if (!FollowLinkObjects(selector, &final)) return true;
  int32_t cases = 0;
  if (!CaseCountOfObject(final, &cases) || cases != n) return false;
  OwnedValue numbers;
  if (!NumbersOfObject(final, numbers.out())) return false;
  return MarkNumbers(numbers.id(), mask, n, [](double x) { return x == 0 || IsNonFinite(x); });
}

// Codes at or above k count as uncategorised too, since they were read as -1. The numbers are read
// before the mask is opened, so a failed read marks nothing.
bool ExcludeUncategorisedCases(CellId object, BlockId mask, int32_t n) {
  CategoryParts parts;
  std::vector<int32_t> numbers;
  if (!ReadCategoryParts(object, &parts) || !ReadCategoryNumbers(parts, n, &numbers)) return false;
  MaskBytes bytes(mask, n);
  if (!bytes.ok()) return false;
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (numbers[i] < 0) bytes[i] = 1;
  }
  return true;
}

// On success the caller owns the block; on failure *mask is not written.
bool NewExclusionMaskWithSelector(CellId selector, int32_t n, BlockId* mask) {
  OwnedBlock made;
  if (!NewZeroMask(n, &made) || !ExcludeUnselectedCases(selector, made.id(), n)) return false;
  *mask = made.Release();
  return true;
}

// Takes n from the object's relation, which a selector that leads to an object must share. *n may
// already be set when a later step fails.
bool NewExclusionMaskForObject(CellId object, CellId selector, BlockId* mask, int32_t* n) {
  OwnedValue relation;
  if (!RelationOfObject(object, relation.out()) ||
      !GetRelationCaseCount(relation.id(), n) ||
      !CheckLinkedObjectRelation(selector, relation.id())) {
    return false;
  }
  return NewExclusionMaskWithSelector(selector, *n, mask);
}

// A case survives only if the selector keeps it and the object has a finite number for it.
bool PrepareExclusionMask(CellId object, CellId selector, BlockId* mask, int32_t* n) {
  OwnedBlock made;
  if (!NewExclusionMaskForObject(object, selector, made.out(), n) ||
      !ExcludeMissingNumbers(object, made.id(), *n)) {
    return false;
  }
  *mask = made.Release();
  return true;
}

// Only case counts are compared with n here, not relations, so a caller that needs the selector to
// share a relation must check that itself.
bool NewExclusionMaskForObjects(BlockId objects, CellId selector, int32_t n, BlockId* mask) {
  OwnedBlock made;
  if (!NewZeroMask(n, &made) || !ExcludeMissingOfObjects(objects, made.id(), n) ||
      !ExcludeUnselectedCases(selector, made.id(), n)) {
    return false;
  }
  *mask = made.Release();
  return true;
}

void FreeCaseGroups(CaseGroups* groups) {
  FreeBlockIfAny(groups->groups);
  ReleaseCellIfAny(groups->labels);
  *groups = CaseGroups{};
}

// Drops categories without an included case and renumbers the others without gaps, in their old
// order. An excluded case keeps a group number if its category still occurs, so readers of the
// groups must consult the mask as well.
bool GroupCasesByCategory(CellId object, BlockId mask, int32_t n, CaseGroups* out) {
  *out = CaseGroups{};
  CategoryParts parts;
  std::vector<int32_t> numbers;
  if (!ReadCategoryParts(object, &parts) || !ReadCategoryNumbers(parts, n, &numbers)) return false;
  // A negative count becomes 0, as the cast would otherwise give a huge size.
  const auto k = static_cast<size_t>(std::max(parts.k, 0));
  std::vector<uint8_t> absent;
  // Each category starts as absent (1) until an included case clears it.
  if (!ReserveBytes(&absent, k, 1)) return false;
  {
    LockedBlock included(mask, LockedBlock::Access::Read);
    if (!included.ok() || included.bytes().size() < numbers.size()) return false;
    for (size_t i = 0; i < numbers.size(); ++i) {
      if (included.bytes()[i] == 0 && numbers[i] >= 0) absent[static_cast<size_t>(numbers[i])] = 0;
    }
  }
  CaseGroups groups;
  // When no category is absent, which includes k = 0, the numbers and labels serve unchanged.
  if (std::find(absent.begin(), absent.end(), uint8_t{1}) == absent.end()) {
    if (!NewLongBlockOf(numbers, &groups.groups)) return false;
    groups.count = parts.k;
    // The labels are only borrowed from the record, so they are retained here for FreeCaseGroups
    // to release later.
    RetainCellIfAny(parts.labels);
    groups.labels = parts.labels;
    *out = groups;
    return true;
  }
  std::vector<int32_t> occurring;
  std::vector<int32_t> renumber;
  if (!ReserveLongs(&occurring, k) || !ReserveLongs(&renumber, k)) return false;
  // For k = 4, codes 0, 2, 3, 2 and mask 0, 0, 1, 0, categories 0 and 2 occur. The table becomes
  // 0, -1, 1, -1, the groups 0, 1, -1, 1 and the count 2.
  renumber.assign(k, -1);
  for (size_t c = 0; c < k; ++c) {
    if (absent[c] != 0) continue;
    renumber[c] = static_cast<int32_t>(occurring.size());
    occurring.push_back(static_cast<int32_t>(c));
  }
  for (int32_t& number : numbers) {
    if (number >= 0) number = renumber[static_cast<size_t>(number)];
  }
  if (!NewLongBlockOf(numbers, &groups.groups)) return false;
  groups.count = static_cast<int32_t>(occurring.size());
  if (!SelectLabels(parts.labels, occurring, &groups.labels)) {
    // The group block already exists by now and has no owner to free it.
    FreeCaseGroups(&groups);
    return false;
  }
  *out = groups;
  return true;
}

// On success the caller gets the cell and the labels; on failure the groups are freed and neither
// count nor labels is written.
bool GroupCasesIntoCell(CellId object, BlockId mask, int32_t n, CellId* groupCell,
                        int32_t* count, CellId* labels) {
  CaseGroups groups;
  if (!GroupCasesByCategory(object, mask, n, &groups)) return false;
  if (!NewLongVectorCell(groups.groups, n, groupCell)) {
    FreeCaseGroups(&groups);
    return false;
  }
  *count = groups.count;
  *labels = groups.labels;
  return true;
}

bool GroupCasesForPlot(CellId object, BlockId mask, int32_t n, CaseGroups* out) {
  return GroupCasesByCategory(object, mask, n, out);
}

void FreeGroupedCases(GroupedCases* cases) {
  ReleaseCellIfAny(cases->relation);
  FreeBlockIfAny(cases->mask);
  FreeCaseGroups(&cases->groups);
  *cases = GroupedCases{};
}

// Both exclusion passes come before the grouping, so a category whose cases are all unselected
// gets no group.
bool PrepareGroupedCases(CellId grouping, CellId selector, GroupedCases* out) {
  *out = GroupedCases{};
  GroupedCases cases;
  OwnedBlock mask;
  if (!RelationOfObject(grouping, &cases.relation) ||
      !GetRelationCaseCount(cases.relation, &cases.n) || !NewZeroMask(cases.n, &mask) ||
      !ExcludeUncategorisedCases(grouping, mask.id(), cases.n) ||
      !ExcludeUnselectedCases(selector, mask.id(), cases.n) ||
      !GroupCasesByCategory(grouping, mask.id(), cases.n, &cases.groups)) {
    FreeGroupedCases(&cases);
    return false;
  }
  // The mask joins the struct only now; until then its own owner frees it, and FreeGroupedCases on
  // the failure path does not free it again.
  cases.mask = mask.Release();
  *out = cases;
  return true;
}

// Here an object that leads nowhere is an error, whereas CheckLinkedObjectRelation accepts it,
// which suits an optional selector.
bool CheckObjectRelation(CellId object, CellId relation) {
  CellId final = kNoCell;
  if (!FollowLinkObjects(object, &final)) {
    PostError(kWrongRelationError);
    return false;
  }
  return RelationMatches(final, relation);
}

bool CheckLinkedObjectRelation(CellId object, CellId relation) {
  CellId final = kNoCell;
  if (!FollowLinkObjects(object, &final)) return true;
  return RelationMatches(final, relation);
}

bool RelationOfArgument(CellId node, PropertyKey key, CellId* out) {
  *out = kNoCell;
  int32_t argument = kNoCell;
  // The property is read only once the node is known to be an object cell.
  return IsObjectCell(node) && GetProperty(node, key, &argument) &&
         RelationOfObject(argument, out);
}

}  // namespace korvel
