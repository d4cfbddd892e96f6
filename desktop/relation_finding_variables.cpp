#include "desktop/relation_finding_variables.h"

#include "desktop/variable_relations.h"
#include "foundation/error_state.h"
#include "platform/message_boxes.h"
#include "store/block_content.h"
#include "store/change_propagation.h"
#include "store/property_table.h"

namespace korvel {

namespace {

constexpr PropertyKey kVariableRelationKey = -62;
constexpr int kNotEditableVariableItem = 10;

}  // namespace

bool GetFrontVariableRelation(CellId* out) {
  CellId front = kNoCell;
  if (FrontObject(&front) && GetProperty(front, kVariableRelationKey, out)) return true;
  AlertGeneralMessage(kNotEditableVariableItem);
  return false;
}

void TellRelationVariableWindows(CellId, int32_t) {}

bool ApplyCaseEdit(CellId relationObject, int32_t editCode) {
  switch (editCode) {
    case -19: case -12: case -7: case -6: case 4:
      break;
    default:
      if (!AcceptCaseEdit(relationObject)) return false;
      break;
  }
  AdjustFrontDataForEdit(relationObject, editCode);
  AdjustCaseFlagsForEdit(relationObject, editCode);
  CellId relation = kNoCell;
  int32_t record = kNoBlock;
  if (RelationCellOf(relationObject, &relation) &&
      GetProperty(relation, kCaseFlagRecordKey, &record)) {
    int32_t states = kNoBlock;
    if (ReadBlockLong(record, 3, &states)) SetCellFcdr(relation, BlockSize(states) / 2);
  }
  TellRelationVariableWindows(relationObject, editCode);
  return true;
}

bool MoveVariableToRelation(CellId variable, CellId relationObject, CellId target) {
  int32_t count = -1;
  CellId relation = kNoCell;
  if (RelationCellOf(relationObject, &relation)) count = RelationCaseCount(relation);
  if (!AcceptCaseCount(target, &count)) {
    PostError(kVariableDoesNotFitError);
    return false;
  }
  if (!CheckRelationFrontData(relationObject) || !CheckRelationFrontData(target) ||
      !ClearVariableRelation(variable) || !SetVariableRelation(variable, target)) {
    return false;
  }
  InvalidateRelation(variable);
  return true;
}

}  // namespace korvel
