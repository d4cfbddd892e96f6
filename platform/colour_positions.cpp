/*
 * Finds the closest list colour for an RGB value and keeps the answer in a hash table with linear
 * probing. Learn runs on a miss, with the empty slot where the lookup stopped, and may rebuild the
 * table.
 */
#include "platform/colour_positions.h"

#include <cstdlib>
#include <limits>

namespace korvel {

namespace {
constexpr size_t kFirstSlots = 1024;
}  // namespace

ColourPositions::ColourPositions(std::span<const uint32_t> colours)
    : colours_(colours), slots_(kFirstSlots, 0), mask_(kFirstSlots - 1) {}

uint8_t ColourPositions::Nearest(uint32_t rgb) const {
  // An exact match ends the search early; the scan below would pick the same entry, with distance
  // 0.
  for (size_t i = 0; i < colours_.size(); ++i) {
    if ((colours_[i] & 0xFFFFFF) == rgb) return static_cast<uint8_t>(i);
  }
  uint8_t best = 0;
  int32_t bestDistance = std::numeric_limits<int32_t>::max();
  for (size_t i = 0; i < colours_.size(); ++i) {
    int32_t distance = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      distance += std::abs(static_cast<int32_t>((rgb >> shift) & 0xFF) -
                           static_cast<int32_t>((colours_[i] >> shift) & 0xFF));
    }
    if (distance < bestDistance) {
      best = static_cast<uint8_t>(i);
      bestDistance = distance;
    }
  }
  return best;
}

uint8_t ColourPositions::Learn(uint32_t key, size_t slot) {
  const uint8_t answer = Nearest(key - 1);
  slots_[slot] = (uint64_t{key} << 8) | answer;
  // The 513th colour doubles the 1024 slots. The empty half is what lets probing end.
  if (++used_ * 2 > slots_.size()) Grow();
  return answer;
}

void ColourPositions::Grow() {
  std::vector<uint64_t> old(slots_.size() * 2, 0);
  // After the swap slots_ is the larger, empty table and old holds the entries, which need new
  // places because the mask has changed.
  old.swap(slots_);
  mask_ = slots_.size() - 1;
  for (uint64_t entry : old) {
    if (entry == 0) continue;
    size_t slot = Hash(static_cast<uint32_t>(entry >> 8)) & mask_;
    while (slots_[slot] != 0) slot = (slot + 1) & mask_;
    slots_[slot] = entry;
  }
}

}  // namespace korvel
