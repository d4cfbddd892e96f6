#pragma once
// Special > Locate > "Users of" and "Arguments of" on the desktop: the icons the Locate
// walkers reach are selected, and the selected icons revealed.

#include "store/cell_space.h"
#include "store/locate_walkers.h"

namespace korvel {

// Each selected icon walked after every icon was deselected, then the selected icons
// revealed.
void LocateUsersCommand();
void LocateArgumentsCommand();
// The listener of ObjectLocatedHook: the icon selected as Y or as X, or made the selector
// and then selected as X.
void SelectLocatedIcon(CellId object, LocateMode mode);

}  // namespace korvel
