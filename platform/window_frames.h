#pragma once
// The geometry of window frames: the rect a frame style grows a content rect to, and back.
// Style 0 (document windows) and 1 (palettes) add a one-pixel outline and a 14-pixel title
// bar above; styles 2 (the desktop) and 3 (thin frames) only the outline; any other style
// adds nothing. The sums are pinned into 16 bits.

#include <cstdint>

#include "foundation/pixel_geometry.h"

namespace korvel {

PixelRect ExpandToFrameRect(const PixelRect& rect, uint16_t frameStyle);
PixelRect ShrinkToContentRect(const PixelRect& rect, uint16_t frameStyle);

}  // namespace korvel
