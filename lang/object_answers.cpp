/*
 * Computes and caches the forms in which an object can be asked for. A cached form follows one
 * path: the dependency is recorded, the property is looked up, and on a miss the form is computed,
 * stored under its key and handed to the caller. Categories rest on two other answers, the text
 * form and the relation, so asking for them can fill the text cache too. The list builders run one
 * of these answers over a block of object ids and stop at the first failure. References held
 * midway sit in OwnedValue, so an early return gives them up.
 */
#include "lang/object_answers.h"

#include <vector>

#include "foundation/error_state.h"
#include "lang/builtin_catalogue.h"
#include "lang/value_coercions.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/category_coding.h"
#include "store/cell_constructors.h"
#include "store/dependency_links.h"
#include "store/evaluation_context.h"
#include "store/id_lists.h"
#include "store/object_values.h"
#include "store/owned_value.h"
#include "store/property_table.h"

namespace korvel {

namespace {

bool Halted() { return ErrorPending() || GetErrorState().userCancel; }

// The cell cached under the key, retained.
bool CachedForm(CellId object, PropertyKey key, CellId* out) {
  int32_t cell = kNoCell;
  // A property whose cell is no longer live counts as a miss, so the form is computed again.
  if (!IsObjectCell(object) || !GetProperty(object, key, &cell) || !IsLiveCell(cell)) return false;
  *out = RetainCellId(cell);
  return true;
}

// The cell goes into the cache retained; the caller keeps its own reference.
void KeepForm(CellId object, PropertyKey key, CellId cell) {
  RetainCell(cell);
  // When the property cannot be added, the reference just taken is given back. The form is then
  // not kept, but the caller still gets its answer.
  if (!AddProperty(object, key, cell)) ReleaseCell(cell);
}

// What the object's window kind answers for the mode; none for any other object.
CellId AnswerOfKind(CellId object, RequestMode mode) {
  if (GetCellKind(object) != CellKind::KindIconObject) return kNoCell;
  // When Finish returns false the kind has no answer, and the caller falls back on the object's
  // data.
  ResultSlotScope slot;
  RequestOfObject(mode, object);
  CellId answer = kNoCell;
  return slot.Finish(&answer) ? answer : kNoCell;
}

using Coercion = bool (*)(CellId value, CellId* out);

// The data coerced, kept under the key; a window or icon object's kind is asked first when
// mode says so.
bool FormOfObject(CellId object, PropertyKey key, Coercion coerce, bool askKind, RequestMode mode,
                  CellId* out) {
  *out = kNoCell;
  // This comes before the cache lookup because a cached answer makes the asking computation depend
  // on the object just as a computed one does.
  RecordValueDependency(object);
  if (CachedForm(object, key, out)) return true;
  if (!IsObjectCell(object) || Halted()) return false;
  CellId form = askKind ? AnswerOfKind(object, mode) : kNoCell;
  // An error raised while the kind was asked stops the fallback; a mere lack of an answer does
  // not. Success is judged below by whether form was set, not by what the calls return.
  if (form == kNoCell && !ErrorPending()) {
    OwnedValue data;
    if (GetObjectData(object, data.out())) coerce(data.id(), &form);
  }
  if (form == kNoCell) return false;
  KeepForm(object, key, form);
  *out = form;
  return true;
}

// The categories coded from the object's text: codes per case and the labels of a new
// relation of one case per category.
bool BuildCategoryRecord(CellId object, CellId* out) {
  OwnedValue text;
  OwnedValue relation;
  // The text supplies the codes and the relation becomes the mapping's source, so an object
  // without a relation gets no record.
  if (!TextOfObject(object, text.out()) || !RelationOfObject(object, relation.out())) return false;
  OwnedValue held;
  TextVector vector;
  if (!TextVectorOfValue(text.id(), held.out(), &vector)) return false;
  int32_t k = 0;
  OwnedBlock codes;
  TextVector labels;
  // The texts {b, a, b, "", c} give k = 3, codes {1, 0, 1, -1, 2} and labels {a, b, c}.
  if (!CategoryCoding(vector, &k, codes.out(), &labels)) return false;
  CellId labelCell = kNoCell;
  if (!NewTextVectorCell(labels, &labelCell)) {
    // The labels are freed by hand because no cell took them over. Once the cell exists, releasing
    // the cell is enough.
    FreeTextVector(labels);
    return false;
  }
  OwnedValue target;
  if (!NewRelationCell(k, target.out())) {
    ReleaseCell(labelCell);
    return false;
  }
  // On success the label cell's reference passes to the property, which is why it is released here
  // on failure alone.
  if (!AddProperty(target.id(), kCategoryLabelsKey, labelCell)) {
    ReleaseCell(labelCell);
    return false;
  }
  if (!NewCaseMappingCell(codes.id(), target.id(), relation.id(), out)) return false;
  // The mapping owns the codes block now, so the local owner must let go of it without freeing it.
  codes.Release();
  return true;
}

template <typename Form>
bool ListOfObjects(BlockId objects, int32_t count, CellKind elementKind, Form form, CellId* out) {
  // The ids are copied out first, so the loop does not depend on the block while elements are
  // being evaluated.
  const std::vector<int32_t> ids = IdsInBlock(objects);
  if (count < 0 || static_cast<size_t>(count) > ids.size()) return RefuseBadArgument();
  BlockId block = kNoBlock;
  OwnedValue list;
  if (!NewCellIdBlock(count, &block)) return false;
  // A plain list has its own constructor; the other element kinds go through the one that takes
  // the kind.
  const bool made = elementKind == CellKind::KindCellList
                        ? NewListCell(block, count, list.out())
                        : NewReferenceListCell(elementKind, block, count, list.out());
  // Until a list cell exists the block belongs to nobody and is freed here. Later failures leave
  // that to the list, together with the elements already written.
  if (!made) {
    FreeBlock(block);
    return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    CellId element = kNoCell;
    // Testing before each element lets a cancel stop a long list between two evaluations.
    if (Halted() || !form(ids[static_cast<size_t>(i)], &element)) return false;
    // The list's block owns the reference from here on.
    if (!WriteBlockLong(block, i, element)) {
      ReleaseCell(element);
      return false;
    }
  }
  *out = list.Release();
  return true;
}

}  // namespace

bool ValueOfCell(CellId cell, CellId* out) {
  *out = kNoCell;
  if (Halted() || cell < 0 || !CheckCell(cell)) return false;
  switch (GetCellKind(cell)) {
    case CellKind::KindObject:
    case CellKind::KindIconObject:
      return GetObjectData(cell, out);
    case CellKind::KindFunctionCall:
      return CallBuiltin(cell, static_cast<BuiltinFunctionNumber>(GetCellCode(cell)), out);
    case CellKind::KindAlias: {
      const CellId constant = GetCellFcdr(cell);
      // A constant whose cell has died fails here instead of handing out a reference to it.
      if (!IsLiveCell(constant)) return false;
      *out = RetainCellId(constant);
      return true;
    }
    // The extra reference lets the caller release the result in the same way whether it is a new
    // cell or the cell it passed in.
    default:
      *out = RetainCellId(cell);
      return true;
  }
}

// The kind of a window or icon object is not asked for numbers, so the mode passed here has no
// effect.
bool NumbersOfObject(CellId object, CellId* out) {
  return FormOfObject(object, kCachedNumberKey, ToNumberVector, false, RequestMode::Data, out);
}

bool NumberBlockOfObject(CellId object, BlockId* out) {
  *out = kNoBlock;
  OwnedValue numbers;
  if (!NumbersOfObject(object, numbers.out())) return false;
  *out = GetCellFcdr(numbers.id());
  return true;
}

bool TextOfObject(CellId object, CellId* out) {
  return FormOfObject(object, kCachedTextKey, ToTextVector, true, RequestMode::Text, out);
}

bool CategoriesOfObject(CellId object, CellId* out) {
  *out = kNoCell;
  RecordValueDependency(object);
  if (CachedForm(object, kCachedCategoriesKey, out)) return true;
  if (!IsObjectCell(object) || Halted()) return false;
  CellId record = kNoCell;
  {
    // The dependency was recorded before this scope opened. Both ways of getting the record run
    // inside it, and the record is stored after it closes.
    EvaluationContextScope context(object, kDataContextKey);
    record = AnswerOfKind(object, RequestMode::Categories);
    if (record == kNoCell && !ErrorPending()) BuildCategoryRecord(object, &record);
  }
  if (record == kNoCell) return false;
  KeepForm(object, kCachedCategoriesKey, record);
  *out = record;
  return true;
}

bool CategoryCountOfObject(CellId object, int32_t* out) {
  *out = 0;
  OwnedValue record;
  if (!CategoriesOfObject(object, record.out())) return false;
  // The mapping's target has one case per category, so its case count is the number of categories.
  MappingTargetCaseCount(record.id(), out);
  return true;
}

bool CaseCountOfObject(CellId object, int32_t* out) {
  *out = 0;
  OwnedValue relation;
  return RelationOfObject(object, relation.out()) && GetRelationCaseCount(relation.id(), out);
}

bool SingleCategoryRecord(CellId object, CellId* out) {
  OwnedValue relation;
  if (!RelationOfObject(object, relation.out())) return false;
  BlockId indices = kNoBlock;
  OwnedValue mapping;
  if (!NewCaseMappingFor(SingleCaseRelation(), relation.id(), &indices, mapping.out())) return false;
  {
    // All-zero bytes make every index 0, the one case of the target relation. The block belongs to
    // the mapping by now, so a failed lock needs no separate free.
    LockedBlock locked(indices, LockedBlock::Access::Write);
    if (!locked.ok()) return false;
    std::fill(locked.bytes().begin(), locked.bytes().end(), uint8_t{0});
  }
  *out = mapping.Release();
  return true;
}

bool RefValOfObjectValue(CellId object, CellId* out) {
  OwnedValue value;
  if (!ValueOfCell(object, value.out())) return false;
  OwnedValue relation;
  // A missing relation is accepted as long as no error is pending; the value reference is then
  // built without one.
  if (!RelationOfObject(object, relation.out()) && ErrorPending()) return false;
  return NewRefValCell(value.id(), relation.id(), out);
}

bool DataListOfObjects(BlockId objects, int32_t count, CellId* out) {
  return ListOfObjects(objects, count, CellKind::KindCellList, GetObjectData, out);
}

bool NumberVectorsOfObjects(BlockId objects, int32_t count, CellId* out) {
  return ListOfObjects(objects, count, CellKind::KindCellList, NumbersOfObject, out);
}

bool TextVectorsOfObjects(BlockId objects, int32_t count, CellId* out) {
  return ListOfObjects(objects, count, CellKind::KindCellList, TextOfObject, out);
}

bool RefValListOfObjects(BlockId objects, CellId* out) {
  return ListOfObjects(objects, BlockLongCount(objects), CellKind::KindRefVal,
                       RefValOfObjectValue, out);
}

}  // namespace korvel
