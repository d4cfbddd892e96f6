#pragma once
// Writes the block area and the block map of a datafile in the current layout, for the
// datafile save: the map offset (big-endian), every live block as one region from offset 4,
// then at the map offset the zero marker, the version header (46, this platform) and the
// region count, end of the region area and block capacity, the block ids and the region
// ends. The save goes on from where this leaves the file: the state block id, then the
// tables.
//
// It always writes a new file: the open datafile is refused, since the clean blocks live
// only there and are copied from it. Offsets are unsigned 32-bit, so a block area of 4 GiB
// or more fails (EFBIG) before anything is written.

#include <cstdint>

#include "foundation/file_system.h"

namespace korvel {

struct WrittenBlockArea {
  uint32_t mapOffset = 0;
  int32_t regionCount = 0;
  uint32_t capacity = 0;
};

// The file must be empty and open for writing.
bool WriteBlockAreaAndMap(FileHandle file, WrittenBlockArea* written);

}  // namespace korvel
