#include "platform/frame_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "foundation/colour_table.h"
#include "foundation/error_state.h"
#include "foundation/offscreen_budget.h"
#include "os/surface.h"
#include "platform/colour_positions.h"
#include "platform/colours.h"
#include "platform/device_context.h"
#include "platform/pixel_rects.h"
#include "platform/port_geometry.h"
#include "platform/raster_drawing.h"
#include "platform/raster_kernels.h"
#include "platform/screen_regions.h"

namespace korvel {

namespace {

constexpr int32_t kLowestRowShift = 5;
constexpr int16_t kEightBitDepth = 3;
constexpr int32_t kLeastBandRows = 16;

FrameBufferState state;

// A buffer's rows in window coordinates, kept in 32 bits until they are stored.
struct BufferLayout {
  int32_t top = 0;
  int32_t left = 0;
  int32_t rows = 0;
  int16_t depthCode = 3;
  int16_t rowShift = 5;
  int32_t rowBytes = 0;
  int32_t bytes = 0;
};

// Rows of at least width pixels at the depth; false when a row would be wider than 16384
// pixels or the bytes would not fit a handle.
bool LayOutRows(int64_t width, int16_t depthCode, BufferLayout* out) {
  if (width > kMaxBufferRowPixels) return false;
  out->depthCode = depthCode;
  out->rowShift = static_cast<int16_t>(std::max<int32_t>(kLowestRowShift, Log2Ceil(width)));
  out->rowBytes = int32_t{1} << (out->rowShift + depthCode - 3);
  return true;
}

bool SetRows(int64_t rows, BufferLayout* out) {
  const int64_t bytes = rows * out->rowBytes;
  if (rows <= 0 || bytes > std::numeric_limits<int32_t>::max()) return false;
  out->rows = static_cast<int32_t>(rows);
  out->bytes = static_cast<int32_t>(bytes);
  return true;
}

// A buffer over the visible rect grown by the margin.
bool LayOutAround(const PixelRect& visible, int16_t depthCode, BufferLayout* out) {
  out->top = visible.top - kBufferMargin;
  out->left = visible.left - kBufferMargin;
  return LayOutRows(int64_t{visible.right} - visible.left + 2 * kBufferMargin, depthCode, out) &&
         SetRows(int64_t{visible.bottom} - visible.top + 2 * kBufferMargin, out);
}

// The port's buffer geometry := the layout over the block.
void ApplyLayout(const BufferLayout& layout, MemHandle block) {
  PortGeometry& port = MutablePortGeometry();
  BufferGeometry& buffer = port.buffer;
  buffer.depthCode = layout.depthCode;
  buffer.rowShift = layout.rowShift;
  buffer.rowBytes = layout.rowBytes;
  buffer.buffer = block;
  const int32_t right = layout.left + (int32_t{1} << layout.rowShift);
  const int32_t bottom = layout.top + layout.rows;
  buffer.bufferRect = PixelRect{PinToShort(layout.top), PinToShort(layout.left), PinToShort(bottom),
                                PinToShort(right)};
  buffer.bufferBounds =
      PixelRect{PinToShort(layout.top - port.originV), PinToShort(layout.left - port.originH),
                PinToShort(bottom - port.originV), PinToShort(right - port.originH)};
}

// The visible rect's pixels of the buffer onto the device, from buffer pixel (5, 5).
void CopyToDevice(const BufferLayout& layout, MemHandle block, const PixelRect& visible,
                  std::span<const uint32_t> colours) {
  const std::span<uint8_t> bytes = MemHandleBytes(block);
  if (static_cast<int64_t>(bytes.size()) < layout.bytes) return;
  os::PixelBuffer source;
  source.bytes = bytes.first(static_cast<size_t>(layout.bytes));
  source.rowBytes = layout.rowBytes;
  source.width = int32_t{1} << layout.rowShift;
  source.height = layout.rows;
  source.bitsPerPixel = 1 << layout.depthCode;
  os::BlitPixels(DeviceSurface(), DeviceClip(), source, colours, RegionRectOf(visible),
                 kBufferMargin, kBufferMargin);
}

template <typename Call>
void RunInFrameBuffer(Call call) {
  MutableGraphicsState().cachedFillIndex = kNoCachedFill;
  MutablePortGeometry().frameBufferFlag = true;
  call();
  MutablePortGeometry().frameBufferFlag = false;
}

int32_t RoundDownToMultiple(int32_t value, int32_t multiple) {
  const int32_t rest = value % multiple;
  return rest < 0 ? value - rest - multiple : value - rest;
}

// Calls the routine; outside frame-buffer mode with the device clipped to the rect as
// well. With no clip region selected the rect alone clips.
template <typename Call>
void CallClipped(const PixelRect& rect, Call call) {
  if (InFrameBufferMode()) {
    call();
    return;
  }
  PortGeometry& port = MutablePortGeometry();
  os::Region area = os::Region::FromRect(os::RegionRect{
      rect.top + port.originV, rect.left + port.originH, rect.bottom + port.originV,
      rect.right + port.originH});
  if (const os::Region* clip = DeviceClip()) area = os::IntersectRegions(*clip, area);
  if (area.IsEmpty()) return;
  SavedDeviceClip savedClip;
  const PixelRect savedBox = port.clipBox;
  port.clipBox = PixelRectOf(area.BoundingBox());
  SelectDeviceClip(std::move(area));
  call();
  MutablePortGeometry().clipBox = savedBox;
}

// What an 8-bit render changes and must give back to a render around it.
struct SavedRenderState {
  PortGeometry port = GetPortGeometry();
  MemHandle pixelTable = GetGraphicsState().pixelTable;
  uint16_t cachedFillIndex = GetGraphicsState().cachedFillIndex;
  uint32_t cachedFillPixel = GetGraphicsState().cachedFillPixel;

