/*
 * Folds the category records of an object's arguments into one record whose codes number every
 * combination of their categories, and answers requests about the current object from it. A record
 * is a case mapping: its first field is the block of codes, its second the relation of categories,
 * its third the relation of cases. Text and categories answers read the folded record. The labels
 * and codes of a single argument are instead rebuilt by repetition from the arguments' category
 * counts, so both paths must keep the same category order. Answers go to the result slot, failures
 * to the error state.
 */
#include "lang/crossed_variables.h"

#include <algorithm>
#include <new>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/string_lists.h"
#include "lang/list_building.h"
#include "lang/object_answers.h"
#include "lang/value_coercions.h"
#include "store/argument_relations.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/dependency_links.h"
#include "store/id_lists.h"
#include "store/object_names.h"
#include "store/object_types.h"
#include "store/object_values.h"
#include "store/owned_value.h"
#include "store/property_table.h"
#include "store/slot_lists.h"
#include "store/text_vectors.h"
#include "store/window_kinds.h"

namespace korvel {

namespace {

// Result item i is function 247 + i, so the level functions must keep consecutive codes.
constexpr int32_t kFirstLevelFunction = 247;
constexpr ErrorCode kCancelledError = 700;

using LabelItems = std::vector<std::vector<uint8_t>>;

// The labels of a category record's target relation; false when it has none.
bool LabelsOf(CellId record, LabelItems* out) {
  int32_t labels = kNoCell;
  if (!GetProperty(GetCellFcdr(record), kCategoryLabelsKey, &labels) || !IsLiveCell(labels)) {
    return false;
  }
  // Destruction runs in reverse order, so the lock declared below ends first and this value
  // outlives the reading of the items.
  OwnedValue held;
  TextVector vector;
  if (!TextVectorOfValue(labels, held.out(), &vector)) return false;
  LockedTextVector locked(vector, LockedBlock::Access::Read, LockedTextVector::Check::Full);
  if (!locked.ok()) return false;
  out->clear();
  out->reserve(static_cast<size_t>(locked.count()));
  for (int32_t i = 0; i < locked.count(); ++i) {
    const std::span<const uint8_t> item = locked.Item(i);
    // Copied, because the span is a view that is good only while the vector is locked.
    out->emplace_back(item.begin(), item.end());
  }
  return true;
}

// A new text vector cell of the items, in order.
bool TextCellOf(const std::vector<const std::vector<uint8_t>*>& items, CellId* out) {
  std::vector<uint8_t> characters;
  std::vector<int32_t> ends;
  ends.reserve(items.size());
  for (const std::vector<uint8_t>* item : items) {
    // A null item adds no characters but still gets an end below, so it becomes an empty text and
    // later items keep their places: "a", null, "b" give the characters "ab" and the ends 1, 1, 2.
    if (item != nullptr) characters.insert(characters.end(), item->begin(), item->end());
    // Ends are 32-bit, so the total is checked before the narrowing cast.
    if (characters.size() > static_cast<size_t>(INT32_MAX)) {
      PostError(kTooManyCasesError);
      return false;
    }
    ends.push_back(static_cast<int32_t>(characters.size()));
  }
  return NewTextVectorCellFromParts(characters, ends, out);
}

// The codes of a case mapping, one per case of its source relation.
std::vector<int32_t> CodesOf(CellId mapping) {
  const BlockId indices = GetCellFcar(mapping);
  std::vector<int32_t> codes = IdsInBlock(indices);
  int32_t cases = 0;
  // Entries past the relation's case count are cut, so they yield no labels. A shorter block, or a
  // count that cannot be read, leaves the codes as they are.
  if (GetRelationCaseCount(GetCellThird(mapping), &cases) && cases >= 0 &&
      static_cast<size_t>(cases) < codes.size()) {
    codes.resize(static_cast<size_t>(cases));
  }
  return codes;
}

// The crossed labels: every y label with every x label, "y,x", y changing slowest.
bool CrossedLabels(const LabelItems& y, const LabelItems& x, CellId* out) {
  CountedString separator;
  CopyListString(&separator, kCrossedTitleList, kCrossedSeparatorItem);
  const std::span<const uint8_t> comma = CountedText(separator);
  LabelItems joined;
  joined.reserve(y.size() * x.size());
  // The loop order must agree with the code a * nx + b that CrossOneStep writes: with y labels a,
  // b and x labels u, v, w, "b,v" lands at index 1 x 3 + 1 = 4.
  for (const std::vector<uint8_t>& first : y) {
    for (const std::vector<uint8_t>& second : x) {
      std::vector<uint8_t> label(first);
      label.insert(label.end(), comma.begin(), comma.end());
      label.insert(label.end(), second.begin(), second.end());
      joined.push_back(std::move(label));
    }
  }
  // These point into joined, which must not grow from here on.
  std::vector<const std::vector<uint8_t>*> items;
  items.reserve(joined.size());
  for (const std::vector<uint8_t>& label : joined) items.push_back(&label);
  return TextCellOf(items, out);
}

// List order is the order of the fold, and result item numbers index the same list.
std::vector<int32_t> ArgumentsOf(CellId object) { return IdsInProperty(object, kFirstListKey); }

// The crossed record of the object's arguments, folded left.
bool CrossedRecord(CellId object, CellId* out) {
  const std::vector<int32_t> arguments = ArgumentsOf(object);
  // Fails without posting; AnswerCrossedCategories then supplies the general error.
  if (arguments.empty()) return false;
  OwnedValue accumulated;
  if (!CategoriesOfObject(arguments[0], accumulated.out())) return false;
  // The accumulated record is always the y side, so earlier arguments change slower: counts 2, 3,
  // 2 grow to 6 and then 12 categories. A single argument skips the loop and its own record is the
  // result.
  for (size_t i = 1; i < arguments.size(); ++i) {
    OwnedValue next;
    if (!CategoriesOfObject(arguments[i], next.out())) return false;
    OwnedValue crossed;
    if (!CrossVariables(accumulated.id(), next.id(), crossed.out())) return false;
    // The old record is let go before its holder takes over the new one, since a plain overwrite
    // of the id would lose it.
    accumulated.Reset();
    *accumulated.out() = crossed.Release();
  }
  *out = accumulated.Release();
  return true;
}

// The category counts of the arguments, in order.
bool CategoryCounts(CellId object, std::vector<int64_t>* out) {
  // Counts are appended, so the vector must come in empty for index i to match argument i.
  for (const int32_t argument : ArgumentsOf(object)) {
    int32_t count = 0;
    if (!CategoryCountOfObject(argument, &count)) return false;
    out->push_back(count);
  }
  return true;
}

void NoCaseLabels() { RaiseListedError(kNoCaseLabelsItem); }

// Each case's crossed label.
void AnswerCrossedText(CellId object) {
  OwnedValue record;
  if (!CrossedRecord(object, record.out())) return;
  LabelItems labels;
  if (!LabelsOf(record.id(), &labels)) {
    NoCaseLabels();
    return;
  }
  const std::vector<int32_t> codes = CodesOf(record.id());
  std::vector<const std::vector<uint8_t>*> items;
  items.reserve(codes.size());
  for (const int32_t code : codes) {
    // A code without a label, such as -1 for a missing case, becomes an empty text, so the answer
    // still has one item per code.
    items.push_back(code >= 0 && static_cast<size_t>(code) < labels.size()
                        ? &labels[static_cast<size_t>(code)]
                        : nullptr);
  }
  CellId text = kNoCell;
  if (TextCellOf(items, &text)) SetResultSlot(text);
}

void AnswerCrossedCategories(CellId object) {
  CellId record = kNoCell;
  if (CrossedRecord(object, &record)) {
    // Posted only when nothing is pending, so a more exact error from the crossing step is kept.
    SetResultSlot(record);
  } else if (!ErrorPending()) {
    PostError(kCancelledError);
  }
}

// The k-th argument's codes or labels, one per crossed category: each "after" times in a row,
// the whole sequence "before" times.
struct ItemShape {
  CellId argument = kNoCell;
  int64_t before = 1;
  int64_t after = 1;
  int64_t own = 0;
};

// Multiplies into before and after, so the shape must come in with its defaults of 1. An item
// outside the argument list fails without posting.
bool ShapeOfItem(CellId object, int32_t item, ItemShape* out) {
  const std::vector<int32_t> arguments = ArgumentsOf(object);
  if (item < 0 || static_cast<size_t>(item) >= arguments.size()) return false;
  std::vector<int64_t> counts;
  if (!CategoryCounts(object, &counts)) return false;
  out->argument = arguments[static_cast<size_t>(item)];
  out->own = counts[static_cast<size_t>(item)];
  int64_t total = 1;
  // For counts 2, 3, 2 and item 1, before is 2, own is 3 and after is 2, which makes 12 items. The
  // total is checked after each factor, so the 64-bit product cannot overflow before the test.
  for (size_t i = 0; i < counts.size(); ++i) {
    total *= counts[i];
    if (total > INT32_MAX) {
      PostError(kTooManyCasesError);
      return false;
    }
    if (i < static_cast<size_t>(item)) out->before *= counts[i];
    if (i > static_cast<size_t>(item)) out->after *= counts[i];
  }
  return true;
}

void AnswerItemLabels(const ItemShape& shape) {
  OwnedValue record;
  LabelItems labels;
  if (!CategoriesOfObject(shape.argument, record.out())) return;
  if (!LabelsOf(record.id(), &labels)) {
    NoCaseLabels();
    return;
  }
  std::vector<const std::vector<uint8_t>*> items;
  items.reserve(static_cast<size_t>(shape.before * shape.own * shape.after));
  // With labels u, v, w, before = 2 and after = 2 this gives u,u,v,v,w,w twice over.
  for (int64_t round = 0; round < shape.before; ++round) {
    for (const std::vector<uint8_t>& label : labels) {
      for (int64_t time = 0; time < shape.after; ++time) items.push_back(&label);
    }
  }
  CellId text = kNoCell;
  if (TextCellOf(items, &text)) SetResultSlot(text);
}

void AnswerItemCategories(CellId object, const ItemShape& shape) {
  OwnedValue crossed;
  OwnedValue own;
  if (!CrossedRecord(object, crossed.out()) || !CategoriesOfObject(shape.argument, own.out())) {
    return;
  }
  const CellId crossedRelation = GetCellFcdr(crossed.id());
  BlockId indices = kNoBlock;
  OwnedValue mapping;
  // Here the crossed categories play the cases: the mapping runs from the crossed relation to the
  // argument's own categories. For the first of two arguments with 2 and 3 categories the codes
  // are 0,0,0,1,1,1.
  if (!NewCaseMappingFor(GetCellFcdr(own.id()), crossedRelation, &indices, mapping.out())) return;
  {
    LockedBlock locked(indices, LockedBlock::Access::Write);
    if (!locked.ok()) return;
    const std::span<int32_t> codes = ElementsOf<int32_t>(locked.bytes());
    size_t at = 0;
    for (int64_t round = 0; round < shape.before; ++round) {
      for (int64_t code = 0; code < shape.own; ++code) {
        // The test on at keeps the writes inside the block should the counts and its size
        // disagree.
        for (int64_t time = 0; time < shape.after && at < codes.size(); ++time) {
          codes[at++] = static_cast<int32_t>(code);
        }
      }
    }
  }
  SetResultSlot(mapping.Release());
}

void AnswerItemRelation(CellId object) {
  OwnedValue crossed;
  if (!CrossedRecord(object, crossed.out())) return;
  // The relation belongs to the record, which is let go on return, so the slot gets a reference of
  // its own.
  SetResultSlot(RetainCellId(GetCellFcdr(crossed.id())));
}

// Defined further down, so that the public functions between can wrap them in their handlers for
// failed allocations.
void AnswerItem(CellId object);
bool CrossOneStep(CellId y, CellId x, CellId* out);

}  // namespace

bool IsCrossedObject(CellId object) {
  return GetAnalysisSubkind(object) == kCrossedVariableSubkind;
}

bool CrossVariables(CellId y, CellId x, CellId* out) {
  // The label vectors can throw; callers see a posted error and false instead of an exception.
  try {
    return CrossOneStep(y, x, out);
  } catch (const std::bad_alloc&) {
    PostError(kOutOfMemory);
    return false;
  }
}

namespace {

bool CrossOneStep(CellId y, CellId x, CellId* out) {
  *out = kNoCell;
  if (GetCellKind(y) != CellKind::KindCaseMapping || GetCellKind(x) != CellKind::KindCaseMapping) {
    return false;
  }
  // Codes are paired case by case, which has a meaning only when both records have the same source
  // relation.
  const CellId source = GetCellThird(y);
  if (GetCellThird(x) != source) {
    PostError(kArgumentRelationsDifferError);
    return false;
  }
  int32_t ny = 0;
  int32_t nx = 0;
  MappingTargetCaseCount(y, &ny);
  MappingTargetCaseCount(x, &nx);
  // Widened before multiplying: 50000 x 50000 = 2500000000 would not fit 32 bits.
  const int64_t product = static_cast<int64_t>(ny) * nx;
  if (product > INT32_MAX) {
    PostError(kTooManyCasesError);
    return false;
  }
  OwnedValue relation;
  if (!NewRelationCell(static_cast<int32_t>(product), relation.out())) return false;
  LabelItems yLabels;
  LabelItems xLabels;
  // Labels are optional: if either side lacks them the crossing still succeeds, and the new
  // relation simply has none.
  if (LabelsOf(y, &yLabels) && LabelsOf(x, &xLabels)) {
    CellId labels = kNoCell;
    if (!CrossedLabels(yLabels, xLabels, &labels)) return false;
    // Until the property is added the label cell is still held here, so a failure must release it.
    if (!AddProperty(relation.id(), kCategoryLabelsKey, labels)) {
      ReleaseCell(labels);
      return false;
    }
  }
  BlockId indices = kNoBlock;
  OwnedValue mapping;
  if (!NewCaseMappingFor(relation.id(), source, &indices, mapping.out())) return false;
  {
    LockedBlock yLock(GetCellFcar(y), LockedBlock::Access::Read);
    LockedBlock xLock(GetCellFcar(x), LockedBlock::Access::Read);
    LockedBlock outLock(indices, LockedBlock::Access::Write);
    if (!yLock.ok() || !xLock.ok() || !outLock.ok()) return false;
    const std::span<const int32_t> yCodes = ElementsOf<int32_t>(yLock.bytes());
    const std::span<const int32_t> xCodes = ElementsOf<int32_t>(xLock.bytes());
    const std::span<int32_t> crossed = ElementsOf<int32_t>(outLock.bytes());
    // The shortest of the three blocks sets how many cases can be paired.
    const size_t n = std::min({crossed.size(), yCodes.size(), xCodes.size()});
    for (size_t i = 0; i < n; ++i) {
      // With nx = 3, codes 1 and 1 give 1 x 3 + 1 = 4, and a missing code on either side gives -1.
      // As a < ny and b < nx, the result stays below the product checked above, so 32 bits are
      // enough.
      const int32_t a = yCodes[i];
      const int32_t b = xCodes[i];
      // Codes past their relation only come from a damaged record; they have no category.
      crossed[i] = a < 0 || b < 0 || a >= ny || b >= nx ? -1 : a * nx + b;
    }
    // Cases with no pair of codes are written as missing, not left unset.
    std::fill(crossed.begin() + static_cast<std::ptrdiff_t>(n), crossed.end(), -1);
  }
  *out = mapping.Release();
  return true;
}

}  // namespace

int32_t CrossResultItemToCode(int32_t item) {
  return item >= 0 && item < kLevelVariableCount ? kFirstLevelFunction + item : -1;
}

int32_t CrossResultCodeToItem(int32_t function) {
  // 249 gives item 2; 251 gives 4, which is out of range and becomes -1.
  const int32_t item = function - kFirstLevelFunction;
  return item >= 0 && item < kLevelVariableCount ? item : -1;
}

void AnswerCrossedVariableRequest() {
  const CellId object = CurrentSlotObject();
  if (!IsCrossedObject(object)) return;
  try {
    switch (CurrentRequestMode()) {
      case RequestMode::Text: AnswerCrossedText(object); break;
      case RequestMode::Categories: AnswerCrossedCategories(object); break;
      default: break;
    }
  } catch (const std::bad_alloc&) {
    PostError(kOutOfMemory);
  }
}

void AnswerCrossedResultItem() {
  const CellId object = CurrentSlotObject();
  if (!IsCrossedObject(object)) return;
  // Recorded before the answer is worked out, so the dependency stands even if that fails.
  RecordValueDependency(object);
  try {
    AnswerItem(object);
  } catch (const std::bad_alloc&) {
    PostError(kOutOfMemory);
  }
}

namespace {

void AnswerItem(CellId object) {
  ItemShape shape;
  // The shape comes first for every mode, so even a name is answered only when the arguments'
  // categories can be counted.
  if (!ShapeOfItem(object, CurrentRequestItem(), &shape)) return;
  switch (CurrentRequestMode()) {
    case RequestMode::Name: {
      CountedString name;
      GetDisplayName(shape.argument, &name);
      ReturnNameText(name);
      break;
    }
    // Labels are text already, so data and text share one answer.
    case RequestMode::Data:
    case RequestMode::Text: AnswerItemLabels(shape); break;
    case RequestMode::Relation: AnswerItemRelation(object); break;
    case RequestMode::Categories: AnswerItemCategories(object, shape); break;
  }
}

}  // namespace

}  // namespace korvel
