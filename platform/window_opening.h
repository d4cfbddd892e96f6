#pragma once
// Opening a document object's window through the current window: the object becomes
// current, its kind may refuse, a record is made behind the floating palettes with the saved
// or default rect, the kind's open hook accepts, and the record is shown. A corkboard opens
// with its members, each inside it.

#include "foundation/hooks.h"
#include "store/cell_space.h"

namespace korvel {

// The object's window was placed by the placement pass after it opened (true), or its record
// was closed (false): what shows the object as open follows.
Hook<CellId, bool>& WindowOpenedOrClosedHook();

// Closes the current window when it has a record; otherwise UseDefaultRectIfEmpty and
// OpenOrCloseCurrentWindow, and a window that opened is flagged as just opened and, unless it
// opened inside a corkboard or took the default rect, for a placement check.
void ToggleCurrentWindowOpen();
// An empty saved rect: the kind's default rect places the window, and unless the object
// waits for its default place (-109) the default-placement flag is set. True when it did.
bool UseDefaultRectIfEmpty();
// Closes the current record (hidden, the kind's hook told, the record freed) or opens one;
// false when the opening was refused or failed.
bool OpenOrCloseCurrentWindow();
// The next opening animates from the object's icon.
void RequestZoomAnimation();
void ClearZoomAnimationRequest();
// The current object's record, shown nowhere yet; false when it has no name record or no
// record can be made.
bool CreateCurrentWindowRecord();
// The rect saved in the object's name record, the record freed; no record is current.
void CloseCurrentWindowRecord();
// The object's window opened, and a corkboard's members inside it (the previous window
// current again after); when the opening fails no window is current.
void OpenObjectWindowWithContents(CellId object);
// An open window is brought forward (and activated when asked); a closed one opens inside
// the nearest open corkboard that holds it, or with its outermost closed corkboard.
void OpenOrSelectObjectWindow(CellId object, bool activate);

}  // namespace korvel
