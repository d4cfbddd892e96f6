/*
 * Works out from the port geometry where drawing may go, and reads single pixels back.
 * CurrentBufferTarget checks the geometry against its memory block and fills the target;
 * CurrentRasterTarget starts from that result and narrows the clip to the port rect, so it refuses
 * whatever the first refuses. BufferPixelValue takes the buffer target instead, so pixels outside
 * the port rect can be read too. Nothing is kept between calls.
 */
#include "platform/raster_target.h"

#include <algorithm>

#include "foundation/handles.h"
#include "platform/port_geometry.h"

namespace korvel {

namespace {

constexpr int16_t kLowestRowShift = 5;
constexpr int16_t kHighestRowShift = 14;

}  // namespace

// The buffer's layout without the port: base, depth, row width and the part of the
// bounds its block holds. False when the geometry does not describe its block.
bool CurrentBufferTarget(RasterTarget* out) {
  const BufferGeometry& buffer = GetPortGeometry().buffer;
  if (buffer.depthCode < 0 || buffer.depthCode > 5 || buffer.rowShift < kLowestRowShift ||
      buffer.rowShift > kHighestRowShift) {
    return false;
  }
  // The sum of shift and depth code is the log2 of a row's bits, and the 3 takes it to bytes: row
  // shift 10 at depth code 3 gives 1 << 10, 1024 bytes. With the ranges above, the exponent is at
  // least 5 + 0 - 3 = 2.
  const int32_t rowBytes = int32_t{1} << (buffer.rowShift + buffer.depthCode - 3);
  if (buffer.rowBytes != rowBytes) return false;
  // Rounded down, so a partial last row in the block stays outside the clip.
  const int32_t rows = MemHandleSize(buffer.buffer) / rowBytes;
  uint8_t* base = MemHandleDataAt(buffer.buffer, 0);
  if (base == nullptr || rows <= 0) return false;
  out->base = base;
  out->depthCode = buffer.depthCode;
  out->rowShift = buffer.rowShift;
  out->boundsTop = buffer.bufferBounds.top;
  out->boundsLeft = buffer.bufferBounds.left;
  out->clipTop = buffer.bufferBounds.top;
  out->clipLeft = buffer.bufferBounds.left;
  out->clipBottom = std::min<int32_t>(buffer.bufferBounds.bottom, buffer.bufferBounds.top + rows);
  out->clipRight = std::min<int32_t>(buffer.bufferBounds.right,
                                     buffer.bufferBounds.left + (int32_t{1} << buffer.rowShift));
  return true;
}

bool CurrentRasterTarget(RasterTarget* out) {
  const PortGeometry& port = GetPortGeometry();
  if (!port.frameBufferFlag || !CurrentBufferTarget(out)) return false;
  out->clipTop = std::max<int32_t>(out->clipTop, port.portRect.top);
  out->clipLeft = std::max<int32_t>(out->clipLeft, port.portRect.left);
  out->clipBottom = std::min<int32_t>(out->clipBottom, port.portRect.bottom);
  out->clipRight = std::min<int32_t>(out->clipRight, port.portRect.right);
  return out->clipLeft < out->clipRight && out->clipTop < out->clipBottom;
}

uint32_t BufferPixelValue(int32_t h, int32_t v) {
  RasterTarget target;
  return CurrentBufferTarget(&target) ? ReadPixel(target, h, v) : 0;
}

uint32_t ReadPixel(const RasterTarget& target, int32_t h, int32_t v) {
  if (!target.InClip(h, v)) return 0;
  const PixelOffset offset = target.Offset(h, v);
  const uint8_t* base = target.base;
  switch (target.depthCode) {
    // The leftmost pixel is in the high bit: offset 10 reads byte 1 and shifts by 7 - 2 = 5.
    case 0: return (base[offset >> 3] >> (7 - (offset & 7))) & 1;
    case 1: return (base[offset >> 2] >> (2 * (3 - (offset & 3)))) & 3;
    case 2: return (offset & 1) == 0 ? base[offset >> 1] >> 4 : base[offset >> 1] & 15;
    case 3: return base[offset];
    case 4: return uint32_t{base[2 * offset]} | uint32_t{base[2 * offset + 1]} << 8;
    default:
      return uint32_t{base[4 * offset]} | uint32_t{base[4 * offset + 1]} << 8 |
             uint32_t{base[4 * offset + 2]} << 16 | uint32_t{base[4 * offset + 3]} << 24;
  }
}

}  // namespace korvel
