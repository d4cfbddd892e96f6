#pragma once
// The commands that close and arrange document windows as groups: Data > Close, the Close
// All commands by the kinds each closes, Align Editing Windows, and the queued update of a
// list of objects.

#include "store/block_store.h"
#include "store/cell_space.h"

namespace korvel {

// Data > Close: the front window; with Shift held, every window whose icon (its object's
// container's, or its object's) is selected.
void CloseCommand();
// Close All > Displays, Variables and Icon Windows, front to back, each kind asked to commit
// first (Close All > Windows is the window manager's CloseAllWindows).
void CloseAllDisplays();
void CloseAllVariables();
void CloseAllIconWindows();
// Whether Close All of the command (1313 to 1316) closes a window of the kind.
bool CloseAllClosesKind(int32_t command, uint16_t kind);
// Special > Arrange > Align Editing Windows: each open variable window's top is set to one
// of three rows by where it is now, its left edge kept.
void AlignEditingWindows();
// The new top of an editing window whose top is the given one.
int32_t AlignedEditingTop(int32_t top);
// The update of each object's main view (or the object) is queued.
void QueueUpdateOfEach(BlockId objects);

}  // namespace korvel
