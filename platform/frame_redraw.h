#pragma once
// Asking the window manager to draw every window frame again, after a display preference
// changed.

#include <cstdint>

namespace korvel {

inline constexpr int16_t kFramePassLevel = 14;

// Every window record gets the frame mask and the frame pass (task level 14) is posted.
void MarkAllFramesForRedraw();

}  // namespace korvel
