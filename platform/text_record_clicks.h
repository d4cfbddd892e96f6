#pragma once
// A mouse press in the front text: the point becomes an offset, the press's offset the
// anchor, and the selection runs from the anchor to wherever the pointer is until the button
// is released. Offsets within a line are measured over the whole line, however long.

#include <cstdint>

#include "foundation/pixel_geometry.h"

namespace korvel {

// The offset a point (port coordinates) hits: 0 above the first line, the length below the
// last; within a line, the boundary nearest the point, the right half of a glyph giving the
// boundary after it.
int32_t FrontTextOffsetAtPoint(PixelPoint point);
// Follows the held button, drawing the window's pending updates as it goes.
void TrackTextClick();
void RunFrontTextOperation();
// Without a front record, only waits for the release.
void TrackFrontTextClickOrWait();

}  // namespace korvel
