#pragma once
// The desktop's side of the role slots: emptying the selector, group, slide-show and
// results roles with what shows them, the slide show's current slide, the icon selection
// a role's object is shown by, the two boxes at the foot of the root folder's window, and
// the role folders of a merged datafile filed into the document's.
//
// The slide-show palette and the results folder's refresh are not built yet: those roles
// change as they must, and what would show them is left for those parts.

#include <cstdint>

#include "foundation/counted_strings.h"
#include "store/cell_space.h"

namespace korvel {

struct MenuFacts;

// Empties role 0; the selector button goes off and the selector box redraws.
void ClearSelectorRole();
// Empties role 1; the group flag goes off and the group box redraws.
void ClearGroupRole();
// Empties role 3 without changing the windows (the current slide is going); the slide-show
// palette is redrawn.
void LeaveSlideShow();
// Empties role 7; the former results folder's icon is queued for redraw.
void ClearResultsRole();
// Makes the slide the current slide of the slide show (role 3); anything else is refused
// with the alert that it is not a slide.
void ShowSlideShow(CellId slide);
// Deselects every icon and selects this one (as Y), then asks for it to be revealed in its
// folder window; -1 deselects all.
void SelectOnlyIcon(CellId object);
// Makes the object the selector (role 0) or the group variable (role 1) in place of the old
// one: its button goes on, its box is redrawn, its icon is deselected.
void AssignSelectorRole(CellId object);
void AssignGroupRole(CellId object);
// The Special menu's Selector, Group and Results Log commands: Assign takes the single
// selected variable (the results log a single selected folder); Button On toggles the
// button while the role is set.
// The menus' facts of the icon selection, the roles and their buttons.
void GatherIconAndRoleFacts(MenuFacts* facts);
void SelectorAssignCommand();
void GroupAssignCommand();
void SelectorButtonOnCommand();
void GroupButtonOnCommand();
void ResultsLogAssignCommand();
void RedrawSelectorBox();
void RedrawGroupBox();

// Every role the object holds goes: the selector, group, current slide and results roles
// with what shows them, the rest become -1.
void ForgetObjectRoles(CellId object);
// The selector or group box redraws when the object holds that role.
void RedrawRoleBoxes(CellId object);
// Selects the role's object's icon alone.
void SelectRoleObject(int32_t role);
// After a datafile merge: the merged File folder, named with the merged file's name, goes into
// the results folder; the merged trash's contents into the document's trash; the merged
// desktop into the document's. The pending constants are released.
void MergeRoleFolders(const CountedString& name);

}  // namespace korvel
