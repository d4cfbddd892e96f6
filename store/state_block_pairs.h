#pragma once
// The lists of the document state block that fill numbered tables of ids: pairs of a 16-bit
// slot number (at an even position) and a 32-bit id (at a multiple of 4), ended by a
// negative slot number.

#include <cstdint>

#include "foundation/byte_streams.h"

namespace korvel {

// take(slot, id) for each pair read from the bound input stream, until a negative slot
// number or the stream's end; pairs of slots outside [0, slots) are skipped.
template <typename Take>
void ReadSlotIdPairs(int32_t slots, Take take) {
  for (;;) {
    int16_t slot = -1;
    int32_t id = -1;
    if (!ReadStreamWord(&slot) || slot < 0) return;
    // The id lies at a multiple of 4 in either byte order.
    AlignStreamRead4();
    if (!ReadStreamLong(&id)) return;
    if (slot < slots) take(slot, id);
  }
}

}  // namespace korvel
