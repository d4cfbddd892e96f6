#include "desktop/desktop_roles.h"

#include "desktop/icon_selection.h"
#include "store/role_slots.h"

namespace korvel {

void ClearSelectorRole() {
  SetRoleObject(kSelectorRole, kNoCell);
  RedrawSelectorBox();
}

void ClearGroupRole() {
  SetRoleObject(kGroupRole, kNoCell);
  RedrawGroupBox();
}

void EndSlideShowRole() { SetRoleObject(kCurrentSlideRole, kNoCell); }

void ClearResultsRole() { SetRoleObject(kResultsFolderRole, kNoCell); }

void ShowSlideShow(CellId slide) { SetRoleObject(kCurrentSlideRole, slide); }

// FIXME: the locate request that opens the icon's folder comes with the icon windows.
void SelectOnlyIcon(CellId object) {
  DeselectAllIcons();
  if (object >= 0) SelectIconAsY(object);
}

void AssignSelectorRole(CellId object) { SetRoleObject(kSelectorRole, object); }

// FIXME: the root folder's window does not draw its boxes yet.
void RedrawSelectorBox() {}
void RedrawGroupBox() {}

}  // namespace korvel
