#pragma once
// An object's information window: a result window of analysis subkind 9 whose object names
// the described object in -16, while the described object names it in -10. Info runs it for
// each selected icon, a button's "Show Command View" for the button.

#include "foundation/hooks.h"
#include "store/cell_space.h"

namespace korvel {

// Gives a fresh untyped object the window of the information subkind with automatic update
// on; the analyses fill it (false, with 702 posted, while unwired).
Upcall<bool(CellId object)>& PlotInfoWindowMaker();

// Queues the update of the object's information window, which opens it; the window is made
// first when the object has none (or its -10 names no information object of its own). A
// window that cannot be made leaves nothing behind.
void ShowPlotInfo(CellId object);
// Data > Info: ShowPlotInfo for each selected icon.
void InfoCommand();

}  // namespace korvel
