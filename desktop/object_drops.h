#pragma once
// Moving one object into a folder as a drop does: refused when the folder lies inside the
// object (the object is the folder or holds it); otherwise the object leaves its holders
// and joins the folder.

#include "store/cell_space.h"

namespace korvel {

// True when the object moved into the target folder.
bool DropObjectOnTarget(CellId object, CellId target);

}  // namespace korvel
