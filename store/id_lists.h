#pragma once
// Id lists: blocks of 32-bit object ids kept in a property (users lists, contents, argument
// lists). A list property disappears with its block when the list becomes empty.

#include <cstdint>
#include <vector>

#include "store/cell_space.h"
#include "store/property_keys.h"

namespace korvel {

// 0 when the object has no list under the key.
int32_t IdCountInProperty(CellId object, PropertyKey key);
// The ids of the list in order; empty when there is none or it cannot be read.
std::vector<int32_t> IdsInProperty(CellId object, PropertyKey key);
// Appends the id, making the block and the property when absent.
bool AddIdToProperty(CellId object, PropertyKey key, int32_t id);
// Removes the last occurrence of the id; an emptied list loses its block and property.
// False when the id is not in the list.
bool RemoveIdFromProperty(CellId object, PropertyKey key, int32_t id);
// Deletes the element at index; an emptied list loses its block and property. False when
// there is no list or no such element.
bool DeleteIdInPropertyAt(CellId object, PropertyKey key, int32_t index);

}  // namespace korvel
