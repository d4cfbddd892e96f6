#pragma once
// The 92 built-in colours, by colour index 0 to 91, in memory area 10 as entries of four
// 16-bit words {index, red, green, blue} in creation order; counter 2 counts them. An
// entry's position in creation order is its palette position.

#include <cstdint>

#include "foundation/memory_areas.h"

namespace korvel {

inline constexpr int kColourCounter = 2;
inline constexpr int32_t kColourTableSlots = 128;
inline constexpr int32_t kBuiltinColourCount = 92;

struct ColourEntry {
  uint16_t index;
  uint16_t red;
  uint16_t green;
  uint16_t blue;
};

void BuildColourTable();
// Takes the next position from counter 2; an entry past the table's 128 slots is dropped.
void AddColourEntry(uint16_t index, uint16_t red, uint16_t green, uint16_t blue);

// The number of entries stored, and the entry at a position (zeros outside the table).
int32_t ColourEntryCount();
ColourEntry ColourEntryAt(int32_t position);

}  // namespace korvel
