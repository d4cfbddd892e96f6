#pragma once
// Write counters of the store: each writer of the cell space, the block store and the
// property table advances its counter, so that what a higher layer derives from the store
// (the desktop's icon rects) can tell with a few compares that it is still current. The
// counters only ever grow: a module's reset advances its counter too, so nothing derived
// before a document closed can pass for current after the next one opens. Reading a
// property, a block or a cell advances nothing.

#include <array>
#include <cstddef>
#include <cstdint>

#include "store/property_keys.h"

namespace korvel {

// Never reset, so that a stamp taken once is never met again by a different state.
struct StoreStamps {
  uint64_t cells = 0;
  uint64_t blocks = 0;
  uint64_t allProperties = 0;
  // Slot 0 counts every key outside the known range; slot n the key -n.
  std::array<uint64_t, 1 - kLowestPropertyKey> properties{};
};

// Inline, as every property, block and cell write advances one.
extern StoreStamps storeStamps;

// A cell made, freed, or its kind, subtype or property chain head changed, the space grown,
// or the whole space handed out for writing.
inline void AdvanceCellStamp() { ++storeStamps.cells; }
inline uint64_t CellStamp() { return storeStamps.cells; }

// A block made, freed, resized, locked for writing or its memory exchanged with another's, or
// the table handed out for writing.
inline void AdvanceBlockStamp() { ++storeStamps.blocks; }
inline uint64_t BlockStamp() { return storeStamps.blocks; }

inline size_t PropertyStampSlot(PropertyKey key) {
  return IsPropertyKey(key) ? static_cast<size_t>(-key) : 0;
}
// An entry of the key added, changed or removed; the second, any entry of any key.
inline void AdvancePropertyStamp(PropertyKey key) {
  ++storeStamps.properties[PropertyStampSlot(key)];
}
inline void AdvanceAllPropertyStamps() { ++storeStamps.allProperties; }
// Grows with every change of an entry of the key (keys outside -1 to -169 share one count).
inline uint64_t PropertyStamp(PropertyKey key) {
  return storeStamps.allProperties + storeStamps.properties[PropertyStampSlot(key)];
}

}  // namespace korvel
