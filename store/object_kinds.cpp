/*
 * Sends each question about an object to the routine registered for its kind. The accessors hand
 * out references through which rows are filled; the dispatchers work out the kind, look it up and
 * call what the row holds. Each table is built with a fallback routine, so a look-up that finds no
 * row still yields something callable. The tables share one namespace-wide object.
 */
#include "store/object_kinds.h"

#include "foundation/error_state.h"
#include "store/current_window.h"
#include "store/object_values.h"
#include "store/slot_lists.h"

namespace korvel {

namespace {

void Nothing() {}
void NothingForObject(CellId) {}
void NoDefaultName(CellId, CountedString* out) { ClearCountedString(out); }
int32_t NoResultItem(CellId, int32_t) { return -2; }
int32_t NoOutputFunction(CellId, int32_t) { return -1; }
void NoSlotComputation(int32_t) {}

struct ObjectKinds {
  WindowKindTable<KindRoutine> objectRequests{Nothing};
  WindowKindTable<KindRoutine> resultItemRequests{Nothing};
  WindowKindTable<KindRoutine> computedObjects{Nothing};
  WindowKindTable<KindRoutine> valueReceivers{SoundBeep};
  WindowKindTable<DefaultNameRoutine> defaultNames{NoDefaultName};
  WindowKindTable<ResultItemOfFunctionRoutine> resultItemsOfFunctions{NoResultItem};
  WindowKindTable<FunctionOfResultItemRoutine> functionsOfResultItems{NoOutputFunction};
  WindowKindTable<SlotComputationRoutine> slotComputations{NoSlotComputation};
  WindowKindTable<KindRoutine> defaultCodeRecords{Nothing};
  CellKindTable<ObjectKindRoutine> releases{NothingForObject};
  CellKindTable<ObjectKindRoutine> relations{NothingForObject};
  CellKindTable<ObjectKindRoutine> valueDeliveries{NothingForObject};
};

ObjectKinds kinds;

}  // namespace

// A dead cell is turned away before its kind or subtype is read. kNoWindowKind lies past the 36
// rows, so callers can pass the result straight to Lookup and get the fallback.
uint16_t WindowKindOfObject(CellId object) {
  if (!IsLiveCell(object) || GetCellKind(object) != CellKind::KindIconObject) return kNoWindowKind;
  return GetCellSubtype(object);
}

WindowKindTable<KindRoutine>& ObjectRequestByKind() { return kinds.objectRequests; }
WindowKindTable<KindRoutine>& ResultItemRequestByKind() { return kinds.resultItemRequests; }

void AnswerKindRequest() {
  const uint16_t kind = WindowKindOfObject(CurrentSlotObject());
  // Filled decides here because Lookup on an empty item row would give Nothing, and the request
  // would never reach the kind's objectRequests row.
  if (IsResultItemRequest() && kinds.resultItemRequests.Filled(kind)) {
    kinds.resultItemRequests.Lookup(kind)();
    return;
  }
  kinds.objectRequests.Lookup(kind)();
}

WindowKindTable<KindRoutine>& ComputedObjectByKind() { return kinds.computedObjects; }

void CompileFormulaByKind(CellId object) {
  const uint16_t kind = WindowKindOfObject(object);
  // An empty row skips the switch into the object's window altogether.
  if (kinds.computedObjects.Filled(kind)) {
    RunInObjectWindow(object, kinds.computedObjects.Lookup(kind));
  }
}

WindowKindTable<KindRoutine>& ValueReceiverByKind() { return kinds.valueReceivers; }

void DeliverValueByKind() { kinds.valueReceivers.Lookup(GetCurrentWindowKind())(); }

WindowKindTable<DefaultNameRoutine>& DefaultNameByKind() { return kinds.defaultNames; }

WindowKindTable<ResultItemOfFunctionRoutine>& ResultItemOfFunctionByKind() {
  return kinds.resultItemsOfFunctions;
}

WindowKindTable<FunctionOfResultItemRoutine>& FunctionOfResultItemByKind() {
  return kinds.functionsOfResultItems;
}

WindowKindTable<SlotComputationRoutine>& SlotComputationByKind() {
  return kinds.slotComputations;
}

WindowKindTable<KindRoutine>& DefaultCodeRecordByKind() { return kinds.defaultCodeRecords; }

CellKindTable<ObjectKindRoutine>& ObjectReleaseByCellKind() { return kinds.releases; }
CellKindTable<ObjectKindRoutine>& RelationByCellKind() { return kinds.relations; }
CellKindTable<ObjectKindRoutine>& ValueDeliveryByCellKind() { return kinds.valueDeliveries; }

// The tables are assigned in place, so references from the accessors stay valid, but filled rows
// are lost and must be filled again.
void ResetObjectKinds() { kinds = ObjectKinds{}; }

}  // namespace korvel
