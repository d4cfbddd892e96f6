#include "platform/window_frames.h"

#include "platform/pixel_rects.h"
#include "platform/window_records.h"

namespace korvel {

namespace {

// How far the frame reaches beyond each side of the content.
struct FrameMargins {
  int32_t top = 0;
  int32_t side = 0;
};

FrameMargins MarginsOf(uint16_t frameStyle) {
  switch (frameStyle) {
    case kTitledFrame:
    case kPaletteFrame:
      return FrameMargins{15, 1};
    case kDesktopFrame:
    case kThinFrame:
      return FrameMargins{1, 1};
    default:
      return FrameMargins{};
  }
}

PixelRect Grown(const PixelRect& rect, const FrameMargins& margins, int32_t sign) {
  return PixelRect{PinToShort(rect.top - sign * margins.top),
                   PinToShort(rect.left - sign * margins.side),
                   PinToShort(rect.bottom + sign * margins.side),
                   PinToShort(rect.right + sign * margins.side)};
}

}  // namespace

PixelRect ExpandToFrameRect(const PixelRect& rect, uint16_t frameStyle) {
  return Grown(rect, MarginsOf(frameStyle), 1);
}

PixelRect ShrinkToContentRect(const PixelRect& rect, uint16_t frameStyle) {
  return Grown(rect, MarginsOf(frameStyle), -1);
}

}  // namespace korvel
