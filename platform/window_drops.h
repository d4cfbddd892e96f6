#pragma once
// A window dropped onto a target: the role object 9 (a folder, a corkboard or a slide).

#include "store/cell_space.h"

namespace korvel {

// By the target's kind: a corkboard takes the object's window (a beep when the corkboard
// lies in the object itself); folders and slides take theirs with their issues.
void DropWindowOnTarget(CellId object);

}  // namespace korvel
