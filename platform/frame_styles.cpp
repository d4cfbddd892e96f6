/*
 * Runs the frame of the window manager's frame-pass record: the style picks a routine, and the
 * mode decides whether it draws or answers the mouse. Mouse mode passes the part under the pointer
 * to the hit handler and returns before the dirty bits are looked at. Draw mode takes the dirty
 * bits one after another and renders the matching parts offscreen, so a single part can be redrawn
 * alone. Rects stay in main-window coordinates until they are shifted into the port's for drawing.
 */
#include "platform/frame_styles.h"

#include <algorithm>
#include <array>
#include <span>

#include "platform/frame_buffer.h"
#include "platform/frame_hits.h"
#include "platform/frame_parts.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/pixel_rects.h"
#include "platform/port_geometry.h"
#include "platform/window_frames.h"
#include "platform/window_port.h"
#include "platform/window_records.h"

namespace korvel {

namespace {

// A rect of the main window in the port's coordinates.
PixelRect InPort(const PixelRect& rect) {
  const PortGeometry& port = GetPortGeometry();
  // With the port's origin at v 20, h 50, the rect {26, 60, 39, 73} becomes {6, 10, 19, 23}.
  return ShiftedRect(rect, -int32_t{port.originH}, -int32_t{port.originV});
}

// Clears the bit and tells whether it was set.
bool TakeDirtyBit(OpenWindowRecord* record, uint16_t bit) {
  const bool set = (record->dirty & bit) != 0;
  record->dirty = static_cast<uint16_t>(record->dirty & ~bit);
  return set;
}

void DrawPart(const PixelRect& part, DrawRoutine drawer) {
  if (!RectIsEmpty(part)) DrawViaOffscreenBuffer(InPort(part), drawer);
}

// The frame's edges, then the gaps beside the boxes and the line under the title, filled in
// one go.
void DrawOutline(const OpenWindowRecord& record, const TitleBarParts& parts) {
  // Four edges and up to five gap lines need at most nine slots. Empty gaps are left out, so the
  // fill must go by the count and not by the array's size.
  std::array<PixelRect, 9> lines;
  const std::array<PixelRect, 4> edges = FrameEdges(InPort(record.frameRect));
  std::copy(edges.begin(), edges.end(), lines.begin());
  size_t count = edges.size();
  for (const PixelRect* gap : {&parts.updateGap, &parts.selectionGap, &parts.zoomGap,
                               &parts.closeGap, &parts.separator}) {
    if (!RectIsEmpty(*gap)) lines[count++] = InPort(*gap);
  }
  FillRectsViaOffscreen(std::span(lines).first(count));
}

void TitledFrame(FrameMode mode, OpenWindowRecord* record) {
  if (mode == FrameMode::kMouse) {
    RunFrameHitHandler(FramePartAt(*record, LocalMousePoint()));
    return;
  }
  const TitleBarParts parts = TitleBarPartsOf(*record);
  // Taking the bit comes first in these conditions because the second operand may be skipped: the
  // other way round, a hidden window or an absent box would keep its bit set after the pass.
  if (TakeDirtyBit(record, kDirtyOutline) && record->shown != 0) DrawOutline(*record, parts);
  if (TakeDirtyBit(record, kDirtyUpdateBox) && record->updateBox >= 0) {
    DrawPart(parts.updateBox, DrawUpdateBox);
  }
  if (TakeDirtyBit(record, kDirtySelectionBox)) DrawPart(parts.selectionBox, DrawSelectionBox);
  if (TakeDirtyBit(record, kDirtyTitle)) DrawPart(parts.titleArea, DrawTitleArea);
  if (TakeDirtyBit(record, kDirtyCloseBox) && parts.hasBoxes) {
    DrawPart(parts.closeBox, DrawCloseBox);
  }
  if (TakeDirtyBit(record, kDirtyZoomBox) && parts.hasBoxes) DrawPart(parts.zoomBox, DrawZoomBox);
}

void PaletteFrame(FrameMode mode, OpenWindowRecord* record) {
  if (mode == FrameMode::kMouse) {
    RunFrameHitHandler(FramePartAt(*record, LocalMousePoint()));
    return;
  }
  const TitleBarParts parts = TitleBarPartsOf(*record);
  if (TakeDirtyBit(record, kDirtyOutline) && record->shown != 0) DrawOutline(*record, parts);
  // A palette bar draws no update, selection or zoom box, so those bits are cleared without a
  // render.
  TakeDirtyBit(record, kDirtyUpdateBox | kDirtySelectionBox);
  if (TakeDirtyBit(record, kDirtyTitle)) DrawPart(parts.titleArea, DrawPaletteTitle);
  if (TakeDirtyBit(record, kDirtyCloseBox)) DrawPart(parts.closeBox, DrawCloseBox);
  TakeDirtyBit(record, kDirtyZoomBox);
}

void ThinFrame(FrameMode mode, OpenWindowRecord* record) {
  if (mode == FrameMode::kMouse) {
    RunFrameHitHandler(FramePartAt(*record, LocalMousePoint()));
    return;
  }
  // The thin outline is drawn in one piece, so one set bit of the mask is enough to redraw it, and
  // the whole mask is cleared together.
  if (TakeDirtyBit(record, kFramePartsMask)) FrameRectViaOffscreen(InPort(record->frameRect));
}

}  // namespace

void ClickFrameByStyle(FrameMode mode) {
  // The record is fetched as mutable because drawing clears its dirty bits.
  OpenWindowRecord* record = MutableWindowRecordOf(GetWindowManagerState().framePassRecord);
  if (record == nullptr) return;
  switch (record->frameStyle) {
    case kTitledFrame:
      TitledFrame(mode, record);
      return;
    case kPaletteFrame:
      PaletteFrame(mode, record);
      return;
    case kDesktopFrame:
    case kThinFrame:
      ThinFrame(mode, record);
      return;
    default:
      return;
  }
}

}  // namespace korvel
