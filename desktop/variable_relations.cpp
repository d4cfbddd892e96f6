#include "desktop/variable_relations.h"

#include <algorithm>
#include <array>

#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/id_lists.h"
#include "store/property_table.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

constexpr PropertyKey kRelationVariablesKey = -61;
constexpr PropertyKey kVariableRelationKey = -62;
constexpr PropertyKey kCaseEditRecordKey = -63;
constexpr PropertyKey kRelationsKey = -75;
constexpr int32_t kCaseEditRecordBytes = 28;

}  // namespace

bool AcceptCaseCount(CellId relationObject, int32_t* count) {
  int32_t relation = kNoCell;
  if (GetProperty(relationObject, kCachedRelationKey, &relation)) {
    int32_t cases = 0;
    if (!GetRelationCaseCount(relation, &cases)) return false;
    if (*count == -1) {
      *count = cases;
      return true;
    }
    return *count == cases;
  }
  if (*count < 0) *count = 0;
  CellId made = kNoCell;
  if (!NewRelationCell(*count, &made)) return false;
  if (AddProperty(relationObject, kCachedRelationKey, made)) return true;
  ReleaseCell(made);
  return false;
}

bool NewCaseEditRecord(CellId relationObject) {
  std::array<uint8_t, kCaseEditRecordBytes> record{};
  std::fill(record.begin() + 4, record.end(), uint8_t{0xFF});
  BlockId block = kNoBlock;
  if (!NewBlockFromBytes(record, kCaseEditRecordBytes, &block)) return false;
  if (!SetProperty(relationObject, kCaseEditRecordKey, block)) {
    FreeBlock(block);
    return false;
  }
  const CellId desktop = GetRoleSlotState().roles[kRootFolderRole];
  if (IsObjectCell(desktop)) AddIdToProperty(desktop, kRelationsKey, relationObject);
  return true;
}

bool GetVariableRelation(CellId variable, CellId* relationObject) {
  return IsObjectCell(variable) && GetProperty(variable, kVariableRelationKey, relationObject);
}

bool SetVariableRelation(CellId variable, CellId relationObject) {
  return AddIdToProperty(relationObject, kRelationVariablesKey, variable) &&
         SetProperty(variable, kVariableRelationKey, relationObject);
}

bool ClearVariableRelation(CellId variable) {
  CellId relationObject = kNoCell;
  if (!GetVariableRelation(variable, &relationObject)) return true;
  if (!RemoveIdFromProperty(relationObject, kRelationVariablesKey, variable)) return false;
  RemoveProperty(variable, kVariableRelationKey);
  return true;
}

bool CheckRelationFrontData(CellId) { return true; }

bool AcceptCaseEdit(CellId) { return true; }
void AdjustFrontDataForEdit(CellId, int32_t) {}
void AdjustCaseFlagsForEdit(CellId, int32_t) {}

bool MakeVariableFromCell(CellId, CellId, const CountedString&, CellId* out) {
  *out = kNoCell;
  return false;
}

}  // namespace korvel
