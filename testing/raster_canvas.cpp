/*
 * Points the program's global port and graphics state at a buffer in memory, so that drawing code
 * can run and its pixels be read back as numbers or text. The constructor sets up the buffer and a
 * colour table, and the destructor detaches both. Since that state is shared, only one canvas
 * should live at a time.
 */
#include "testing/raster_canvas.h"

#include <algorithm>

#include "platform/frame_buffer.h"
#include "platform/graphics_state.h"
#include "platform/port_geometry.h"
#include "platform/raster_target.h"

namespace korvel {

// ok_ is set last, so it stays unset here when the buffer or the table could not be made.
RasterCanvas::RasterCanvas(int32_t bitsPerPixel, const PixelRect& area,
                           std::vector<uint32_t> values) {
  PortGeometry& port = MutablePortGeometry();
  port.originH = 0;
  port.originV = 0;
  port.buffer.targetRect = area;
  port.drawRect = area;
  if (!SetUpBandBuffer(bitsPerPixel)) return;
  const int32_t depthCode = GetPortGeometry().buffer.depthCode;
  const int32_t width = depthCode <= 3 ? 1 : depthCode == 4 ? 2 : 4;
  if (!AllocMemHandle(kColourIndexCount * width, &table_)) return;
  for (int32_t index = 0; index < kColourIndexCount; ++index) {
    // Indices past the given values stand for themselves: {7, 9} makes index 0 give 7, 1 give 9
    // and 2 give 2.
    const uint32_t value =
        static_cast<size_t>(index) < values.size() ? values[static_cast<size_t>(index)]
                                                   : static_cast<uint32_t>(index);
    for (int32_t byte = 0; byte < width; ++byte) {
      // Low byte first: 0x1234 in two bytes is stored as 0x34, 0x12.
      SetMemHandleByte(table_, index * width + byte, static_cast<uint8_t>(value >> (8 * byte)));
    }
  }
  GraphicsState& colours = MutableGraphicsState();
  colours.pixelTable = table_;
  colours.cachedFillIndex = kNoCachedFill;
  FillBlock(0);
  MutablePortGeometry().frameBufferFlag = true;
  ok_ = true;
}

RasterCanvas::~RasterCanvas() {
  MutablePortGeometry().frameBufferFlag = false;
  // Detached before the table is freed, so the state does not keep a dead handle.
  MutableGraphicsState().pixelTable = kNoMemHandle;
  FreeMemHandleIfAny(table_);
}

void RasterCanvas::FillBlock(uint8_t value) {
  std::span<uint8_t> bytes = MemHandleBytes(GetPortGeometry().buffer.buffer);
  std::fill(bytes.begin(), bytes.end(), value);
}

uint32_t RasterCanvas::Pixel(int32_t h, int32_t v) const { return BufferPixelValue(h, v); }

std::vector<uint8_t> RasterCanvas::BlockBytes() const {
  const std::span<uint8_t> bytes = MemHandleBytes(GetPortGeometry().buffer.buffer);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Row by row, without the right and bottom edges. An unreadable buffer gives zeros, so the length
// stays the same.
std::vector<uint32_t> RasterCanvas::Values(const PixelRect& area) const {
  std::vector<uint32_t> values;
  RasterTarget target;
  const bool readable = CurrentBufferTarget(&target);
  for (int32_t v = area.top; v < area.bottom; ++v) {
    for (int32_t h = area.left; h < area.right; ++h) {
      values.push_back(readable ? ReadPixel(target, h, v) : 0);
    }
  }
  return values;
}

std::vector<std::string> RasterCanvas::Picture(const PixelRect& area) const {
  std::vector<std::string> rows;
  for (int32_t v = area.top; v < area.bottom; ++v) {
    std::string row;
    for (int32_t h = area.left; h < area.right; ++h) {
      const uint32_t value = Pixel(h, v);
      // 10 shows as A, 16 and above as a star.
      row += value == 0 ? '.' : value < 16 ? "0123456789ABCDEF"[value] : '*';
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace korvel
