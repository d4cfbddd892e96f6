#pragma once
// The argument slots of a computed window's object (its selector, first and second
// argument, group or weight variable, and two argument lists), which the user fills by
// dropping a variable icon on the window's parts or by commands such as Add Dimensions. The
// target is the current window's object (GetTargetObject). Each slot holds a reference that
// the referenced object's users list records; after a change the target's contexts are
// invalidated and its window's update requested.
//
// A candidate is the single selected variable, neither the target nor one of its users;
// anything else changes nothing. The operations a drop runs answer true when they changed
// the slot, and the drop is then taken.

#include <cstdint>

#include "store/cell_space.h"
#include "store/property_keys.h"

namespace korvel {

inline constexpr PropertyKey kGroupOrWeightKey = -41;

// Keys -36, -37 and -41.
bool AttachSelectedToSlot(PropertyKey key);
bool AttachSelectedToYSlot();
bool AttachSelectedToXSlot();
bool AttachSelectedToGroupSlot();
// The candidate must lie in the target's relation (746 otherwise).
bool AssignSelectedAsWindowSelector();
// Keys -20 and -41: the reference goes, its object to the orphan check.
void ClearSlot(PropertyKey key);
// Keys -47 and -48: each selected variable that is not the target or one of its users and
// lies in the target's relation (746 for one that does not) is appended. The target and its
// users are marked while it runs.
bool AddSelectedToList(PropertyKey key);
// Add Dimensions: the selected variables appended to the first list.
void AddDimensions();
// The element at the index is replaced by the candidate; an index outside the list changes
// nothing.
bool DropSelectedIconIntoListSlot(int32_t index, PropertyKey key);
// Keys -47 and -48: the element goes with its reference; an index outside the list changes
// nothing.
void RemoveListElement(int32_t index, PropertyKey key);
// The refresh alone, for the current target.
void RefreshTargetWindow();

}  // namespace korvel
