#include "desktop/desktop_roles.h"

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

// FIXME: the icon selection does not exist yet; selecting shows nothing.
void SelectOnlyIcon(CellId) {}

// FIXME: the root folder's window does not draw its boxes yet.
void RedrawSelectorBox() {}
void RedrawGroupBox() {}

}  // namespace korvel
