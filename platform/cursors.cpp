/*
 * Turns a cursor id into an installed system cursor and remembers what was chosen. SelectCursor
 * hands a painter to RenderCursorShape, which points the shared port geometry and pixel table at a
 * temporary canvas, lets the painter draw, puts both back and passes the pixels on.
 * MakeCursorFromCanvas then packs them into two bit planes and replaces the current cursor.
 */
#include "platform/cursors.h"

#include <algorithm>

#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "platform/cursor_shapes.h"
#include "platform/graphics_state.h"
#include "platform/port_geometry.h"
#include "platform/shell_state.h"

namespace korvel {

namespace {

// Port coordinates run from -16 up to but not including 16, so the hot spot (0, 0) is the pixel at
// row 16, column 16 of the canvas.
constexpr int16_t kCanvasEdge = kCursorCanvasSide / 2;
constexpr PixelRect kCanvasRect{-kCanvasEdge, -kCanvasEdge, kCanvasEdge, kCanvasEdge};
constexpr int16_t kCanvasDepthCode = 3;
constexpr int16_t kCanvasRowShift = 5;

CursorState state;

// The argument must point to a CursorId that lives until the painter returns; SelectCursor can
// pass its own parameter because the render ends before it does.
void PaintCursorOfId(const void* argument) {
  PaintCursorShape(*static_cast<const CursorId*>(argument));
}

// What a render on the canvas changes and gives back.
struct SavedFrameBufferState {
  // Both members are read when the object is made, so it has to be created before the port is
  // redirected. Nothing is put back until Restore is called.
  PortGeometry port = GetPortGeometry();
  MemHandle pixelTable = GetGraphicsState().pixelTable;

