#pragma once
// The desktop's side of the role slots: emptying the selector, group, slide-show and
// results roles with what shows them, the slide show's current slide, the icon selection
// a role's object is shown by, and the two boxes at the foot of the root folder's window.
//
// The desktop's windows, buttons and icon selection are not built yet: the roles change as
// they must, and what would be redrawn or selected is left for those parts.

#include "store/cell_space.h"

namespace korvel {

// Empties role 0; the selector button goes off and the selector box redraws.
void ClearSelectorRole();
// Empties role 1; the group flag goes off and the group box redraws.
void ClearGroupRole();
// Empties role 3; the slide-show palette is refreshed.
void EndSlideShowRole();
// Empties role 7; the former results folder is refreshed.
void ClearResultsRole();
// Makes the slide the current slide of the slide show (role 3).
void ShowSlideShow(CellId slide);
// Deselects every icon and selects this one (as Y); -1 deselects all.
void SelectOnlyIcon(CellId object);
// Makes the object the selector (role 0).
void AssignSelectorRole(CellId object);
void RedrawSelectorBox();
void RedrawGroupBox();

}  // namespace korvel
