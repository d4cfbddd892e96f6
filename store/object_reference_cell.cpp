/*
 * Hands out one shared reference cell per object, creating it when the stored one is missing or no
 * longer fits.
 */
#include "store/object_reference_cell.h"

#include "foundation/error_state.h"
#include "store/cell_constructors.h"
#include "store/property_keys.h"
#include "store/property_table.h"

namespace korvel {

bool GetObjectReference(CellId object, CellId* out) {
  if (!IsObjectCell(object)) {
    PostError(kInternalInconsistency);
    return false;
  }
  int32_t held = kNoCell;
  // The stored id holds no count, so it is reused only if it still names a live reference cell
  // pointing back at this object.
  if (GetProperty(object, kOwnReferenceKey, &held) && IsLiveCell(held) &&
      GetCellKind(held) == CellKind::KindRefObj && GetCellFcar(held) == object) {
    *out = RetainCellId(held);
    return true;
  }
  CellId reference = kNoCell;
  if (!NewRefObjCell(object, &reference)) return false;
  if (!SetProperty(object, kOwnReferenceKey, reference)) {
    ReleaseCell(reference);
    return false;
  }
  *out = reference;
  return true;
}

}  // namespace korvel
