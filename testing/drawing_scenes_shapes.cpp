// The golden scenes of the shapes: point symbols, circles and sectors, shaded, patterned and
// rounded shapes, grids, button faces and glyphs, tiles, case segments, the inverting
// feedback and the cursors as they are installed.

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "foundation/colour_table.h"
#include "foundation/handles.h"
#include "os/cursor_picture.h"
#include "os/headless/headless.h"
#include "os/window.h"
#include "platform/circles_and_sectors.h"
#include "platform/colours.h"
#include "platform/cursor_shapes.h"
#include "platform/cursors.h"
#include "platform/device_context.h"
#include "platform/frame_buffer.h"
#include "platform/plot_marks.h"
#include "platform/port_geometry.h"
#include "platform/raster_drawing.h"
#include "platform/screen_regions.h"
#include "platform/shaded_shapes.h"
#include "platform/shell_state.h"
#include "platform/small_icons.h"
#include "platform/xor_feedback.h"
#include "testing/drawing_scene_parts.h"
#include "testing/drawing_scenes.h"

namespace korvel {

namespace {

using namespace scene_parts;

constexpr double kPi = 3.141592653589793;

int16_t S(int32_t value) { return static_cast<int16_t>(value); }

// The sixteen colours the symbol rows cycle through.
constexpr std::array<uint8_t, 16> kSymbolColours = {33, 28, 22, 11, 1, 55, 44, 60,
                                                    68, 2, 14, 36, 48, 18, 7, 76};

// One case per shape, in a row from h with the given colour bytes (or the one byte).
void ShapeRow(int32_t h, int32_t v, bool ownColours, uint8_t colour) {
  std::vector<int16_t> hs;
  std::vector<int16_t> vs;
  std::vector<uint16_t> words;
  for (int32_t shape = 0; shape < 16; ++shape) {
    hs.push_back(S(h + 12 * shape));
    vs.push_back(S(v));
    const uint8_t byte = ownColours ? kSymbolColours[static_cast<size_t>(shape)] : colour;
    words.push_back(static_cast<uint16_t>(shape << 8 | byte));
  }
  PaintCaseSymbols(16, hs, vs, words, 0, 0);
}

// The 16 shapes in colours and in the foreground, on white and in inverse display; a
// hidden case between them draws nothing, and cases on the port's edges are drawn whole
// and cut by the copy to the window.
void DrawPointSymbolScene() {
  DrawViaOffscreenBuffer(PixelRect{0, 0, 32, 200}, [] {
    Fill(kWhite, Port());
    ShapeRow(8, 9, true, 0);
    ShapeRow(8, 22, false, 0xFF);
    std::vector<int16_t> hs = {0, 199, 100};
    std::vector<int16_t> vs = {15, 15, 15};
    std::vector<uint16_t> words = {0x0521, 0x0521, 0x2521};
    PaintCaseSymbols(3, hs, vs, words, 0, 0);
  });
  DrawViaOffscreenBuffer(PixelRect{32, 0, 64, 200}, [] {
    SetInverseDisplay(true);
    UseBackgroundColour();
    FillRectWithFillColour(Port());
    ShapeRow(8, 41, false, 0xFF);
    ShapeRow(8, 54, true, 0);
    SetInverseDisplay(false);
  });
}

// Radius 0 to 10: outlines in black above, shaded outlines in blue below.
void DrawCircleScene() {
  DrawViaOffscreenBuffer(PixelRect{0, 0, 56, 248}, [] {
    Fill(kWhite, Port());
    for (int32_t radius = 0; radius <= 10; ++radius) {
      const int32_t h = 12 + 22 * radius;
      SetFillColour(kBlack);
      DrawCircleOutline(h, 14, radius);
      SetFillColour(kBlue);
      ShadeCircleOutline(h, 40, radius);
    }
  });
}

void Sector(ColourIndex colour, int32_t h, int32_t v, int32_t radius, double start, double end) {
  SetFillColour(colour);
  FillPieSector(h, v, radius, &start, &end);
}

// The full sector, the four quadrants in four colours (their axes are the joins of the
// halves), clamped angles, narrow and wide sectors; below, all 32 patterns, each a full
// sector inside its circle's outline.
void DrawSectorScene() {
  DrawViaOffscreenBuffer(PixelRect{0, 0, 172, 260}, [] {
    Fill(kWhite, Port());
    Sector(kRed, 26, 26, 20, 0, 2 * kPi);
    Sector(kGreen, 72, 26, 20, 0, kPi / 2);
    Sector(kBlue, 72, 26, 20, kPi / 2, kPi);
    Sector(kOrange, 72, 26, 20, kPi, 3 * kPi / 2);
    Sector(kMagenta, 72, 26, 20, 3 * kPi / 2, 2 * kPi);
    Sector(kSkyBlue, 118, 26, 20, -1.0, 1.0);
    Sector(kPeach, 118, 26, 20, 5.0, 8.0);
    Sector(kDarkGrey, 164, 26, 20, 0.2, 0.5);
    Sector(kCyan, 164, 26, 20, 2.8, 3.6);
    Sector(kYellow, 210, 26, 20, 1.0, 5.5);
    SetFillColour(kBlack);
    for (int16_t pattern = 0; pattern < kPatternCount; ++pattern) {
      const int32_t h = 16 + 32 * (pattern % 8);
      const int32_t v = 64 + 28 * (pattern / 8);
      const double start = 0;
      const double end = 2 * kPi;
      SetFillColour(kLightGrey);
      DrawCircleOutline(h, v, 12);
      SetFillColour(kBlack);
      FillPieSectorWithPattern(h, v, 12, &start, &end, &pattern);
    }
  });
}

// A shaded rect, shaded lines with both ends, the grey port fill, and the 32 patterns.
void DrawShadedScene() {
  DrawViaOffscreenBuffer(PixelRect{0, 0, 92, 200}, [] {
    Fill(kWhite, Port());
    SetFillColour(kBlack);
    ShadeRect(PixelRect{6, 6, 40, 60});
    SetFillColour(kRed);
    ShadeHorizontalLine(70, 190, 10);
    ShadeVerticalLine(14, 40, 70);
    ShadeHorizontalLine(80, 80, 20);  // one pixel
    FillRectInPort(PixelRect{16, 100, 40, 140});
    SetFillColour(kBlue);
    for (int32_t pattern = 0; pattern < kPatternCount; ++pattern) {
      const int16_t h = S(6 + 12 * (pattern % 16));
      const int16_t v = S(48 + 20 * (pattern / 16));
      FillRectWithPattern(PixelRect{v, h, S(v + 16), S(h + 10)}, pattern);
    }
  });
}

// Filled rounded rects, round-cornered frames and grids of 5 by 4 and 0 by 3 cells.
void DrawRoundedScene() {
  DrawViaOffscreenBuffer(PixelRect{0, 0, 80, 200}, [] {
    Fill(kWhite, Port());
    SetFillColour(kBlue);
    FillRoundedRect(PixelRect{6, 6, 40, 60});
    FillRoundedRect(PixelRect{46, 6, 58, 22});
    SetFillColour(kBlack);
    FrameRoundCornerRect(PixelRect{6, 68, 40, 130});
    FrameRoundCornerRect(PixelRect{46, 30, 58, 46});
    SetFillColour(kRed);
    DrawGridLines(PixelRect{6, 140, 74, 196}, 5, 4);
    DrawGridLines(PixelRect{46, 68, 74, 130}, 0, 3);
  });
}

// The pixel levels of a screen without colour: black 0 to white 3 by brightness.
std::vector<uint32_t> kGreys = {0x000000, 0x555555, 0xAAAAAA, 0xFFFFFF};

// The routine in a 2-bit buffer over the rect (the origin 0), shown on the window through
// the four greys: how a screen without colour draws.
void DrawWithoutColour(const PixelRect& rect, void (*routine)()) {
  const PortGeometry savedPort = GetPortGeometry();
  const MemHandle savedTable = GetGraphicsState().pixelTable;
  PortGeometry& port = MutablePortGeometry();
  port.originH = 0;
  port.originV = 0;
  port.buffer.targetRect = rect;
  port.drawRect = rect;
  MemHandle table = kNoMemHandle;
  if (SetUpBandBuffer(2) && AllocMemHandle(kColourIndexCount, &table)) {
    for (int32_t index = 0; index < kColourIndexCount; ++index) {
      const uint32_t rgb = ColourTableRgb(ColourTablePosition(index));
      const double brightness =
          0.299 * (rgb >> 16) + 0.587 * ((rgb >> 8) & 0xFF) + 0.114 * (rgb & 0xFF);
      SetMemHandleByte(table, index, static_cast<uint8_t>(std::lround(brightness / 255 * 3)));
    }
    MutableGraphicsState().pixelTable = table;
    MutableGraphicsState().cachedFillIndex = kNoCachedFill;
    MutablePortGeometry().frameBufferFlag = true;
    routine();
    MutablePortGeometry().frameBufferFlag = false;
    const BufferGeometry& buffer = GetPortGeometry().buffer;
    const int32_t rows = buffer.bufferRect.bottom - buffer.bufferRect.top;
    os::PixelBuffer pixels{MemHandleBytes(buffer.buffer).first(static_cast<size_t>(rows * buffer.rowBytes)),
                           buffer.rowBytes, int32_t{1} << buffer.rowShift, rows, 2};
    os::BlitPixels(DeviceSurface(), DeviceClip(), pixels, kGreys, RegionRectOf(rect),
                   rect.left - buffer.bufferRect.left, rect.top - buffer.bufferRect.top);
  }
  FreeMemHandleIfAny(table);
  MutablePortGeometry() = savedPort;
  MutableGraphicsState().pixelTable = savedTable;
}

constexpr int32_t kToolGlyph = 19;  // the magnifier

// A button of 24 pixels drawn through a buffer of its own rect, as every palette button is:
// its face, then the glyph in its state. The dither of a dimmed glyph is in the face's
// colour, but black on a white face. Without colour a light glyph goes on a black face, or
// on a white one when pressed.
int32_t buttonState = 0;  // bit 0 pressed, bit 1 dimmed

void DrawButton() {
  const bool pressed = (buttonState & 1) != 0;
  const bool colour = IsColourAvailable();
  SetIconsInverted(pressed);
  SetIconsDimmed((buttonState & 2) != 0);
  ColourIndex face = kDarkGrey;
  if (pressed) {
    face = colour ? BackgroundColour() : kWhite;
    SetFillColour(face);
    DrawSunkenBevel();
  } else {
    face = colour ? kDarkGrey : kBlack;
    FillRectInColour(Port(), face);
  }
  SetFillColour(face == kWhite ? kBlack : face);
  DrawIconDimmable(kToolGlyph);
  SetIconsInverted(false);
  SetIconsDimmed(false);
}

void DrawBlackGlyphButton() {
  const bool pressed = (buttonState & 1) != 0;
  SetIconsInverted(pressed);
  SetFillColour(kBlack);
  if (pressed) {
    DrawSunkenBevel();
  } else {
    UseBackgroundColour();
    FillRectWithFillColour(Port());
  }
  DrawBlackIconOnButton(kToolGlyph);
  SetIconsInverted(false);
}

// One button drawn at (left, 6) with colour and at (left, 36) without.
void DrawButtonBothWays(int32_t state, int16_t left, DrawRoutine routine) {
  buttonState = state;
  SetOrigin(left, 6);
  DrawViaOffscreenBuffer(PixelRect{0, 0, 24, 24}, routine);
  SetOrigin(0, 0);
  DrawWithoutColour(PixelRect{36, left, 60, S(left + 24)}, routine);
}

// Buttons in the four states plain, pressed, dimmed, dimmed and pressed, with colour above
// and without colour below, then black glyphs on unpressed and pressed faces.
void DrawButtonScene() {
  GreyDesktop();
  for (int32_t state = 0; state < 4; ++state) DrawButtonBothWays(state, S(6 + 30 * state), DrawButton);
  for (int32_t state = 0; state < 2; ++state) {
    DrawButtonBothWays(state, S(130 + 30 * state), DrawBlackGlyphButton);
  }
}

// Tiles laid past the port's top left and bottom right, on grids from (0, 0) and (3, 5):
// the window shows only what lies in the port.
void DrawTilingScene() {
  GreyDesktop();
  SetOrigin(10, 8);
  ClipTo(os::Region::FromRect({8, 10, 72, 110}));
  DrawViaOffscreenBuffer(PixelRect{-20, -20, 100, 140}, [] {
    Fill(kWhite, Port());
    SetFillColour(kBlue);
    TileGlyph(PixelRect{-10, -10, 40, 50}, 220, 0, 0, 4, 4);
    SetFillColour(kRed);
    TileGlyph(PixelRect{24, 40, 90, 120}, kFirstPatternGlyph + 5, 3, 5, 3, 3);
    SetFillColour(kGreen);
    TileGlyph(PixelRect{30, 4, 60, 30}, kShadeGlyph, 1, 0, 4, 4);
  });
}

// Cases joined in their colours: the mean of two colours, the one colour of a case joined
// to an uncoloured one, the foreground between uncoloured ones; a hidden case (the gap on
// the right) has neither symbol nor segments.
void DrawSegmentScene() {
  DrawViaOffscreenBuffer(PixelRect{0, 0, 80, 160}, [] {
    Fill(kWhite, Port());
    const std::vector<int16_t> hs = {10, 50, 90, 130, 10, 50, 90, 130, 150};
    const std::vector<int16_t> vs = {12, 30, 12, 30, 60, 44, 70, 50, 20};
    std::vector<uint16_t> words = {0x0100 | 10, 0x0300 | 20, 0x0500 | 40, 0x0700 | 0xFF,
                                   0x0900 | 55, 0x0B00 | 0x3F, 0x0D00 | 0xFF, 0x0F00 | 33,
                                   0x2500 | 22};
    const std::vector<int32_t> from = {0, 1, 2, 4, 5, 6, 3, 8, 0};
    const std::vector<int32_t> to = {1, 2, 3, 5, 6, 7, 7, 0, 4};
    DrawCaseSegments(hs, vs, words, from, to, static_cast<int32_t>(from.size()), 0, 0);
    PaintCaseSymbols(static_cast<int32_t>(hs.size()), hs, vs, words, 0, 0);
    DrawLineInSymbolColour(10, 76, 150, 76, 0x3F);
    DrawLineInSymbolColour(10, 78, 150, 78, 44);
  });
}

os::RegionRect OnWindow(const PixelRect& rect) {
  const PortGeometry& port = GetPortGeometry();
  return os::RegionRect{rect.top + port.originV, rect.left + port.originH,
                        rect.bottom + port.originV, rect.right + port.originH};
}

// Stripes and text under a clip with a hole, then each inverting shape drawn once: a rect,
// a frame, a thick frame, a round-cornered box, a wedge, a sector with Shift up and with
// Shift down, and a region's outline.
void DrawXorScene() {
  GreyDesktop();
  SetOrigin(4, 4);
  DrawViaOffscreenBuffer(PixelRect{0, 0, 104, 212}, [] {
    Fill(kWhite, Port());
    const ColourIndex colours[] = {kRed, kOrange, kGreen, kCyan, kBlue, kMagenta};
    for (int16_t k = -110; k < 212; k += 3) Line(colours[((k + 110) / 3) % 6], k, 0, S(k + 104), 104);
    Text(kBlack, "inverted once", 120, 100);
  });
  const os::Region clip = os::SubtractRegion(os::Region::FromRect(OnWindow(PixelRect{0, 0, 104, 212})),
                                             os::Region::FromRect(OnWindow(PixelRect{40, 0, 56, 212})));
  ClipTo(clip);
  InvertScreenRect(PixelRect{6, 6, 34, 46});
  InvertFrame(PixelRect{6, 54, 34, 94});
  InvertThickFrame4(PixelRect{6, 102, 34, 142});
  InvertRoundCornerBox(PixelRect{6, 150, 34, 206}, 14);
  const double start = 0.6;
  const double end = 4.4;
  InvertPieWedge(30, 70, 22, &start, &end);
  InvertPieSector(80, 70, 22, &start, &end);
  MutableInputState().shiftKeyDown = true;
  InvertPieSector(130, 70, 22, &start, &end);
  MutableInputState().shiftKeyDown = false;
  const os::RegionRect parts[] = {OnWindow(PixelRect{48, 160, 66, 206}),
                                  OnWindow(PixelRect{66, 160, 96, 176})};
  const ScreenRegion ell = NewEmptyRegion();
  SetRegionPixels(ell, os::Region::FromRects(parts));
  InvertRegionOutline(ell);
  DeleteSystemObject(ell);
}

constexpr int32_t kCursorCell = 36;
constexpr int32_t kCursorColumns = 9;

// Every cursor of the table, then one the painter does not know, as SelectCursor installs
// it, shown with its hot spot at the centre of a cell of white and grey squares; red ticks
// on the cell's edges mark the hot spot's row and column.
void DrawCursorScene() {
  os::Surface& surface = os::ClientSurface();
  os::FillSurfaceRect(surface, 0, 0, surface.height, surface.width, 0xD0D0D0);
  std::vector<CursorId> ids(ShapedCursorIds().begin(), ShapedCursorIds().end());
  ids.push_back(2000);
  for (size_t i = 0; i < ids.size(); ++i) {
    const int32_t left = 2 + kCursorCell * static_cast<int32_t>(i % kCursorColumns);
    const int32_t top = 2 + kCursorCell * static_cast<int32_t>(i / kCursorColumns);
    for (int32_t y = 0; y < 32; ++y) {
      for (int32_t x = 0; x < 32; ++x) {
        os::SetSurfacePixel(surface, left + 2 + x, top + 2 + y,
                            (x / 4 + y / 4) % 2 == 0 ? 0xFFFFFF : 0x9CB4CC);
      }
    }
    ForgetShownCursor();
    SelectCursor(ids[i]);
    const os::CursorPlanes* planes = os::Headless().LiveCursor(os::Headless().ShownCursor());
    if (planes == nullptr) continue;
    ShowCursorOver(surface, *planes, left + 18, top + 18);
    os::FillSurfaceRect(surface, top, left + 18, top + 2, left + 19, 0xE00000);
    os::FillSurfaceRect(surface, top + 18, left, top + 19, left + 2, 0xE00000);
  }
}

constexpr DrawingScene kShapeScenes[] = {
    {"point_symbols",
     "the 16 point shapes in colours and in the foreground, on white and in inverse "
     "display; cases on the port's edges drawn whole and cut by the copy, a hidden one not",
     200, 64, DrawPointSymbolScene},
    {"circles",
     "circle outlines of radius 0 to 10 in black, and shaded outlines in blue below",
     248, 56, DrawCircleScene},
    {"sectors",
     "a full sector, the four quadrants in four colours, clamped angles, narrow and wide "
     "sectors; the 32 patterns as full sectors in their circles",
     260, 172, DrawSectorScene},
    {"shaded_shapes",
     "a shaded rect, shaded lines (one of a single pixel), the grey port fill and the 32 "
     "patterns",
     200, 92, DrawShadedScene},
    {"rounded_rects_and_grids",
     "filled rounded rects, round-cornered frames, grid lines of 5 by 4 and 0 by 3 cells",
     200, 80, DrawRoundedScene},
    {"button_faces",
     "a dimmable glyph plain, pressed, dimmed, dimmed and pressed, then a black glyph "
     "unpressed and pressed, with colour above and without below",
     200, 66, DrawButtonScene},
    {"tiling_across_edges",
     "tiles laid past the port's top left and bottom right on grids from (0, 0), (3, 5) "
     "and (1, 0): only the port's part shows",
     120, 80, DrawTilingScene},
    {"case_segments",
     "cases joined in the mean of their colours, the one colour, or the foreground; a "
     "hidden case without symbol or segments; lines in a symbol colour",
     160, 80, DrawSegmentScene},
    {"xor_shapes",
     "stripes under a clip with a band cut out, each inverting shape drawn once: rect, "
     "frame, thick frame, round-cornered box, wedge, sector with Shift up and down, "
     "region outline",
     220, 112, DrawXorScene},
    {"cursor_planes",
     "every cursor and one unknown id as installed, over white and blue squares, the hot "
     "spot at the cell's centre and marked on its edges",
     2 + kCursorCell * kCursorColumns, 2 + kCursorCell * 4, DrawCursorScene},
};

}  // namespace

std::span<const DrawingScene> ShapeDrawingScenes() { return kShapeScenes; }

}  // namespace korvel
