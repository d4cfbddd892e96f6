#include "desktop/object_drops.h"

#include "desktop/folder_windows.h"
#include "store/object_accessors.h"
#include "store/object_holders.h"

namespace korvel {

// FIXME: the drop's other acceptance rules (relations, corkboards, a variable moved to
// another relation) come with the icon drags.
bool DropObjectOnTarget(CellId object, CellId target) {
  if (!IsObjectCell(object) || !IsObjectCell(target)) return false;
  bool reachedRoot = false;
  if (IsInsideOf(target, object, &reachedRoot)) return false;
  if (!UnlinkObjectFromHolders(object)) return false;
  MoveObjectToFolder(object, target);
  return true;
}

}  // namespace korvel
