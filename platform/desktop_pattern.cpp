/*
 * Erases a rect and tiles the pattern glyph over it, directly in frame buffer mode and otherwise
 * through an offscreen buffer, with the rect and grid origin passed in a file-level variable
 * because the drawing callback takes no arguments.
 */
#include "platform/desktop_pattern.h"

#include "platform/frame_buffer.h"
#include "platform/port_geometry.h"
#include "platform/small_icons.h"

namespace korvel {

namespace {

constexpr int32_t kPatternLog2Size = 4;

struct PatternCall {
  PixelRect rect;
  int32_t originH = 0;
  int32_t originV = 0;
};

PatternCall pattern;

void DrawPatternIntoRender() {
  EraseRectToBackground(pattern.rect);
  TileGlyph(pattern.rect, kDesktopPatternGlyph, pattern.originH, pattern.originV,
            kPatternLog2Size, kPatternLog2Size);
}

}  // namespace

void FillDesktopPattern(const PixelRect& rect) { FillDesktopPatternFrom(rect, rect.left, rect.top); }

void FillDesktopPatternFrom(const PixelRect& rect, int32_t originH, int32_t originV) {
  // Kept so that a nested fill leaves the outer call's values intact.
  const PatternCall saved = pattern;
  pattern = {rect, originH, originV};
  if (InFrameBufferMode()) {
    DrawPatternIntoRender();
  } else {
    DrawViaOffscreenBuffer(rect, DrawPatternIntoRender);
  }
  pattern = saved;
}

}  // namespace korvel
