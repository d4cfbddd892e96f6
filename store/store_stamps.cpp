#include "store/store_stamps.h"

#include <array>
#include <cstddef>

namespace korvel {

namespace {

// Never reset, so that a stamp taken once is never met again by a different state.
struct StoreStamps {
  uint64_t cells = 0;
  uint64_t blocks = 0;
  uint64_t allProperties = 0;
  // Slot 0 counts every key outside the known range; slot n the key -n.
  std::array<uint64_t, 1 - kLowestPropertyKey> properties{};
};

StoreStamps stamps;

size_t PropertySlot(PropertyKey key) {
  return IsPropertyKey(key) ? static_cast<size_t>(-key) : 0;
}

}  // namespace

void AdvanceCellStamp() { ++stamps.cells; }
uint64_t CellStamp() { return stamps.cells; }

void AdvanceBlockStamp() { ++stamps.blocks; }
uint64_t BlockStamp() { return stamps.blocks; }

void AdvancePropertyStamp(PropertyKey key) { ++stamps.properties[PropertySlot(key)]; }
void AdvanceAllPropertyStamps() { ++stamps.allProperties; }
uint64_t PropertyStamp(PropertyKey key) {
  return stamps.allProperties + stamps.properties[PropertySlot(key)];
}

}  // namespace korvel
