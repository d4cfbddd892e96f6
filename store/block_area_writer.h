#pragma once
// Writes the block area and the block map of a datafile in the current layout, for the
// datafile save: the map offset (big-endian), every live block as one region from offset 4
// in id order, then at the map offset the zero marker, the version header (46, this
// platform) and the region count, end of the region area and block capacity, the block ids
// and the region ends. The save goes on from where this leaves the file: the state block
// id, then the tables.
//
// The capacity is the store's. Retired ids (ids a damaged map named past its capacity, which
// cells may still name) are written as empty regions: inside the capacity, or, beyond it,
// naming the id past the capacity as the damaged map did, so that they stay unused after the
// file is reopened. What is written and the time it takes grow with the blocks alone.
//
// It always writes a new file: the open datafile is refused, since the clean blocks live
// only there and are copied from it. Offsets are unsigned 32-bit, so a block area of 4 GiB
// or more fails (EFBIG) before anything is written.

#include <cstdint>

#include "foundation/file_system.h"
#include "foundation/handles.h"

namespace korvel {

// The map as written. The two arrays (one 32-bit value per region, in file order, which is
// the machine's) are the caller's to keep or free.
struct WrittenBlockArea {
  uint32_t mapOffset = 0;
  int32_t regionCount = 0;
  uint32_t capacity = 0;
  MemHandle regionIds = kNoMemHandle;
  MemHandle regionEnds = kNoMemHandle;
  void Free() {
    FreeMemHandleVar(&regionIds);
    FreeMemHandleVar(&regionEnds);
  }
};

// The file must be empty and open for writing; its position is left after the map.
bool WriteBlockAreaAndMap(FileHandle file, WrittenBlockArea* written);

}  // namespace korvel
