#pragma once
// Which part of a window's frame lies under a point: the one answer that the mouse-down
// dispatch, the cursor's choice and the drag of icons all act on.

#include <cstdint>

#include "foundation/pixel_geometry.h"
#include "platform/window_records.h"

namespace korvel {

enum class FramePart : uint8_t {
  kNothing,  // outside the frame rect
  kContent,
  kTitle,
  kCloseBox,
  kZoomBox,
  kUpdateBox,
  kSelectionBox,
};

struct FrameHit {
  FramePart part = FramePart::kNothing;
  PixelRect box;  // the close or zoom box's rect; a thin frame's whole frame rect
};

// The point in main-window coordinates. In a titled or palette frame every row at or above
// the content's top row belongs to the title bar; a thin frame's outline acts as its close
// box. The close-box preference is read as it stands.
FrameHit FramePartAt(const OpenWindowRecord& record, PixelPoint point);

}  // namespace korvel
