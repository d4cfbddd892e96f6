#pragma once
// The drawing port: origin, port rect, draw rect, clip box, the frame-buffer and printing
// flags, and the geometry of the buffer being drawn into. Port coordinates plus the origin
// are window coordinates; the clip box and the buffer, target, band and visible rects are
// in window coordinates, the buffer bounds in port coordinates.

#include <cstdint>

#include "foundation/handles.h"
#include "foundation/pixel_geometry.h"

namespace korvel {

inline constexpr PixelRect kOpenClipBox{-32000, -32000, 32000, 32000};

struct BufferGeometry {
  int16_t depthCode = 3;  // 0-5: 1, 2, 4, 8, 16 or 32 bits per pixel
  int16_t rowShift = 5;   // a row holds 2 to the power rowShift pixels
  int32_t rowBytes = 0;
  // The block drawn into, in place of its base address; its rows start at byte 0.
  MemHandle buffer = kNoMemHandle;
  PixelRect bufferRect;
  PixelRect bufferBounds;  // the buffer rect in port coordinates
  PixelRect targetRect;    // band drawing: the whole area to draw
  PixelRect bandRect;      // band drawing: the part the current band covers
  PixelRect visibleRect;   // the draw rect plus the origin, clipped
};

struct PortGeometry {
  bool frameBufferFlag = false;
  bool printingFlag = false;
  int16_t originH = 0;
  int16_t originV = 0;
  PixelRect portRect;
  PixelRect drawRect;
  PixelRect clipBox = kOpenClipBox;
  BufferGeometry buffer;
};

const PortGeometry& GetPortGeometry();
// The window manager sets origin, port rect and clip here; the renders set the rest.
PortGeometry& MutablePortGeometry();
void ResetPortGeometry();

// Whether drawing goes into a frame buffer now.
bool InFrameBufferMode();

}  // namespace korvel
