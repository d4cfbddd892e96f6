#include "desktop/variable_relations.h"

#include <algorithm>
#include <array>

#include "store/block_content.h"
#include "store/block_store.h"
#include "store/id_lists.h"
#include "store/property_table.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

constexpr PropertyKey kCaseEditRecordKey = -63;
constexpr PropertyKey kRelationsKey = -75;
constexpr int32_t kCaseEditRecordBytes = 28;

}  // namespace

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

bool CheckRelationFrontData(CellId) { return true; }

bool AcceptCaseEdit(CellId) { return true; }
void AdjustFrontDataForEdit(CellId, int32_t) {}
void AdjustCaseFlagsForEdit(CellId, int32_t) {}

bool MakeVariableFromCell(CellId, CellId, const CountedString&, CellId* out) {
  *out = kNoCell;
  return false;
}

}  // namespace korvel
