#include "platform/window_drops.h"

#include "foundation/error_state.h"
#include "platform/corkboard_chain.h"
#include "platform/window_corkboards.h"
#include "platform/window_geometry.h"
#include "platform/window_records.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

constexpr int32_t kDropTargetRole = 9;

}  // namespace

void DropWindowOnTarget(CellId object) {
  CellId target = kNoCell;
  if (!GetRoleObject(kDropTargetRole, &target) || !IsObjectCell(target) ||
      !IsObjectCell(object)) {
    return;
  }
  // FIXME: a folder (11) takes the object and a slide (a result window, 20) its window once
  // the folder windows and the slide show have their drops.
  if (GetCellSubtype(target) != kCorkboardKind) return;
  if (CorkboardIsOwnedBy(target, object)) {
    SoundBeep();
    return;
  }
  // FIXME: the object is unlinked from the folders that hold it once the icons' moves exist.
  MoveWindowIntoCorkboard(object, target);
  KeepInsideCorkboard(object, target);
}

}  // namespace korvel
