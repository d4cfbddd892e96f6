#pragma once
// Frame-buffer ports: all own drawing goes into an off-screen buffer, laid out around the
// area being drawn with a 5-pixel margin and rows of a power-of-two width, and the visible
// part is then copied to the main window. One block serves every render and only grows.
// Renders nest: a render inside a render's routine draws straight into the outer buffer.
// Renders into bitmaps and the bands of printing use the same layout.

#include <cstdint>
#include <span>
#include <vector>

#include "foundation/handles.h"
#include "foundation/pixel_geometry.h"

namespace korvel {

inline constexpr int32_t kBufferMargin = 5;
// Rows are at most this wide; a wider render or band draws nothing.
inline constexpr int32_t kMaxBufferRowPixels = 16384;

struct FrameBufferState {
  MemHandle buffer = kNoMemHandle;  // the shared block, grown on demand, never shrunk
  int32_t recordedBytes = 0;        // the bytes the current layout uses
};

const FrameBufferState& GetFrameBufferState();
void ResetFrameBufferState();
// Start-up initialiser: the empty buffer block.
bool InitFrameBuffer();

using DrawRoutine = void (*)();
using DrawArgumentRoutine = void (*)(void* argument);

// The smallest k with 2^k >= n; 0 for n < 2.
int32_t Log2Ceil(int64_t n);

// Draws the rect (port coordinates) on the main window through a buffer at the screen's
// buffer depth: only its visible part, within the clip box and the client surface.
void DrawViaOffscreenBuffer(const PixelRect& rect, DrawRoutine routine);
// The routine with the draw rect set to the rect, clipped to it on the window.
void DrawClippedToRect(const PixelRect& rect, DrawRoutine routine);
void CallClippedToRect(const PixelRect& rect, void* argument, DrawArgumentRoutine routine);
// An 8-bit render in the colour table's order, on a cleared buffer (pixel 0 is white).
void DrawViaOffscreenBuffer8(const PixelRect& rect, void* argument, DrawArgumentRoutine routine);

// An 8-bit bitmap, rows from the top, each padded to a multiple of 4 bytes; its colour
// table is the colour table's colours in table order (0x00RRGGBB).
struct IndexedBitmap {
  int32_t width = 0;
  int32_t height = 0;
  int32_t rowBytes = 0;
  std::vector<uint8_t> pixels;
  std::vector<uint32_t> colours;
};

// The bitmap's pixels as their colours (0x00RRGGBB), width x height, rows from the top; a
// pixel past the colour table reads as black.
std::vector<uint32_t> IndexedBitmapRgb(const IndexedBitmap& bitmap);

// Renders routine(argument) into a new bitmap of the rect's size; the caller owns it.
bool RenderToBitmap(const PixelRect& rect, void* argument, DrawArgumentRoutine routine,
                    IndexedBitmap* out);

// Printing: the caller has set the target rect, the draw rect and the origin; a band at
// the depth of the bits per pixel, within a quarter of the off-screen budget.
bool SetUpBandBuffer(int32_t bitsPerPixel);
bool NextBand();
void ForgetBufferSize();

// Outside frame-buffer mode: the rect filled with the fill colour, or with white, or
// framed, each through a buffer of its own.
void FillRectViaOffscreen(const PixelRect& rect);
// The rects filled one after the other, as FillRectViaOffscreen fills each.
void FillRectsViaOffscreen(std::span<const PixelRect> rects);
void FillWithBackground(const PixelRect& rect);
void FrameRectViaOffscreen(const PixelRect& rect);
void FrameRectWhiteViaOffscreen(const PixelRect& rect);

}  // namespace korvel
