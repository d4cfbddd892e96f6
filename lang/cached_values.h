#pragma once
// The cached answers of an object: each form of its value is computed on first demand and
// kept in a property until a change propagated to the object flushes it. The relation cache
// (-30) is not among them: the relation handler drops it on its own.

#include "store/cell_space.h"
#include "store/property_keys.h"

namespace korvel {

// -157, -156, -97, -96, -27, -17 and -8.
bool IsCachedValueKey(PropertyKey key);
// Writes back the window caches, then releases every cached value of the object and
// removes its property.
void FlushCachedValues(CellId object);
// Moves exactly the cached-value properties from one object to another.
void MoveCachedValues(CellId from, CellId to);
// FlushCachedValues, then a display change propagated from the object.
void InvalidateObject(CellId object);

}  // namespace korvel
