#include "platform/palette_drawing.h"

#include "foundation/handles.h"

#include <array>

#include "foundation/clamps.h"
#include "platform/colour_marks.h"
#include "platform/colours.h"
#include "platform/floating_palettes.h"
#include "platform/frame_bevels.h"
#include "platform/frame_buffer.h"
#include "platform/frame_parts.h"
#include "platform/palette_records.h"
#include "platform/pixel_rects.h"
#include "platform/port_geometry.h"
#include "platform/raster_drawing.h"
#include "platform/scrap.h"
#include "platform/small_icons.h"

namespace korvel {

namespace {

constexpr ColourIndex kGlyphBlack = 64;
constexpr ColourIndex kOverlay = 82;
constexpr ColourIndex kLitPart = 84;
constexpr ColourIndex kPlainPart = 87;
constexpr int32_t kFirstToolGlyph = 13;
constexpr int32_t kModeBaseGlyph = 8;
constexpr int32_t kModeHelpGlyph = 12;
constexpr int32_t kSizeBoxGlyph = 184;
constexpr int32_t kSymbolGlyphOffset = 8;
constexpr int32_t kHelpModeCell = 5;
constexpr int32_t kNoColourCell = 63;
constexpr int32_t kColourSquare = 82;
constexpr int32_t kClipboardInset = 4;
constexpr int32_t kSizeBoxSide = 14;

// The overlay glyph of each tool; 0 for none.
constexpr std::array<int32_t, kToolCount> kToolOverlays = {62, 63, 64, 65, 66, 67, 0, 0, 68, 69, 0, 70};

// Which of the mode glyphs 9, 10 and 11 is lit, by mode cell 0 to 4.
constexpr std::array<std::array<bool, 3>, kModeCount> kLitModeParts = {{
    {false, false, true},
    {false, true, false},
    {false, false, false},
    {true, true, false},
    {true, false, true},
}};

struct CellBeingDrawn {
  int32_t palette = 0;
  int32_t cell = 0;
};
CellBeingDrawn drawn;

PixelRect R(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return PixelRect{PinToShort(top), PinToShort(left), PinToShort(bottom), PinToShort(right)};
}

PixelRect Inset(PixelRect rect, int32_t by) {
  ShrinkRect(&rect, by, by);
  return rect;
}

// Without colour a glyph named black (or the plain grey) shows white on a sunken face.
void DrawOnFace(int32_t glyph, int32_t h, int32_t v, ColourIndex colour) {
  DrawSmallIconInColour(glyph, h, v, ButtonColourDark(colour));
}

void DrawToolCell(const PixelRect& cell, int32_t tool) {
  const bool sunken = tool == CurrentTool();
  SetIconsInverted(sunken);
  DrawButtonFace();
  DrawOnFace(kFirstToolGlyph + tool, cell.left, cell.top, kGlyphBlack);
  const int32_t overlay = kToolOverlays[static_cast<size_t>(tool)];
  if (!sunken && overlay != 0 && IsColourAvailable()) {
    DrawSmallIconInColour(overlay, cell.left, cell.top, kOverlay);
  }
  SetIconsInverted(false);
}

void DrawModeCell(const PixelRect& cell, int32_t mode) {
  SetIconsInverted(mode == CurrentSelectionMode());
  DrawButtonFace();
  if (mode == kHelpModeCell) {
    DrawOnFace(kModeHelpGlyph, cell.left, cell.top, kGlyphBlack);
  } else if (mode >= 0 && mode < kModeCount) {
    DrawOnFace(kModeBaseGlyph, cell.left, cell.top, kGlyphBlack);
    for (int32_t part = 0; part < 3; ++part) {
      const int32_t glyph = kModeBaseGlyph + 1 + part;
      if (!kLitModeParts[static_cast<size_t>(mode)][static_cast<size_t>(part)]) {
        DrawOnFace(glyph, cell.left, cell.top, kPlainPart);
      } else if (IsColourAvailable()) {
        DrawSmallIconInColour(glyph, cell.left, cell.top, kLitPart);
      }
    }
  }
  SetIconsInverted(false);
}

void DrawSymbolCell(const PixelRect& cell, int32_t symbol) {
  SetIconsInverted(false);
  DrawButtonFace();
  DrawOnFace(symbol, cell.left + kSymbolGlyphOffset, cell.top + kSymbolGlyphOffset, kGlyphBlack);
}

void DrawCellNow() {
  const PixelRect cell = GetPortGeometry().drawRect;
  switch (drawn.palette) {
    case kToolsPalette: DrawToolCell(cell, drawn.cell); break;
    case kModesPalette: DrawModeCell(cell, drawn.cell); break;
    case kSymbolsPalette: DrawSymbolCell(cell, drawn.cell); break;
    default: break;
  }
}

// The port erased (a palette opened larger than its grid shows nothing more), then a
// foreground line before every column and row of cells.
void DrawGridNow() {
  PaletteGrid grid;
  PaletteGeometry(drawn.palette, &grid);
  ErasePort();
  const int32_t width = grid.columns * grid.cellWidth;
  const int32_t height = grid.rows * grid.cellHeight;
  const SavedFillColour saved;
  UseForegroundColour();
  for (int32_t h = 0; h < width; h += grid.cellWidth) DrawVerticalLine(0, height - 1, h);
  for (int32_t v = 0; v < height; v += grid.cellHeight) DrawHorizontalLine(0, width - 1, v);
}

void DrawGridPalette(int32_t palette) {
  PaletteGrid grid;
  PaletteGeometry(palette, &grid);
  PixelRect port;
  PaletteLocalRect(palette, &port);
  drawn.palette = palette;
  DrawViaOffscreenBuffer(port, DrawGridNow);
  for (int32_t cell = 0; cell < grid.columns * grid.rows; ++cell) {
    PixelRect rect;
    PaletteCellRect(grid, cell, &rect);
    drawn = CellBeingDrawn{palette, cell};
    DrawViaOffscreenBuffer(rect, DrawCellNow);
  }
}

void DrawColoursNow() {
  ErasePort();
  EraseRectToBackground(R(0, 0, kColourSquare, kColourSquare));
  const SavedFillColour saved;
  const bool colour = IsColourAvailable();
  for (int32_t n = 0; n < kNoColourCell; ++n) {
    const int32_t top = (n / 8) * 10;
    const int32_t left = (n % 8) * 10;
    const PixelRect square = R(top + 2, left + 2, top + 10, left + 10);
    if (colour) {
      SetFillColour(static_cast<ColourIndex>(n));
      FillRectWithFillColour(square);
    } else {
      UseForegroundColour();
      FrameRectWithFillColour(square);
    }
  }
  const ColourMarks& marks = GetColourMarks();
  if (marks.relation < 0) return;
  // A dot in the cell's own colour would not show.
  UseForegroundColour();
  for (int32_t n = 0; n < kColourMarkCount; ++n) {
    if (marks.used[static_cast<size_t>(n)] == 0) continue;
    const int32_t top = (n / 8) * 10;
    const int32_t left = (n % 8) * 10;
    const int32_t inset = marks.selected[static_cast<size_t>(n)] != 0 ? 2 : 3;
    FillRectWithFillColour(R(top + 2 + inset, left + 2 + inset, top + 10 - inset, left + 10 - inset));
  }
}

void DrawClipboardNow() {
  ErasePort();
  PixelRect port;
  PaletteLocalRect(kClipboardPalette, &port);
  DrawClipboardContent(Inset(port, kClipboardInset));
  const SavedFillColour saved;
  UseForegroundColour();
  const int32_t cornerH = port.right - kSizeBoxSide;
  const int32_t cornerV = port.bottom - kSizeBoxSide;
  DrawVerticalLine(cornerV, port.bottom - 1, cornerH);
  DrawHorizontalLine(cornerH, port.right - 1, cornerV);
  EraseRectToBackground(R(cornerV + 1, cornerH + 1, port.bottom, port.right));
  DrawSmallIconInColour(kSizeBoxGlyph, cornerH + 1, cornerV + 1, ForegroundColour());
}

void EraseNow() { ErasePort(); }

void EraseSlideStrip() {
  PixelRect port;
  PaletteLocalRect(kSlideShowPalette, &port);
  DrawViaOffscreenBuffer(port, EraseNow);
}

Upcall<void()> slideStripDrawing{EraseSlideStrip};
Upcall<void()> slideStripClick{DoNothing};

}  // namespace

Upcall<void()>& SlideStripDrawing() { return slideStripDrawing; }
Upcall<void()>& SlideStripClick() { return slideStripClick; }

void DrawPaletteContent(int32_t palette) {
  PixelRect port;
  PaletteLocalRect(palette, &port);
  switch (palette) {
    case kToolsPalette:
    case kModesPalette:
    case kSymbolsPalette:
      DrawGridPalette(palette);
      return;
    case kColoursPalette:
      DrawViaOffscreenBuffer(port, DrawColoursNow);
      return;
    case kClipboardPalette:
      DrawViaOffscreenBuffer(port, DrawClipboardNow);
      return;
    case kSlideShowPalette:
      SlideStripDrawing()();
      return;
    default:
      DrawViaOffscreenBuffer(port, EraseNow);
      return;
  }
}

}  // namespace korvel
