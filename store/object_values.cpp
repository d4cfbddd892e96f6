/*
 * Answers requests for an object's data, relation and computed object, from a cached property
 * where there is one and otherwise by asking the object's kind. A computation leaves its answer in
 * the shared result slot, which is saved and cleared beforehand and put back afterwards, so
 * computations can nest. What is being asked travels in one shared request state that the kind
 * routines read through the accessors. Data and relation also record a dependency, so a
 * computation that reads them is tied to their object.
 */
#include "store/object_values.h"

#include "foundation/nesting_bound.h"
#include "store/argument_relations.h"
#include "store/dependency_links.h"
#include "store/evaluation_context.h"
#include "store/object_accessors.h"
#include "store/object_kinds.h"
#include "store/object_references.h"
#include "store/property_table.h"
#include "store/slot_lists.h"

namespace korvel {

namespace {

// Describes the innermost request in progress. Request sets it and restores it, so a kind routine
// may itself ask other objects and still find its own mode and item afterwards.
ObjectRequestState state;

// The cell cached under the key, retained; false when there is none.
bool CachedCell(CellId object, PropertyKey key, CellId* out) {
  int32_t cell = kNoCell;
  // A cached id whose cell is no longer live counts as absent, so ComputeCached computes the
  // answer again.
  if (!IsObjectCell(object) || !GetProperty(object, key, &cell) || !IsLiveCell(cell)) return false;
  *out = RetainCellId(cell);
  return true;
}

// The cell cached under the key, else what compute leaves in the result slot, computed under
// the object's context and kept under the key; the result slot returns as it was.
template <typename Compute>
bool ComputeCached(CellId object, PropertyKey key, int16_t contextKey, CellId* out,
                   Compute compute) {
  if (CachedCell(object, key, out)) return true;
  if (!IsObjectCell(object)) return false;
  const CellId saved = GetResultSlot();
  // Without this, a kind that answers nothing would leave the caller's value in the slot, and it
  // would be cached as this object's answer.
  ClearResultSlot();
  {
    EvaluationContextScope context(object, contextKey);
    compute();
  }
  StoreResultAsProperty(object, key);
  return FinishResultCell(saved, out);
}

}  // namespace

const ObjectRequestState& GetObjectRequestState() { return state; }
void ResetObjectRequestState() { state = ObjectRequestState{}; }
RequestMode CurrentRequestMode() { return state.mode; }
int32_t CurrentRequestItem() { return state.item; }

bool IsResultItemRequest() { return state.itemRequest; }

namespace {

void Request(RequestMode mode, int32_t item, bool itemRequest, CellId object) {
  NestingLevel level;
  // Past the nesting bound the call returns before the state is touched. The result slot stays as
  // ComputeCached cleared it, which is how the request comes to answer nothing.
  if (!level.ok()) return;
  const ObjectRequestState saved = state;
  state.mode = mode;
  state.item = item;
  state.itemRequest = itemRequest;
  CallWithCurrentObject(object, AnswerKindRequest);
  state = saved;
}

}  // namespace

void RequestOfObject(RequestMode mode, CellId object) {
  // The current item is passed on unchanged, but with itemRequest false, so the routine must ask
  // IsResultItemRequest before it relies on the item.
  Request(mode, state.item, false, object);
}

void RequestResultItem(RequestMode mode, int32_t item, CellId object) {
  Request(mode, item, true, object);
}

bool GetObjectData(CellId object, CellId* out) {
  *out = kNoCell;
  // Recorded before the cache is consulted, because a reader served from the cache depends on the
  // object just as much as one that caused a computation.
  RecordValueDependency(object);
  return ComputeCached(object, kCachedDataKey, kDataContextKey, out,
                       [&] { RequestOfObject(RequestMode::Data, object); });
}

// Looks only in the cache and computes nothing, but still records the dependency, even when no
// relation is found.
bool GetCachedRelation(CellId object, CellId* out) {
  *out = kNoCell;
  if (object < 0) return false;
  RecordRelationDependency(object);
  return CachedCell(object, kCachedRelationKey, out);
}

bool RelationOfObject(CellId object, CellId* out) {
  *out = kNoCell;
  RecordRelationDependency(object);
  return ComputeCached(object, kCachedRelationKey, kRelationContextKey, out, [&] {
    const CellKind kind = GetCellKind(object);
    switch (kind) {
      case CellKind::KindAlias: SetResultSlot(RetainSingleCaseRelation()); break;
      case CellKind::KindIconObject: RequestOfObject(RequestMode::Relation, object); break;
      case CellKind::KindSmoother: RelationOfArguments(object); break;
      // A call's relation follows the rules of its function.
      default: RelationByCellKind().Lookup(static_cast<int64_t>(kind))(object); break;
    }
  });
}

// Differs from the two functions above: no dependency is recorded, and the result is linked by
// SetComputedObject and handed out without being retained for the caller.
bool GetComputedObject(CellId object, CellId* out) {
  *out = kNoCell;
  int32_t computed = kNoCell;
  if (!IsObjectCell(object)) return false;
  if (GetProperty(object, kComputedObjectKey, &computed)) {
    *out = computed;
    return true;
  }
  const CellId saved = GetResultSlot();
  ClearResultSlot();
  {
    EvaluationContextScope context(object, kComputedObjectContextKey);
    CompileFormulaByKind(object);
  }
  // When nothing was built, no link is made and the queue mark stays, so a later call tries again.
  if (!FinishResultCell(saved, out)) return false;
  SetComputedObject(object, *out);
  if (HasProperty(object, kComputeQueueMarkKey)) ClearDiscardMark(object);
  return true;
}

void ClearDiscardMark(CellId object) {
  if (IsObjectCell(object)) RemoveProperty(object, kComputeQueueMarkKey);
}

}  // namespace korvel
