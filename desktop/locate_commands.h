#pragma once
// Special > Locate > "Users of" and "Arguments of" on the desktop: the icons the Locate
// walkers reach are selected, and the selected icons revealed; and "Icon Named...", which
// selects the icons whose names match a pattern.

#include <cstdint>

#include "foundation/counted_strings.h"
#include "store/cell_space.h"
#include "store/locate_walkers.h"

namespace korvel {

// Each selected icon walked after every icon was deselected, then the selected icons
// revealed.
void LocateUsersCommand();
void LocateArgumentsCommand();
// How a name pattern is matched: the entries of the "Locate Icon" dialog's mode list, kept
// in word preference 0.
enum class NameMatchMode : uint16_t { Contains = 0, StartsWith = 1, EndsWith = 2, Is = 3 };
// Word preference 0 as a mode; a value of no mode (a damaged preferences file) is Contains.
NameMatchMode StoredNameMatchMode();
// Whether the name matches the pattern, both already upper-cased, by the mode.
bool NameMatches(const CountedString& upperName, const CountedString& upperPattern,
                 NameMatchMode mode);
// Special > Locate > Icon Named: with a document open (707 otherwise), the icons deselected
// unless Shift is held, the pattern and mode asked for; every object of the document but
// the desktop whose name matches is selected as Y and revealed, or, when none, error 751
// says "No icons were found.".
void LocateIconNamed();

// The listener of ObjectLocatedHook: the icon selected as Y or as X, or made the selector
// and then selected as X.
void SelectLocatedIcon(CellId object, LocateMode mode);

}  // namespace korvel
