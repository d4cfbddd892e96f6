#include "platform/palette_clicks.h"

#include "platform/cursors.h"
#include "platform/mouse_down_dispatch.h"

namespace korvel {

namespace {

constexpr int32_t kClipboardPalette = 4;

}  // namespace

void ClickPalette(int32_t palette) {
  if (GetClickPhase() == kCursorPhase) {
    if (palette >= 0 && palette <= kClipboardPalette) SelectCursor(kArrowCursor);
    return;
  }
  // FIXME: the tools, modes, symbols, colours and clipboard palettes take their presses, and
  // the slide-show strip its clicks, once the palettes' contents exist.
}

}  // namespace korvel
