#pragma once
// What releasing an object frees: the cached values, blocks and records its properties own,
// its own reference cell's link back to it, and its property entries.

#include "store/cell_space.h"

namespace korvel {

// Called by ReleaseCell for every object kind when the last reference goes.
void ReleaseObject(CellId object);
// Releases the relation cell cached in -30 and removes the property.
void ReleaseCachedValue(CellId object);

}  // namespace korvel