  void Restore() const {
    MutablePortGeometry() = port;
    GraphicsState& colours = MutableGraphicsState();
    colours.pixelTable = pixelTable;
    colours.cachedFillIndex = cachedFillIndex;
    colours.cachedFillPixel = cachedFillPixel;
  }
};

// The colour table's colours in table order.
std::vector<uint32_t> TableColours() {
  std::vector<uint32_t> colours;
  const int32_t count = std::min(ColourEntryCount(), kColourTableSlots);
  for (int32_t position = 0; position < count; ++position) {
    colours.push_back(ColourTableRgb(position));
  }
  return colours;
}

// The position of each colour index in the colour table.
bool NewTablePositionMap(MemHandle* out) {
  if (!AllocMemHandle(kColourIndexCount, out)) return false;
  for (int32_t index = 0; index < kColourIndexCount; ++index) {
    SetMemHandleByte(*out, index, static_cast<uint8_t>(ColourTablePosition(index)));
  }
  return true;
}


void FillPortRect() { FillRectWithFillColour(GetPortGeometry().portRect); }

}  // namespace

const FrameBufferState& GetFrameBufferState() { return state; }
void ResetFrameBufferState() { state = FrameBufferState{}; }

bool InitFrameBuffer() { return AllocEmptyMemHandle(&state.buffer); }

int32_t Log2Ceil(int64_t n) {
  int32_t k = 0;
  while (k < 62 && (int64_t{1} << k) < n) ++k;
  return k;
}

namespace {

// Where a top-level render of the rect draws: the port told the rect and its visible part
// (within the clip box and the client surface), and the buffer laid out around that part at
// the screen's depth and had. False when nothing of the rect shows or the buffer cannot be
// had.
bool PlaceScreenRender(const PixelRect& rect, BufferLayout* layout, PixelRect* visible) {
  PortGeometry& port = MutablePortGeometry();
  port.drawRect = rect;
  const bool inClipBox =
      IntersectRects(ShiftedRect(rect, port.originH, port.originV), port.clipBox, visible);
  port.buffer.visibleRect = *visible;
  if (!inClipBox) return false;
  const PixelRect surface = PixelRectOf(os::SurfaceBounds(DeviceSurface()));
  if (!IntersectRects(*visible, surface, visible)) return false;
  port.buffer.visibleRect = *visible;

  GraphicsState& colours = MutableGraphicsState();
  colours.pixelTable = colours.screenMap;
  return LayOutAround(*visible, colours.screenBufferDepth, layout) &&
         EnsureMemHandleSize(&state.buffer, layout->bytes);
}

// The port pointed at the placed render's buffer.
void PointPortAtRender(const BufferLayout& layout, const PixelRect& visible) {
  PortGeometry& port = MutablePortGeometry();
  ApplyLayout(layout, state.buffer);
  port.portRect = ShiftedRect(visible, -port.originH, -port.originV);
  state.recordedBytes = layout.bytes;
}

// A top-level render's set-up: placed, and the port pointed at its buffer.
bool SetUpScreenRender(const PixelRect& rect, BufferLayout* layout, PixelRect* visible) {
  if (!PlaceScreenRender(rect, layout, visible)) return false;
  PointPortAtRender(*layout, *visible);
  return true;
}

std::span<const uint32_t> ScreenColours() {
  const GraphicsState& colours = GetGraphicsState();
  return std::span(colours.dibColours).first(static_cast<size_t>(colours.dibColourCount));
}

// The colour the render's fill pixel copies to on the window: the fill pixel as the render
// works it out, then as the buffer's first pixel would hold it, then the colour of that pixel.
uint32_t FillColourOnDevice(const BufferLayout& layout) {
  MutableGraphicsState().cachedFillIndex = kNoCachedFill;
  UpdateFillPixel();
  const uint32_t pixel = MaskedPixel(layout.depthCode, GetGraphicsState().cachedFillPixel);
  std::array<uint8_t, 4> bytes{};
  FillPixelRect(layout.depthCode, bytes.data(), 0, 1, 1, 1, pixel);
  os::PixelBuffer one;
  one.bytes = bytes;
  one.rowBytes = static_cast<int32_t>(bytes.size());
  one.width = 1;
  one.height = 1;
  one.bitsPerPixel = 1 << layout.depthCode;
  return os::BufferPixelColour(one, ScreenColours(), 0, 0);
}

// The rects filled with the fill colour, one after the other, as renders of their own would
// leave the window: every visible pixel takes the colour the fill pixel copies to, written
// straight to the device. A frame's edges and gaps are many small fills of one colour: each
// is placed as its render would be, but the port is pointed at a buffer only for the first
// that draws, for the colour, and the last, so that it is left as the last render leaves it
// (layout, port rect, cached fill pixel); only the buffers' pixels are not written.
void FillVisibleRectsOnDevice(std::span<const PixelRect> rects) {
  const size_t none = rects.size();
  size_t first = none;
  size_t last = none;
  BufferLayout lastLayout;
  PixelRect lastVisible;
  uint32_t colour = 0;
  for (size_t i = 0; i < rects.size(); ++i) {
    BufferLayout layout;
    PixelRect visible;
    if (!PlaceScreenRender(rects[i], &layout, &visible)) continue;
    if (first == none) {
      PointPortAtRender(layout, visible);
      colour = FillColourOnDevice(layout);
      first = i;
    }
    last = i;
    lastLayout = layout;
    lastVisible = visible;
    os::FillRect(DeviceSurface(), DeviceClip(), RegionRectOf(visible), colour);
  }
  if (last != first) PointPortAtRender(lastLayout, lastVisible);
}

}  // namespace

void DrawViaOffscreenBuffer(const PixelRect& rect, DrawRoutine routine) {
  const PortGeometry& port = GetPortGeometry();
  if (port.printingFlag || port.frameBufferFlag) {
    DrawClippedToRect(rect, routine);
    return;
  }
  BufferLayout layout;
  PixelRect visible;
  if (!SetUpScreenRender(rect, &layout, &visible)) return;
  RunInFrameBuffer(routine);
  CopyToDevice(layout, state.buffer, visible, ScreenColours());
}

void DrawClippedToRect(const PixelRect& rect, DrawRoutine routine) {
  const PixelRect saved = GetPortGeometry().drawRect;
  MutablePortGeometry().drawRect = rect;
  CallClipped(rect, routine);
  MutablePortGeometry().drawRect = saved;
}

void CallClippedToRect(const PixelRect& rect, void* argument, DrawArgumentRoutine routine) {
  CallClipped(rect, [&] { routine(argument); });
}

// Inside another render (or a band) the buffer block is the outer one's: this render takes
// a block of its own then, and gives the outer render its geometry and colours back.
void DrawViaOffscreenBuffer8(const PixelRect& rect, void* argument, DrawArgumentRoutine routine) {
  const SavedRenderState saved;
  PortGeometry& port = MutablePortGeometry();
  const bool nested = port.frameBufferFlag || port.printingFlag;
  port.drawRect = rect;
  const PixelRect visible = ShiftedRect(rect, port.originH, port.originV);
  port.buffer.visibleRect = visible;
  BufferLayout layout;
  MemHandle table = kNoMemHandle;
  if (RectIsEmpty(visible) || !LayOutAround(visible, kEightBitDepth, &layout) ||
      !NewTablePositionMap(&table)) {
    saved.Restore();
    return;
  }
  MemHandle block = kNoMemHandle;
  const bool haveBlock = nested ? AllocMemHandle(layout.bytes, &block)
                                : EnsureMemHandleSize(&state.buffer, layout.bytes);
  if (!nested) block = state.buffer;
  if (haveBlock) {
    std::fill_n(MemHandleBytes(block).begin(), layout.bytes, uint8_t{0});
    MutableGraphicsState().pixelTable = table;
    ApplyLayout(layout, block);
    port.portRect = ShiftedRect(visible, -port.originH, -port.originV);
    RunInFrameBuffer([&] { routine(argument); });
    CopyToDevice(layout, block, visible, TableColours());
  }
  if (nested) FreeMemHandleIfAny(block);
  FreeMemHandle(table);
  saved.Restore();
}

// The port rect comes back too, so that a render around this one goes on as it was.
bool RenderToBitmap(const PixelRect& rect, void* argument, DrawArgumentRoutine routine,
                    IndexedBitmap* out) {
  const int32_t width = rect.right - rect.left;
  const int32_t height = rect.bottom - rect.top;
  BufferLayout layout;
  if (width <= 0 || height <= 0 || !LayOutAround(rect, kEightBitDepth, &layout) ||
      int64_t{width} * height * 4 > std::numeric_limits<int32_t>::max()) {
    PostUnknownSystemError();
    return false;
  }
  IndexedBitmap bitmap;
  bitmap.width = width;
  bitmap.height = height;
  bitmap.rowBytes = (width + 3) & ~3;
  bitmap.colours = TableColours();
  bitmap.pixels.assign(static_cast<size_t>(bitmap.rowBytes) * static_cast<size_t>(height), 0);
  // The bitmap's device: a surface of the bitmap's colours, cleared to its pixel 0.
  os::Surface surface = os::MakeSurface(width, height, ColourTableRgb(0));
  {
    const RedirectedDeviceContext redirect(surface);
    PortGeometry& port = MutablePortGeometry();
    const PixelRect savedClipBox = port.clipBox;
    const PixelRect savedPortRect = port.portRect;
    const int16_t savedOriginH = port.originH;
    const int16_t savedOriginV = port.originV;
    port.originH = PinToShort(-int32_t{rect.left});
    port.originV = PinToShort(-int32_t{rect.top});
    port.clipBox = ShiftedRect(rect, port.originH, port.originV);
    MutableGraphicsState().cachedFillIndex = kNoCachedFill;
    port.portRect = rect;
    DrawViaOffscreenBuffer8(rect, argument, routine);
    PortGeometry& after = MutablePortGeometry();
    after.clipBox = savedClipBox;
    after.portRect = savedPortRect;
    after.originH = savedOriginH;
    after.originV = savedOriginV;
  }
  ColourPositions positions(bitmap.colours);
  for (int32_t v = 0; v < height; ++v) {
    for (int32_t h = 0; h < width; ++h) {
      bitmap.pixels[static_cast<size_t>(v) * static_cast<size_t>(bitmap.rowBytes) +
                    static_cast<size_t>(h)] = positions.Of(os::SurfacePixel(surface, h, v));
    }
  }
  *out = std::move(bitmap);
  return true;
}

std::vector<uint32_t> IndexedBitmapRgb(const IndexedBitmap& bitmap) {
  const size_t width = static_cast<size_t>(std::max(bitmap.width, 0));
  const size_t height = static_cast<size_t>(std::max(bitmap.height, 0));
  std::vector<uint32_t> rgb(width * height);
  for (size_t v = 0; v < height; ++v) {
    for (size_t h = 0; h < width; ++h) {
      const uint8_t position = bitmap.pixels[v * static_cast<size_t>(bitmap.rowBytes) + h];
      rgb[v * width + h] = position < bitmap.colours.size() ? bitmap.colours[position] : 0;
    }
  }
  return rgb;
}

// The band routines compute in 32 bits and refuse what the buffer cannot hold; a band
// moves down by its height and the last one is cut to the target.
bool SetUpBandBuffer(int32_t bitsPerPixel) {
  PortGeometry& port = MutablePortGeometry();
  BufferGeometry& buffer = port.buffer;
  const PixelRect target = buffer.targetRect;
  const int32_t depthCode = Log2Ceil(bitsPerPixel);
  if (depthCode > 5 || RectIsEmpty(target)) return false;
  BufferLayout layout;
  layout.top = target.top - kBufferMargin;
  layout.left = target.left - kBufferMargin;
  if (depthCode < 5) layout.left = RoundDownToMultiple(layout.left, 32 >> depthCode);
  if (!LayOutRows(int64_t{target.right} + kBufferMargin - layout.left,
                  static_cast<int16_t>(depthCode), &layout)) {
    return false;
  }
  const int64_t height = int64_t{target.bottom} - target.top + 2 * kBufferMargin;
  int64_t rows = height;
  const int64_t quarterBudget = OffscreenMemoryBudget() / 4;
  int32_t cut = 0;
  if (rows * layout.rowBytes > quarterBudget) {
    rows = std::max<int64_t>(kLeastBandRows, quarterBudget >> Log2Ceil(layout.rowBytes));
    rows = std::min(rows, height);
    cut = static_cast<int32_t>(height - rows);
  }
  if (!SetRows(rows, &layout)) return false;
  if (!EnsureMemHandleSize(&state.buffer, layout.bytes)) return false;
  buffer.bandRect = target;
  buffer.bandRect.bottom = PinToShort(target.bottom - cut);
  ApplyLayout(layout, state.buffer);
  port.portRect = ShiftedRect(buffer.bandRect, -port.originH, -port.originV);
  state.recordedBytes = layout.bytes;
  return true;
}

bool NextBand() {
  PortGeometry& port = MutablePortGeometry();
  BufferGeometry& buffer = port.buffer;
  if (buffer.bandRect.bottom >= buffer.targetRect.bottom) return false;
  const int32_t step = buffer.bandRect.bottom - buffer.bandRect.top;
  if (step <= 0) return false;
  ShiftRect(&buffer.bandRect, 0, step);
  ShiftRect(&buffer.bufferRect, 0, step);
  ShiftRect(&buffer.bufferBounds, 0, step);
  ShiftRect(&port.portRect, 0, step);
  if (buffer.bandRect.bottom > buffer.targetRect.bottom) {
    buffer.bandRect.bottom = buffer.targetRect.bottom;
    port.portRect.bottom = PinToShort(buffer.targetRect.bottom - port.originV);
  }
  return true;
}

void ForgetBufferSize() { state.recordedBytes = 0; }

void FillRectsViaOffscreen(std::span<const PixelRect> rects) {
  if (InFrameBufferMode()) return;
  if (GetPortGeometry().printingFlag) {
    for (const PixelRect& rect : rects) DrawViaOffscreenBuffer(rect, FillPortRect);
    return;
  }
  FillVisibleRectsOnDevice(rects);
}

void FillRectViaOffscreen(const PixelRect& rect) { FillRectsViaOffscreen(std::span(&rect, 1)); }

void FillWithBackground(const PixelRect& rect) {
  if (InFrameBufferMode()) return;
  const SavedFillColour saved;
  SetFillColour(kWhite);
  FillRectViaOffscreen(rect);
}

void FrameRectViaOffscreen(const PixelRect& rect) { FillRectsViaOffscreen(FrameEdges(rect)); }

void FrameRectWhiteViaOffscreen(const PixelRect& rect) {
  if (InFrameBufferMode()) return;
  const SavedFillColour saved;
  SetFillColour(kWhite);
  FillRectsViaOffscreen(FrameEdges(rect));
}

}  // namespace korvel
