/*
 * Hands DuplicateClosure a callback that collects the icons selected on the desktop, and settles
 * where each resulting copy goes. PlaceCopy moves the selection first, then leaves a copy with an
 * owner link where it is, and otherwise files it before queuing an update or a locate request.
 */
#include "desktop/duplicate_icons.h"

#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "desktop/locate_requests.h"
#include "foundation/error_state.h"
#include "platform/event_queue.h"
#include "store/current_window.h"
#include "store/duplicate.h"
#include "store/object_accessors.h"
#include "store/property_table.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

void CollectSelectedIcons(CellId) {
  for (const CellId icon : SelectedIcons()) {
    if (ErrorPending()) return;
    CollectForDuplicate(icon);
  }
}

}  // namespace

void PlaceCopy(CellId source, CellId copy) {
  TransferIconSelection(source, copy);
  CellId owner = kNoCell;
  if (GetOwnerLink(copy, &owner) || source == GetDuplicateState().copyRoot) return;
  CellId root = kNoCell;
  GetRoleObject(kRootFolderRole, &root);
  int32_t folder = kNoCell;
  if (!GetProperty(source, kShownInFolderKey, &folder) || folder == root) {
    PlaceInRoleFolder(kResultsFolderRole, copy);
  } else {
    MoveObjectToFolder(copy, folder);
  }
  // A source shown only as an icon has its copy's icon revealed in its folder instead.
  if (ObjectHasWindow(source)) {
    QueueBoundObjectUpdate(copy);
  } else {
    PostLocateRequest(copy);
  }
}

void DuplicateSelectedIcons() {
  // PlaceCopy does not file the copy of the copy root, so a root left from an earlier duplicate
  // would exempt that icon here.
  SetDuplicateCopyRoot(kNoCell);
  DuplicateClosure(kNoCell, CollectSelectedIcons);
}

}  // namespace korvel
