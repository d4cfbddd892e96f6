#pragma once
// Write counters of the store: each writer of the cell space, the block store and the
// property table advances its counter, so that what a higher layer derives from the store
// (the desktop's icon rects) can tell with a few compares that it is still current. The
// counters only ever grow: a module's reset advances its counter too, so nothing derived
// before a document closed can pass for current after the next one opens. Reading a
// property, a block or a cell advances nothing.

#include <cstdint>

#include "store/property_keys.h"

namespace korvel {

// A cell made, freed, or its kind, subtype, code or property chain head changed, or the
// whole space handed out for writing.
void AdvanceCellStamp();
uint64_t CellStamp();

// A block made, freed, resized or locked for writing, or the table handed out for writing.
void AdvanceBlockStamp();
uint64_t BlockStamp();

// An entry of the key added, changed or removed; the second, any entry of any key.
void AdvancePropertyStamp(PropertyKey key);
void AdvanceAllPropertyStamps();
// Grows with every change of an entry of the key (keys outside -1 to -169 share one count).
uint64_t PropertyStamp(PropertyKey key);

}  // namespace korvel
