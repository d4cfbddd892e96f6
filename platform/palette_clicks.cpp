#include "platform/palette_clicks.h"

#include "foundation/clamps.h"
#include "platform/palette_drawing.h"
#include "platform/cursors.h"
#include "platform/floating_palettes.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/palette_records.h"
#include "platform/shell_state.h"
#include "platform/special_commands.h"
#include "platform/window_port.h"
#include "platform/window_tracking.h"
#include "platform/xor_feedback.h"

namespace korvel {

namespace {

constexpr SpecialCommand kApplySymbol = 21;
constexpr SpecialCommand kSelectBySymbol = 22;
constexpr SpecialCommand kApplyColour = 23;
constexpr SpecialCommand kSelectByColour = 24;
constexpr int32_t kColourColumns = 8;
constexpr int32_t kColourCellSide = 10;
constexpr int32_t kNoColourCell = 63;
constexpr int32_t kSizeBoxSide = 14;

// "Option" is Control here.
bool OptionHeld() { return GetInputState().controlKeyDown; }

int32_t CellUnderMouse(int32_t palette) {
  PaletteGrid grid;
  PaletteGeometry(palette, &grid);
  return PaletteCellAt(grid, LocalMousePoint());
}

void InvertCellFrame(const PixelRect& rect) { InvertThickFrame(rect, 1); }

// Cells are 10 pixels from (1, 1); a point left of or above that, or past the 8 by 8 cells,
// is in none.
int32_t ColourCellAt(PixelPoint point, PixelRect* rect) {
  const int32_t v = int32_t{point.v} - 1;
  const int32_t h = int32_t{point.h} - 1;
  if (v < 0 || h < 0) return kNoPaletteCell;
  const int32_t row = v / kColourCellSide;
  const int32_t column = h / kColourCellSide;
  if (row >= kColourColumns || column >= kColourColumns) return kNoPaletteCell;
  *rect = PixelRect{PinToShort(row * kColourCellSide + 1), PinToShort(column * kColourCellSide + 1),
                    PinToShort(row * kColourCellSide + 11), PinToShort(column * kColourCellSide + 11)};
  return row * kColourColumns + column;
}

void ClickTools() {
  const int32_t cell = CellUnderMouse(kToolsPalette);
  if (cell == kNoPaletteCell) return;
  SetCurrentTool(cell);
  SetSelectionMode(0);
}

void ClickModes() {
  const int32_t cell = CellUnderMouse(kModesPalette);
  if (cell != kNoPaletteCell) SetSelectionMode(cell);
}

void ClickSymbols() {
  PaletteGrid grid;
  PaletteGeometry(kSymbolsPalette, &grid);
  const int32_t cell = PaletteCellAt(grid, LocalMousePoint());
  if (cell == kNoPaletteCell) return;
  PixelRect rect;
  PaletteCellRect(grid, cell, &rect);
  if (!TrackRectPress(rect, InvertScreenRect)) return;
  SetPaletteSymbolChoice(static_cast<int16_t>(cell));
  PostSpecialCommand(OptionHeld() ? kSelectBySymbol : kApplySymbol);
}

void ClickColours() {
  PixelRect rect;
  const int32_t cell = ColourCellAt(LocalMousePoint(), &rect);
  if (cell == kNoPaletteCell) return;
  if (!TrackRectPress(rect, InvertCellFrame)) return;
  SetPaletteColourChoice(static_cast<int16_t>(cell == kNoColourCell ? -1 : cell));
  PostSpecialCommand(OptionHeld() ? kSelectByColour : kApplyColour);
}

void ClickClipboard() {
  PixelRect port;
  PaletteLocalRect(kClipboardPalette, &port);
  const PixelPoint point = LocalMousePoint();
  if (point.h >= port.right - kSizeBoxSide && point.v >= port.bottom - kSizeBoxSide) {
    GrowPalette(kClipboardPalette);
  }
}

}  // namespace

void ClickPalette(int32_t palette) {
  if (palette == kSlideShowPalette) {
    SlideStripClick()();
    return;
  }
  if (GetClickPhase() == kCursorPhase) {
    if (palette >= 0 && palette <= kClipboardPalette) SelectCursor(kArrowCursor);
    return;
  }
  if (GetClickPhase() != kMouseDownPhase) return;
  switch (palette) {
    case kToolsPalette: ClickTools(); return;
    case kModesPalette: ClickModes(); return;
    case kSymbolsPalette: ClickSymbols(); return;
    case kColoursPalette: ClickColours(); return;
    case kClipboardPalette: ClickClipboard(); return;
    default:
      return;
  }
}

}  // namespace korvel
