/*
 * Publishes a value and its extra word in a callback record, then hands control to the object,
 * whose receiver fetches the pair back with GetDeliveredValue. The record is a local of
 * SendValueToObject, so the pair is there only while that call runs. Sends from a cell, an object
 * or paired blocks all end in SendValueToObject; the block sends first check that their lists pair
 * up.
 */
#include "store/value_delivery.h"

#include <vector>

#include "foundation/error_state.h"
#include "foundation/nesting_bound.h"
#include "lang/list_building.h"
#include "store/callback_context.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/id_lists.h"
#include "store/object_kinds.h"
#include "store/object_values.h"
#include "store/owned_value.h"

namespace korvel {

namespace {

// The same number of ids in both blocks, else the beep.
bool PairedIds(BlockId a, BlockId b, std::vector<int32_t>* first, std::vector<int32_t>* second) {
  *first = IdsInBlock(a);
  *second = IdsInBlock(b);
  if (first->size() == second->size()) return true;
  SoundBeep();
  return false;
}

bool CaseCountOf(CellId object, int64_t* count) {
  OwnedValue relation;
  int32_t cases = 0;
  if (!RelationOfObject(object, relation.out()) || !GetRelationCaseCount(relation.id(), &cases)) {
    return false;
  }
  *count = cases;
  return true;
}

}  // namespace

void SendValueToObject(CellId object, CellId value, int32_t extra) {
  const DeliveredValueRecord record{value, extra};
  CallbackScope scope(CallbackRecordKind::DeliveredValue, &record);
  DeliverValueToObject(object);
}

void DeliverValueToObject(CellId object) {
  if (!IsLiveCell(object)) return;
  // A receiver may deliver onward to another object, so a level is held until this call returns;
  // when none is left the delivery is dropped, which ends a circle of objects sending to each
  // other.
  NestingLevel level;
  if (!level.ok()) return;
  const CellKind kind = GetCellKind(object);
  if (kind == CellKind::KindIconObject) {
    RunInObjectWindow(object, DeliverValueByKind);
    return;
  }
  // A call node writes the value through its arguments.
  ValueDeliveryByCellKind().Lookup(static_cast<int64_t>(kind))(object);
}

bool GetDeliveredValue(CellId* value, int32_t* extra) {
  const auto* record = CallbackRecord<DeliveredValueRecord>(CallbackRecordKind::DeliveredValue);
  if (record == nullptr) return false;
  *value = record->value;
  *extra = record->extra;
  return true;
}

void SendCellValueToObject(CellId object, CellId cell) {
  if (!IsLiveCell(cell)) return;
  SendValueToObject(object, GetCellFcar(cell), GetCellFcdr(cell));
}

void SendObjectValue(CellId source, CellId target) {
  OwnedValue data;
  OwnedValue relation;
  OwnedValue reference;
  if (!GetObjectData(source, data.out())) return;
  // A failure here does not stop the send; only missing data or a failed reference cell does.
  RelationOfObject(source, relation.out());
  if (!NewRefValCell(data.id(), relation.id(), reference.out())) return;
  SendCellValueToObject(target, reference.id());
}

void SendValuesElementwise(BlockId sources, BlockId targets) {
  std::vector<int32_t> from;
  std::vector<int32_t> to;
  if (!PairedIds(sources, targets, &from, &to)) return;
  // Both id lists were copied out of their blocks, so a delivery that alters a block does not
  // disturb the loop.
  for (size_t i = 0; i < from.size() && !ErrorPending(); ++i) SendObjectValue(from[i], to[i]);
}

void SendJoinedValues(BlockId targets, BlockId sources) {
  std::vector<int32_t> to;
  std::vector<int32_t> from;
  if (!PairedIds(targets, sources, &to, &from)) return;
  for (size_t i = 0; i < to.size() && !ErrorPending(); ++i) {
    OwnedValue own;
    OwnedValue other;
    OwnedValue joined;
    int64_t ownCases = 0;
    int64_t otherCases = 0;
    // A pair without data, case counts or a joinable value is skipped; if the failure posted an
    // error, the loop condition then ends the sending.
    if (!GetObjectData(to[i], own.out()) || !GetObjectData(from[i], other.out()) ||
        !CaseCountOf(to[i], &ownCases) || !CaseCountOf(from[i], &otherCases) ||
        !AppendValues(own.id(), other.id(), joined.out())) {
      continue;
    }
    // Each count fits 32 bits but their sum may not: 2147483647 + 1 is one past INT32_MAX. The sum
    // is tested before it is narrowed, and targets earlier in the list have already had their
    // values.
    if (ownCases + otherCases > INT32_MAX) {
      PostError(kTooManyCasesError);
      return;
    }
    OwnedValue relation;
    if (!NewRelationCell(static_cast<int32_t>(ownCases + otherCases), relation.out())) return;
    SendValueToObject(to[i], joined.id(), relation.id());
  }
}

}  // namespace korvel
