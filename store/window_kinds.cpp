#include "store/window_kinds.h"

#include <span>

#include "store/block_store.h"
#include "store/current_window.h"
#include "store/object_kinds.h"
#include "store/property_table.h"
#include "store/slot_lists.h"

namespace korvel {

namespace {


bool IsAnalysisSubkind(uint16_t subkind) {
  switch (subkind) {
    case 1: case 2: case 3: case 4: case 5: case 7: case 8: case 10: case 13: case 14:
    case 15: case 18: case 21: case 22: case 23:
      return true;
    default:
      return false;
  }
}

uint16_t SubkindInBlock(std::span<const uint8_t> block) {
  if (block.size() < kAnalysisSubkindOffset + 2) return 0;
  // Little-endian, as the state blocks are stored.
  return static_cast<uint16_t>(block[kAnalysisSubkindOffset] |
                               (block[kAnalysisSubkindOffset + 1] << 8));
}

constexpr PropertyKey kRelationObjectKey = -62;

}  // namespace

uint16_t AnalysisSubkindOf(CellId object) {
  if (object == GetCurrentWindow()) return SubkindInBlock(GetCurrentWindowState());
  int32_t block = kNoBlock;
  if (!IsObjectCell(object) || !GetProperty(object, kWindowStateKey, &block)) return 0;
  LockedBlock locked(block, LockedBlock::Access::Read);
  return locked.ok() ? SubkindInBlock(locked.bytes()) : 0;
}

uint16_t GetAnalysisSubkind(CellId object) {
  if (!IsLiveCell(object) || GetCellKind(object) != CellKind::KindIconObject ||
      GetCellSubtype(object) != kAnalysisWindowKind) {
    return kNoAnalysisSubkind;
  }
  const int16_t byte = GetObjectCodeByteOf(object, 0);
  return byte < 0 ? kNoAnalysisSubkind : static_cast<uint16_t>(byte);
}

// The result windows whose values formulas read: crossed variables and their kin.
bool IsValueResultWindow(CellId object) {
  const uint16_t subkind = AnalysisSubkindOf(object);
  return subkind == 10 || subkind == 22;
}

bool AcceptsValueDelivery(CellId object) {
  switch (WindowKindOfObject(object)) {
    case 14: case 15: case 21: case 25: case 34: return true;
    case kAnalysisWindowKind: return IsValueResultWindow(object);
    default: return false;
  }
}

bool IsEvaluableObject(CellId object) {
  switch (WindowKindOfObject(object)) {
    case 14: case 15: case 21: return true;
    case 25: return !HasProperty(object, kRelationObjectKey);
    case kAnalysisWindowKind: return IsValueResultWindow(object);
    default: return false;
  }
}

bool IsPlotKind(uint16_t kind) {
  switch (kind) {
    case 19: case 22: case 23: case 24: case 26: case 27: case 29: return true;
    default: return false;
  }
}

bool IsPlotObject(CellId object) {
  if (!IsLiveCell(object) || GetCellKind(object) != CellKind::KindIconObject) return false;
  return IsPlotKind(GetCellSubtype(object));
}

bool IsFrontAnalysisOrPlotKind() {
  uint16_t kind = GetCurrentWindowKind();
  if (kind == 18 || kind == 19 || (kind >= 21 && kind <= 27) || kind == 29 || kind == 31) {
    return true;
  }
  if (kind != kAnalysisWindowKind) return false;
  return IsAnalysisSubkind(SubkindInBlock(GetCurrentWindowState()));
}

}  // namespace korvel
