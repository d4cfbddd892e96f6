#include "platform/desktop_pattern.h"

#include "platform/frame_buffer.h"
#include "platform/port_geometry.h"
#include "platform/small_icons.h"

namespace korvel {

namespace {

constexpr int32_t kPatternLog2Size = 4;

PixelRect patternRect;

void DrawPatternIntoRender() {
  EraseRectToBackground(patternRect);
  TileGlyph(patternRect, kDesktopPatternGlyph, patternRect.left, patternRect.top,
            kPatternLog2Size, kPatternLog2Size);
}

}  // namespace

void FillDesktopPattern(const PixelRect& rect) {
  const PixelRect saved = patternRect;
  patternRect = rect;
  if (InFrameBufferMode()) {
    DrawPatternIntoRender();
  } else {
    DrawViaOffscreenBuffer(rect, DrawPatternIntoRender);
  }
  patternRect = saved;
}

}  // namespace korvel
