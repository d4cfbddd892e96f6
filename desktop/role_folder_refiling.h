#pragma once
// The desktop's part in converting an older datafile: its relations and role folders moved
// into the folders that newer versions file them in.

namespace korvel {

// Each relation of the desktop's relation list into the "Data" folder (role 14), then each
// of the role folders 7, 5, 6, 8 and 10 that is set, in that order, into the "File" folder
// (role 13).
void RefileRoleFolders();
// Below version 36: the desktop's folders upgraded, by RefileRoleFolders.
void UpgradeDesktopFolders();
// Below version 35, after the conversion: the desktop's -154 removed when it has one;
// otherwise the windows of kinds 19, 22, 24 and 31 upgraded by their kinds (nothing while
// those kinds do not exist) and the desktop's old flag byte cleared.
void UpgradeOldWindows();

}  // namespace korvel
