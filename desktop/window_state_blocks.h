#pragma once
// The head every window state block begins with (property -28 of a window object, saved in
// the datafile as it is, little-endian), and the block size of each window kind. A kind's
// own fields follow the head from offset 14 on.

#include <cstddef>
#include <cstdint>

#include "foundation/pixel_geometry.h"
#include "store/cell_space.h"

namespace korvel {

struct WindowStateBlock {
  uint16_t kind = 0;         // the window kind, 10-35
  PixelRect rect;            // where the window first opens, in desktop coordinates
  int16_t status = 0;        // 0 after a computation that succeeded, negative for failures
  uint8_t updateState = 0;   // 0 up to date, 1 inputs changed, 2 update requested
  uint8_t automaticUpdate = 0;
};
static_assert(sizeof(WindowStateBlock) == 14);
static_assert(offsetof(WindowStateBlock, kind) == 0 && offsetof(WindowStateBlock, rect) == 2 &&
              offsetof(WindowStateBlock, status) == 10 &&
              offsetof(WindowStateBlock, updateState) == 12 &&
              offsetof(WindowStateBlock, automaticUpdate) == 13);

// The state block's size for the kind, 0 for the kinds without one (the desktop, corkboards,
// links, sockets, pictures, buttons and the unused kinds).
int32_t WindowStateBlockSize(int32_t kind);
// A result window's analysis subkind, the word at offset 14 of its stored block; 0 when it
// has none.
uint16_t ResultWindowSubkind(CellId object);

}  // namespace korvel
