#pragma once
// The frame routine of each frame style, for the frame-pass record: it draws the frame parts
// whose dirty bits are set, or answers what lies under the mouse.

#include <cstdint>

namespace korvel {

enum class FrameMode : uint8_t { kDraw = 0, kMouse = 1 };

// Style 0 the titled frame, 1 the palette frame, 2 and 3 the thin frame; other styles nothing.
void ClickFrameByStyle(FrameMode mode);

}  // namespace korvel
