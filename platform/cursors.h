#pragma once
// Choosing, rendering and installing the mouse cursor. Every cursor is drawn at run time:
// the cursor painter draws its shape with the ordinary drawing operations into a 32 x 32
// canvas of 8-bit pixels whose hot spot is port point (0, 0), and the picture becomes a
// system cursor. Canvas pixel 0 is transparent, 1 inverts the screen, other even values are
// white and odd ones black.

#include <cstdint>
#include <span>

#include "os/window.h"

namespace korvel {

using CursorId = uint16_t;

inline constexpr CursorId kNoCursorShown = 65535;
inline constexpr CursorId kArrowCursor = 1039;
inline constexpr CursorId kWorkCursor = 1042;

inline constexpr int32_t kCursorCanvasSide = 32;
inline constexpr int32_t kCursorCanvasBytes = kCursorCanvasSide * kCursorCanvasSide;
// The largest box of non-zero pixels the cursor maker accepts, on either axis.
inline constexpr int32_t kLargestCursorShape = 16;

struct CursorState {
  CursorId lastCursorId = 0;
  os::CursorHandle currentCursor = os::kNoCursorHandle;
  bool cursorChosen = false;
};

const CursorState& GetCursorState();
void ResetCursorState();

// Renders the cursor when the id differs from the last one asked for; in every case the
// cursor counts as chosen.
void SelectCursor(CursorId id);
// The cursor shown while a computation runs.
void ShowWorkCursor();
// The next SelectCursor renders whatever it is given.
void ForgetShownCursor();
void ClearCursorChosen();
bool CursorWasChosen();
// Sets the current cursor again, after the system may have replaced it.
void ReapplyCursor();

using CursorPainter = void (*)(const void* argument);
// Runs painter(argument) on a fresh canvas in place of the current frame buffer, the pixel
// table mapping every colour index to itself, then makes the cursor from the canvas; the
// frame-buffer state comes back as it was. Nothing happens when the canvas cannot be had.
void RenderCursorShape(const void* argument, CursorPainter painter);
// Builds the cursor from a canvas and installs it. A canvas with nothing on it, or whose
// pixels do not fit a 16 x 16 box, leaves the cursor as it was.
void MakeCursorFromCanvas(std::span<const uint8_t, kCursorCanvasBytes> canvas);

}  // namespace korvel
