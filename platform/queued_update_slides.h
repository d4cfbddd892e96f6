#pragma once
// A window queued to open that lies on a slide switches the slide show to that slide first;
// the slide show (desktop/) answers for the object, nothing while unwired.

#include "foundation/hooks.h"
#include "store/cell_space.h"

namespace korvel {

Upcall<void(CellId object)>& QueuedObjectSlideSwitcher();

}  // namespace korvel
