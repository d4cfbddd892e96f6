#pragma once
// The holders an object is kept in: the folder that lists it in its contents (-6, the object
// naming the folder in -2), the owner it is a sub-object of (-102) and the corkboard that
// encloses it (-22, taken out through CorkboardRemovalUpcall) and the slide it lies on (-98,
// SlideRemovalUpcall). Models (-100) have no removal routine yet, and an object they hold is
// not unlinked.

#include "store/cell_space.h"

namespace korvel {

// Takes the object out of its folder: the folder's list loses it, and the object its holder
// and desktop position. Marks the document changed; ObjectLeavingFolderHook is told before,
// ObjectLeftFolderHook after.
void LeaveFolder(CellId object, CellId folder);
// Takes the object out of every folder or owner that holds it; false when a holder has no
// removal routine yet or a removal fails.
bool UnlinkObjectFromHolders(CellId object);

}  // namespace korvel