  void Restore() const {
    MutablePortGeometry() = port;
    MutableGraphicsState().pixelTable = pixelTable;
    MutableGraphicsState().cachedFillIndex = kNoCachedFill;
  }
};

// The planes of a canvas's cursor; false when the canvas would leave the cursor as it was.
bool CursorPlanesOfCanvas(std::span<const uint8_t, kCursorCanvasBytes> canvas,
                          os::CursorPlanes* out) {
  // The box starts inside out, so the first drawn pixel sets all four edges, and a bottom still at
  // 0 means a blank canvas.
  int32_t top = kCursorCanvasSide;
  int32_t left = kCursorCanvasSide;
  int32_t bottom = 0;
  int32_t right = 0;
  for (int32_t row = 0; row < kCursorCanvasSide; ++row) {
    for (int32_t column = 0; column < kCursorCanvasSide; ++column) {
      if (canvas[static_cast<size_t>(row * kCursorCanvasSide + column)] == 0) continue;
      top = std::min(top, row);
      left = std::min(left, column);
      bottom = std::max(bottom, row + 1);
      right = std::max(right, column + 1);
    }
  }
  if (bottom == 0 || bottom - top > kLargestCursorShape || right - left > kLargestCursorShape) {
    return false;
  }
  // Plane O holds the opaque pixels (2 and more), plane X their lowest bits.
  os::CursorPlanes planes;
  for (int32_t row = top; row < bottom; ++row) {
    uint32_t opaque = 0;
    uint32_t low = 0;
    for (int32_t column = left; column < right; ++column) {
      const uint8_t value = canvas[static_cast<size_t>(row * kCursorCanvasSide + column)];
      // The box's left column goes to bit 31, which moves the shape to the top left corner of the
      // planes.
      const uint32_t bit = uint32_t{1} << (31 - (column - left));
      if (value >= 2) opaque |= bit;
      if ((value & 1) != 0) low |= bit;
    }
    // By pixel value, the AND and XOR bits are: 0 gives 1 and 0, screen kept; 1 gives 1 and 1,
    // screen inverted; 2 gives 0 and 1, white; 3 gives 0 and 0, black.
    planes.xorPlane[static_cast<size_t>(row - top)] = low ^ opaque;
    planes.andPlane[static_cast<size_t>(row - top)] = ~opaque;
  }
  // Rows below the shape need their AND bits set, since a clear bit would make the pixel opaque.
  for (int32_t row = bottom - top; row < kCursorCanvasSide; ++row) {
    planes.andPlane[static_cast<size_t>(row)] = ~uint32_t{0};
  }
  // The hot spot moves with the shape: if the leftmost drawn column is 13, hotH is 16 - 13 = 3.
  planes.hotH = static_cast<int16_t>(kCanvasEdge - left);
  planes.hotV = static_cast<int16_t>(kCanvasEdge - top);
  *out = planes;
  return true;
}

}  // namespace

const CursorState& GetCursorState() { return state; }
void ResetCursorState() { state = CursorState{}; }

void SelectCursor(CursorId id) {
  if (id != state.lastCursorId) {
    // Recorded whatever the render achieves, so the same id is not drawn again until another is
    // selected or ForgetShownCursor is called.
    state.lastCursorId = id;
    RenderCursorShape(&id, PaintCursorOfId);
  }
  state.cursorChosen = true;
}

void ShowWorkCursor() { SelectCursor(kWorkCursor); }

void ForgetShownCursor() { state.lastCursorId = kNoCursorShown; }
void ClearCursorChosen() { state.cursorChosen = false; }
bool CursorWasChosen() { return state.cursorChosen; }

void ReapplyCursor() {
  if (state.currentCursor != os::kNoCursorHandle) os::SetCursor(state.currentCursor);
}

void RenderCursorShape(const void* argument, CursorPainter painter) {
  MemHandle canvas = kNoMemHandle;
  MemHandle table = kNoMemHandle;
  if (!AllocMemHandle(kCursorCanvasBytes, &canvas)) return;
  if (!AllocMemHandle(kColourIndexCount, &table)) {
    FreeMemHandle(canvas);
    return;
  }
  for (int32_t index = 0; index < kColourIndexCount; ++index) {
    SetMemHandleByte(table, index, static_cast<uint8_t>(index));
  }
  std::span<uint8_t> pixels = MemHandleBytes(canvas);
  std::fill(pixels.begin(), pixels.end(), uint8_t{0});
  const SavedFrameBufferState saved;
  PortGeometry& port = MutablePortGeometry();
  port.drawRect = kCanvasRect;
  port.portRect = kCanvasRect;
  port.buffer.bufferBounds = kCanvasRect;
  port.buffer.bufferRect = kCanvasRect;
  port.frameBufferFlag = true;
  port.buffer.depthCode = kCanvasDepthCode;
  port.buffer.rowShift = kCanvasRowShift;
  port.buffer.rowBytes = kCursorCanvasSide;
  port.buffer.buffer = canvas;
  GraphicsState& colours = MutableGraphicsState();
  colours.pixelTable = table;  // pens are colour indices taken literally
  colours.cachedFillIndex = kNoCachedFill;
  painter(argument);
  // The port must stop referring to the canvas and the table before they are freed below, while
  // the canvas itself is still needed to make the cursor.
  saved.Restore();
  MakeCursorFromCanvas(std::span<const uint8_t, kCursorCanvasBytes>(
      MemHandleBytes(canvas).data(), kCursorCanvasBytes));
  FreeMemHandle(table);
  FreeMemHandle(canvas);
}

void MakeCursorFromCanvas(std::span<const uint8_t, kCursorCanvasBytes> canvas) {
  os::CursorPlanes planes;
  if (!CursorPlanesOfCanvas(canvas, &planes)) return;
  const os::CursorHandle made = os::MakeCursorFromPlanes(planes);
  if (made == os::kNoCursorHandle) {
    PostLastSystemError();
    return;
  }
  // The new cursor is set before the old one is destroyed, so the system is not left showing a
  // destroyed handle. If the destruction fails, the error is posted and the new cursor still
  // becomes the current one.
  os::SetCursor(made);
  if (state.currentCursor != os::kNoCursorHandle && !os::DestroyCursor(state.currentCursor)) {
    PostLastSystemError();
  }
  MutableInputState().cursorResetPending = false;
  state.currentCursor = made;
}

}  // namespace korvel
