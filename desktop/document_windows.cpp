/*
 * Queues the File folder for update and resets the destination of new icons; without that folder
 * nothing is queued.
 */
#include "desktop/document_windows.h"

#include "desktop/folder_windows.h"
#include "store/object_events.h"
#include "store/role_slots.h"

namespace korvel {

void OpenFileFolder() {
  CellId fileFolder = kNoCell;
  if (GetRoleFolder(kFileFolderRole, &fileFolder)) ObjectNeedsUpdateHook().Tell(fileFolder);
}

void ForgetNewObjectFolder() { SetNewObjectFolder(kNoCell); }

}  // namespace korvel
