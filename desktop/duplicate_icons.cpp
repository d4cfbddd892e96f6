#include "desktop/duplicate_icons.h"

#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "foundation/error_state.h"
#include "platform/event_queue.h"
#include "store/current_window.h"
#include "store/duplicate.h"
#include "store/object_accessors.h"
#include "store/object_events.h"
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
  // FIXME: a source without an open window has its copy opened by a queued event record,
  // which the event queue does not run yet; it is queued for update like the others.
  if (ObjectHasWindow(source)) {
    QueueBoundObjectUpdate(copy);
  } else {
    ObjectNeedsUpdateHook().Tell(copy);
  }
}

void DuplicateSelectedIcons() {
  SetDuplicateCopyRoot(kNoCell);
  DuplicateClosure(kNoCell, CollectSelectedIcons);
}

}  // namespace korvel
