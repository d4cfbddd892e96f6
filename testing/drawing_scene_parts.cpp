/*
 * Does by hand what a golden scene needs around its drawing: it greys the client area, sets the
 * clip and the origin directly, and wraps the drawing calls so that each takes its colour as an
 * argument. That colour is shared state and stays set afterwards, so a direct drawing call that
 * follows one of these must set its own.
 */
#include "testing/drawing_scene_parts.h"

#include "foundation/glyph_store.h"
#include "os/headless/headless.h"
#include "os/window.h"
#include "platform/colours.h"
#include "platform/main_window.h"
#include "platform/port_geometry.h"
#include "platform/raster_drawing.h"
#include "platform/screen_regions.h"
#include "platform/text_drawing.h"
#include "platform/window_manager.h"
#include "testing/object_store.h"

namespace korvel::scene_parts {

void StartWindowScene() {
  // The size is copied out before the calls below resize the client area behind this reference.
  const os::Surface& client = os::ClientSurface();
  const int32_t width = client.width;
  const int32_t height = client.height;
  os::Headless().SetScreenSize(width, height);
  CreateMainWindow();
  os::Headless().SetClientSize(width, height);
  InitWindowManager();
  NewTestObjectStore();
  GreyDesktop();
}

void GreyDesktop() {
  const ScreenRegion all = NewEmptyRegion();
  SetRegionToClientArea(all);
  FillRegionGrey(all);
  DeleteSystemObject(all);
}

// Takes client pixels, not port coordinates, ordered top, left, bottom, right: a port 56 high and
// 80 wide at origin (8, 8) needs {8, 8, 64, 88}.
void ClipTo(const os::Region& pixels) {
  const ScreenRegion region = NewEmptyRegion();
  SetRegionPixels(region, pixels);
  SetClipRegion(region);
  DeleteSystemObject(region);
}

void SetOrigin(int16_t h, int16_t v) {
  MutablePortGeometry().originH = h;
  MutablePortGeometry().originV = v;
}

PixelRect Port() { return GetPortGeometry().portRect; }

void Fill(ColourIndex colour, const PixelRect& rect) {
  SetFillColour(colour);
  FillRectWithFillColour(rect);
}

void Frame(ColourIndex colour, const PixelRect& rect) {
  SetFillColour(colour);
  FrameRectWithFillColour(rect);
}

void Line(ColourIndex colour, int16_t fromH, int16_t fromV, int16_t toH, int16_t toV) {
  SetFillColour(colour);
  DrawLineSegment(fromH, fromV, toH, toV);
}

// A view, not a copy: the text must outlive the span.
std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

void Text(ColourIndex colour, std::string_view text, int32_t h, int32_t v) {
  SetFillColour(colour);
  PaintGlyphRun(Bytes(text), h, v);
}

void Symbol(ColourIndex colour, int32_t number, int32_t h, int32_t v) {
  SetFillColour(colour);
  DrawGlyph(GlyphAddress(number), h, v);
}

}  // namespace korvel::scene_parts
