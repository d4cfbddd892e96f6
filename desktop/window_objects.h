#pragma once
// Turning a fresh object into a window object: an icon object of its window kind with a name
// record of its own and, for the kinds that have one, its window state block (-28).

#include <cstdint>
#include <span>

#include "store/cell_space.h"

namespace korvel {

// The object must be an untyped object just made (kind 49). It becomes an icon object of the
// kind (queued for the orphan check until something holds it) with a new name record, and
// the state bytes, when there are any, become its state block. False, when a record or
// block cannot be made.
bool CreateObjectWindow(CellId object, uint16_t kind, std::span<const uint8_t> state);

}  // namespace korvel
