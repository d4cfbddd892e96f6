/*
 * Sorts window kinds and analysis subkinds into groups, and reads fields out of a window's state.
 * The tests on objects get the kind from WindowKindOfObject and match its number; where kind 20
 * depends on its subkind, they go on to byte 0 of the object's code record. State fields come from
 * the current window's cache or from the stored block, and both ways pass through the bounds check
 * in CopyField.
 */
#include "store/window_kinds.h"

#include <cstring>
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

// JoinRelation sets this property on a variable and LeaveRelation removes it, so its presence
// marks a variable that belongs to a relation object.
constexpr PropertyKey kRelationObjectKey = -62;

bool CopyField(std::span<const uint8_t> block, int32_t offset, uint8_t* out, int32_t size) {
  // The signs are tested before the casts: an offset of -1 with a size of 1 would otherwise wrap
  // to a sum of 0 and pass.
  if (offset < 0 || size < 0 || static_cast<size_t>(offset) + static_cast<size_t>(size) > block.size()) {
    return false;
  }
  std::memcpy(out, block.data() + offset, static_cast<size_t>(size));
  return true;
}

}  // namespace

// No separate kind test is needed, since an object of another kind gives 255, which matches
// neither subkind.
bool IsValueResultWindow(CellId object) {
  const uint16_t subkind = GetAnalysisSubkind(object);
  return subkind == kCrossedVariableSubkind || subkind == 22;
}

uint16_t GetAnalysisSubkind(CellId object) {
  if (WindowKindOfObject(object) != kAnalysisWindowKind) return kNoAnalysisSubkind;
  const int16_t byte = GetObjectCodeByteOf(object, 0);
  // A negative answer is caught before the cast, which would turn -1 into 65535.
  return byte < 0 ? kNoAnalysisSubkind : static_cast<uint16_t>(byte);
}

bool ReadWindowStateField(CellId object, int32_t offset, uint8_t* out, int32_t size) {
  if (!IsObjectCell(object)) return false;
  // The cache is asked first, because the stored block may lag behind it while the object owns it.
  if (object == GetCurrentWindowStateRecord().cacheOwner) {
    const CurrentWindowState& cache = GetCurrentWindowStateRecord();
    return CopyField(std::span<const uint8_t>(cache.stateCache.data(),
                                              static_cast<size_t>(cache.cacheSize)),
                     offset, out, size);
  }
  int32_t block = kNoBlock;
  if (!GetProperty(object, kWindowStateKey, &block)) return false;
  // The lock lasts until the return, so the bytes stay in place while they are copied.
  LockedBlock locked(block, LockedBlock::Access::Read);
  return locked.ok() && CopyField(locked.bytes(), offset, out, size);
}

bool AcceptsValueDelivery(CellId object) {
  return AcceptsValueDeliveryOfKind(object, WindowKindOfObject(object));
}

bool IsEvaluableObject(CellId object) {
  switch (WindowKindOfObject(object)) {
    case 14: case 15: case 21: return true;
    // Here this parts from AcceptsValueDelivery: a variable in a relation takes values but is not
    // evaluable. Kind 34 differs too and falls to the default.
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

bool IsPlotObject(CellId object) { return IsPlotKind(WindowKindOfObject(object)); }

bool IsDisplayObject(CellId object) {
  const uint16_t kind = WindowKindOfObject(object);
  return kind == 18 || kind == kAnalysisWindowKind || kind == 31 || IsPlotKind(kind);
}

bool IsFolderObject(CellId object) { return WindowKindOfObject(object) == 11; }
bool IsSliderObject(CellId object) { return WindowKindOfObject(object) == 34; }
bool IsVariableWindowObject(CellId object) { return WindowKindOfObject(object) == 25; }

bool IsComputedKind(uint16_t kind) {
  return (kind >= 13 && kind <= 15) || (kind >= 17 && kind <= 29) || kind == 31 || kind == 34;
}

// These are the kinds of IsComputedKind without 13, 17 and 21.
bool HasUpdateStateKind(CellId object) {
  const uint16_t kind = WindowKindOfObject(object);
  return kind == 14 || kind == 15 || (kind >= 18 && kind <= 20) || (kind >= 22 && kind <= 29) ||
         kind == 31 || kind == 34;
}

bool IsClickThroughKind(uint16_t kind) { return kind == 19 || kind == 22 || kind == 31; }

bool IsFrontAnalysisOrPlotKind() {
  const uint16_t kind = GetCurrentWindowKind();
  if (kind == 18 || kind == 19 || (kind >= 21 && kind <= 27) || kind == 29 || kind == 31) {
    return true;
  }
  // Kind 20 is left out of the list above because its subkind decides; an object without one gives
  // 255, which IsAnalysisSubkind refuses.
  if (kind != kAnalysisWindowKind) return false;
  return IsAnalysisSubkind(GetAnalysisSubkind(GetCurrentWindow()));
}

}  // namespace korvel
