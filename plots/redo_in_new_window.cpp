/*
 * Duplicates the front window's object together with what is collected from its container, then
 * files the copy and asks for its update. The order matters: the root is named before the
 * duplication, and its copy is read from the duplicate state afterwards. If there is no front
 * object, the duplication fails or no object came out as the root's copy, nothing is filed or
 * queued.
 */
#include "plots/redo_in_new_window.h"

#include "desktop/folder_windows.h"
#include "platform/event_queue.h"
#include "store/current_window.h"
#include "store/duplicate.h"
#include "store/object_accessors.h"
#include "store/object_events.h"
#include "store/role_slots.h"
#include "store/window_update.h"

namespace korvel {

namespace {

void RequestUpdate() { SetWindowUpdateState(kWindowUpdateRequested); }

// In the copy's stored state, with the plot kinds' update flags.
void MarkUpdateRequested(CellId copy) {
  RunInObjectWindow(copy, RequestUpdate);
  StoredStateNeededHook().Tell();
}

}  // namespace

void DuplicateCommand() {
  CellId front = kNoCell;
  if (!ActiveWindowObject(&front)) return;
  SetDuplicateCopyRoot(front);
  if (!DuplicateClosure(ContainerOrSelf(front), CollectForDuplicate)) return;
  const CellId copy = GetDuplicateState().copyRoot;
  if (!IsObjectCell(copy)) return;
  PlaceInRoleFolder(kResultsFolderRole, copy);
  QueueBoundObjectUpdate(copy);
  MarkUpdateRequested(copy);
}

}  // namespace korvel
