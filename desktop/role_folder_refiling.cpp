#include "desktop/role_folder_refiling.h"

#include <cstdint>
#include <vector>

#include "desktop/folder_windows.h"
#include "store/cell_space.h"
#include "store/id_lists.h"
#include "store/property_table.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

constexpr PropertyKey kRelationListKey = -75;
constexpr PropertyKey kOldDesktopKey = -154;
constexpr int32_t kRefiledRoles[] = {kResultsFolderRole, kActionsFolderRole, kDerivedFolderRole,
                                     kLibraryFolderRole, kSlideShowFolderRole};

void RefileIntoRole(CellId object, int32_t role) {
  CellId folder = kNoCell;
  if (!GetRoleFolder(role, &folder) || folder == object) return;
  RefileObject(object, folder);
}

}  // namespace

void RefileRoleFolders() {
  CellId desktop = kNoCell;
  if (GetRoleObject(kRootFolderRole, &desktop)) {
    for (int32_t relation : IdsInProperty(desktop, kRelationListKey)) {
      if (IsObjectCell(relation)) RefileIntoRole(relation, kDataFolderRole);
    }
  }
  for (int32_t role : kRefiledRoles) {
    CellId folder = kNoCell;
    if (GetRoleObject(role, &folder) && IsObjectCell(folder)) {
      RefileIntoRole(folder, kFileFolderRole);
    }
  }
}

void UpgradeDesktopFolders() { RefileRoleFolders(); }

void UpgradeOldWindows() {
  CellId desktop = kNoCell;
  if (!GetRoleObject(kRootFolderRole, &desktop)) return;
  if (HasProperty(desktop, kOldDesktopKey)) {
    RemoveProperty(desktop, kOldDesktopKey);
    return;
  }
  // The rotating, XY, side-by-side and layout windows of such files are upgraded by their
  // kinds, which keep no state of their own yet; the old flag byte lives in the desktop's
  // state, which the desktop writes afresh.
}

}  // namespace korvel
