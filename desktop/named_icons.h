#pragma once
// Named icon objects: an object becomes an icon of a kind with a name record of its own.

#include <cstdint>

#include "store/cell_space.h"

namespace korvel {

// Turns a kind-49 object into an icon object of the kind and gives it a new name record:
// created and modified now, an empty window rectangle and an empty name, the name made on
// first request. False, changing nothing, for any other cell or when no record can be had.
bool MakeNamedIconObject(CellId object, uint16_t iconKind);

}  // namespace korvel
