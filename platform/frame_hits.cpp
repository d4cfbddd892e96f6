/*
 * Turns a point into a frame part. Points outside the frame rect are rejected first, then the
 * record's style picks one of three tests, which rely on that check having been made. Within a bar
 * the boxes are tried in turn, and a point that none of them holds is the title.
 */
#include "platform/frame_hits.h"

#include "platform/pixel_rects.h"
#include "platform/window_frames.h"

namespace korvel {

namespace {

bool Inside(PixelPoint point, const PixelRect& rect) {
  return RectContainsPoint(PackPoint(point), rect);
}

FrameHit TitledFrameHit(const OpenWindowRecord& record, PixelPoint point) {
  if (point.v > record.rect.top) return FrameHit{FramePart::kContent, {}};
  const TitleBarParts parts = TitleBarPartsOf(record);
  if (Inside(point, parts.updateBox)) return FrameHit{FramePart::kUpdateBox, {}};
  if (Inside(point, parts.selectionBox)) return FrameHit{FramePart::kSelectionBox, {}};
  // Tested after the update and selection boxes, since a bar without close and zoom boxes can
  // still have those two.
  if (!parts.hasBoxes) return FrameHit{FramePart::kTitle, {}};
  if (Inside(point, parts.closeBox)) return FrameHit{FramePart::kCloseBox, parts.closeBox};
  if (Inside(point, parts.zoomBox)) return FrameHit{FramePart::kZoomBox, parts.zoomBox};
  return FrameHit{FramePart::kTitle, {}};
}

FrameHit PaletteFrameHit(const OpenWindowRecord& record, PixelPoint point) {
  if (point.v > record.rect.top) return FrameHit{FramePart::kContent, {}};
  const TitleBarParts parts = TitleBarPartsOf(record);
  if (Inside(point, parts.closeBox)) return FrameHit{FramePart::kCloseBox, parts.closeBox};
  return FrameHit{FramePart::kTitle, {}};
}

FrameHit ThinFrameHit(const OpenWindowRecord& record, PixelPoint point) {
  if (Inside(point, record.rect)) return FrameHit{FramePart::kContent, {}};
  // The caller has already placed the point inside the frame rect, so outside the content it can
  // only be on the outline.
  return FrameHit{FramePart::kCloseBox, record.frameRect};
}

}  // namespace

FrameHit FramePartAt(const OpenWindowRecord& record, PixelPoint point) {
  if (!Inside(point, record.frameRect)) return FrameHit{};
  switch (record.frameStyle) {
    case kTitledFrame:
      return TitledFrameHit(record, point);
    case kPaletteFrame:
      return PaletteFrameHit(record, point);
    case kDesktopFrame:
    case kThinFrame:
      return ThinFrameHit(record, point);
    default:
      return FrameHit{};
  }
}

}  // namespace korvel
