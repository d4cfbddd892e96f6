/*
 * Places, opens and closes the floating palettes and keeps the choices made in them. OpenPalette
 * takes a saved rect from the preferences, falls back to PaletteDefaultRect when that place will
 * not do, and hands the result to the palette records, which own the windows. The current tool and
 * selection mode live in the preference options and are changed through SetPaletteChoice, while
 * the symbol and colour choice is held in this file. The grid functions convert between cell
 * numbers and pixels using the sizes that PaletteGeometry gives.
 */
#include "platform/floating_palettes.h"

#include "foundation/clamps.h"
#include "foundation/file_specs.h"
#include "foundation/memory_areas.h"
#include "foundation/preferences_record.h"
#include "foundation/preferences_store.h"
#include "platform/colour_marks.h"
#include "platform/graphics_state.h"
#include "platform/main_window.h"
#include "platform/main_window_geometry.h"
#include "platform/palette_records.h"
#include "platform/pixel_rects.h"
#include "platform/window_invalidation.h"
#include "platform/window_manager.h"

namespace korvel {

namespace {

constexpr int32_t kTitleRoom = 12;
// Equal to kModeCount, so it lies just past the valid modes and can never be stored as one.
constexpr int32_t kHelpModeCell = 5;
constexpr int16_t kHelpIndexTopic = 0;

PaletteCaseChoice caseChoice;

// Takes its sides in the order top, left, bottom, right. Callers work in 32 bits, and each side is
// pinned to the short range before it is stored.
PixelRect R(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return PixelRect{PinToShort(top), PinToShort(left), PinToShort(bottom), PinToShort(right)};
}

// The saved rect could be dragged to by its title: the rect with room for the title above
// it touches the client area.
bool SavedPlaceReachable(const PixelRect& rect) {
  PixelRect client;
  GetMainClientRect(&client);
  // With a client area ending at 395, a palette whose content starts at 400 still counts as
  // reachable, because its title room begins at 388.
  return RectsOverlap(R(int32_t{rect.top} - kTitleRoom, rect.left, rect.bottom, rect.right), client);
}

// Gives a reference into the live preferences, so assigning to it changes the preference itself.
// Any palette other than tools yields the selection mode, so the caller must first rule out
// palettes that have no choice word.
int16_t& ChoiceWord(int32_t palette) {
  PreferenceOptions& options = MutablePreferenceOptions();
  return palette == kToolsPalette ? options.selectedTool : options.selectedSelectionMode;
}

int32_t ChoiceCount(int32_t palette) { return palette == kToolsPalette ? kToolCount : kModeCount; }

// The colours palette counts only when colour is true, matching TogglePalettes, which leaves that
// palette alone on a screen without colour.
bool AnyGridPaletteOpen(bool colour) {
  return IsPaletteOpen(kToolsPalette) || IsPaletteOpen(kModesPalette) ||
         IsPaletteOpen(kSymbolsPalette) || (colour && IsPaletteOpen(kColoursPalette));
}

}  // namespace

// The values are columns, rows, cell width and cell height. Tools has 2 by 6 cells, one for each
// of the 12 tools; modes has 2 by 3, one more than its 5 modes, and that last cell opens help.
void PaletteGeometry(int32_t palette, PaletteGrid* out) {
  switch (palette) {
    case kToolsPalette: *out = PaletteGrid{2, 6, 26, 22, PaletteChoice::Tool}; return;
    case kModesPalette: *out = PaletteGrid{2, 3, 18, 18, PaletteChoice::Mode}; return;
    case kSymbolsPalette: *out = PaletteGrid{2, 4, 18, 18, PaletteChoice::None}; return;
    case kColoursPalette: *out = PaletteGrid{8, 8, 10, 10, PaletteChoice::None}; return;
    default: *out = PaletteGrid{}; return;
  }
}

// Cells are numbered along each row from 0. In the tools grid, cell 5 is column 1 of row 2 and
// gets top 45, left 27, bottom 66 and right 52, leaving one pixel free above it and to its left.
// The cell is not checked against the number of rows.
void PaletteCellRect(const PaletteGrid& grid, int32_t cell, PixelRect* out) {
  if (grid.columns <= 0 || cell < 0) {
    *out = PixelRect{};
    return;
  }
  const int32_t column = cell % grid.columns;
  const int32_t row = cell / grid.columns;
  *out = R(row * grid.cellHeight + 1, column * grid.cellWidth + 1, (row + 1) * grid.cellHeight,
           (column + 1) * grid.cellWidth);
}

int32_t PaletteCellAt(const PaletteGrid& grid, PixelPoint point) {
  // Negative coordinates must be caught before the division, which truncates towards zero and
  // would put a point just outside the grid into row or column 0.
  if (grid.cellWidth == 0 || grid.cellHeight == 0 || point.v < 0 || point.h < 0) {
    return kNoPaletteCell;
  }
  const int32_t row = point.v / grid.cellHeight;
  const int32_t column = point.h / grid.cellWidth;
  if (row >= grid.rows || column >= grid.columns) return kNoPaletteCell;
  return row * grid.columns + column;
}

// Palettes hang from the right edge of the desktop rect, except the clipboard, which is placed
// from the left. The sizes of tools, modes and symbols repeat their grids as literals, such as 132
// for 6 rows of 22 and 52 for 2 columns of 26, so a change in PaletteGeometry must be made here
// too.
void PaletteDefaultRect(int32_t palette, PixelRect* out) {
  PixelRect d;
  GetDesktopWindowRect(&d);
  const int32_t top = d.top;
  const int32_t left = d.left;
  const int32_t right = d.right;
  switch (palette) {
    case kToolsPalette: *out = R(top + 113, right - 91, top + 113 + 132 - 1, right - 91 + 52 - 1); return;
    case kModesPalette: *out = R(top + 201, right - 37, top + 201 + 54 - 1, right - 37 + 36 - 1); return;
    case kSymbolsPalette: *out = R(top + 113, right - 37, top + 113 + 72 - 1, right - 37 + 36 - 1); return;
    case kColoursPalette: *out = R(top + 271, right - 91, top + 271 + 82, right - 91 + 82); return;
    case kClipboardPalette: *out = R(top + 242, left + 4, top + 317, left + 446); return;
    case kSlideShowPalette: *out = R(top + 122, right - 103, top + 167, right); return;
    default: *out = PixelRect{}; return;
  }
}

bool OpenPalette(int32_t palette) {
  if (IsPaletteOpen(palette)) return true;
  // The palette number indexes the preference slot area below, so it must be in range before that
  // lookup.
  if (palette < 0 || palette >= kPaletteCount) return false;
  PixelRect rect;
  GetRectPreference(GetAreaWord(kPaletteRectSlotArea, palette), &rect);
  const PixelPoint offset = DesktopOffset();
  // The saved rect is shifted before it is tested, so reachability is judged at the place where
  // the palette would really open. The default rect needs no shift, being built from the desktop
  // rect.
  rect = ShiftedRect(rect, offset.h, offset.v);
  if (RectIsEmpty(rect) || !SavedPlaceReachable(rect) || IsShiftKeyDown()) {
    PaletteDefaultRect(palette, &rect);
  }
  if (!OpenPaletteRecord(palette, rect)) return false;
  if (palette == kColoursPalette) InvalidateColourMarks();
  return true;
}

void ClosePalette(int32_t palette) { ClosePaletteRecord(palette); }

// A palette already at its default place stays, so that a main window too small to reach
// even that title does not move it again at every pass.
void ResetPaletteToDefault(int32_t palette) {
  const OpenWindowRecord* record = WindowRecordOf(PaletteRecord(palette));
  if (record == nullptr) return;
  PixelRect rect;
  PaletteDefaultRect(palette, &rect);
  // Only the corner is compared, because the move below sets only the corner and leaves the size
  // alone.
  if (record->rect.left == rect.left && record->rect.top == rect.top) return;
  MovePaletteRecord(palette, rect.left, rect.top);
}

void OpenPalettesAtStartUp() {
  for (int32_t palette = 0; palette < kPaletteCount; ++palette) {
    // Results are ignored, so a palette that fails to open does not keep the later ones from
    // opening.
    if (GetFlagPreference(GetAreaWord(kPaletteFlagSlotArea, palette))) OpenPalette(palette);
  }
}

// One open grid palette is enough to close them all, so a partly open set takes two calls to
// become fully open. The clipboard and slide-show palettes are not touched.
void TogglePalettes() {
  const bool colour = IsScreenColour();
  if (AnyGridPaletteOpen(colour)) {
    ClosePalette(kToolsPalette);
    ClosePalette(kModesPalette);
    ClosePalette(kSymbolsPalette);
    if (colour) ClosePalette(kColoursPalette);
    return;
  }
  OpenPalette(kToolsPalette);
  OpenPalette(kModesPalette);
  OpenPalette(kSymbolsPalette);
  if (colour) OpenPalette(kColoursPalette);
}

void OpenToolsPalette() { OpenPalette(kToolsPalette); }
void OpenModesPalette() { OpenPalette(kModesPalette); }
void OpenSymbolsPalette() { OpenPalette(kSymbolsPalette); }
void OpenColoursPalette() { OpenPalette(kColoursPalette); }

void ToggleClipboardPalette() {
  if (IsPaletteOpen(kClipboardPalette)) {
    ClosePalette(kClipboardPalette);
  } else {
    OpenPalette(kClipboardPalette);
  }
}

void RedrawPalette(int32_t palette) { RedrawPaletteContent(palette); }
void RefreshClipboardPalette() { RedrawPalette(kClipboardPalette); }

void RefreshPalettes() {
  InvalidateColourMarks();
  RedrawPalette(kColoursPalette);
  RedrawPalette(kSlideShowPalette);
}

int16_t CurrentTool() { return GetPreferenceOptions().selectedTool; }
int16_t CurrentSelectionMode() { return GetPreferenceOptions().selectedSelectionMode; }

void SetPaletteChoice(int32_t palette, int32_t value) {
  // Needed because ChoiceWord and ChoiceCount treat every other palette as modes; without it a
  // symbols value would overwrite the selection mode.
  if (palette != kToolsPalette && palette != kModesPalette) return;
  if (value < 0 || value >= ChoiceCount(palette)) return;
  int16_t& word = ChoiceWord(palette);
  if (word == value) return;
  word = static_cast<int16_t>(value);
  RedrawPalette(palette);
}

void SetCurrentTool(int32_t tool) { SetPaletteChoice(kToolsPalette, tool); }

void SetToolIfPreferred(int32_t tool) {
  if (GetFlagPreference(kAutoSetPlotToolFlag)) SetCurrentTool(tool);
}

void SetSelectionMode(int32_t mode) {
  // Caught before SetPaletteChoice, which would drop 5 as out of range and open nothing.
  if (mode == kHelpModeCell) {
    OpenHelpIndex(kHelpIndexTopic, 0);
    return;
  }
  SetPaletteChoice(kModesPalette, mode);
}

// The reference is to the live state, so a later call to either setter shows through it.
const PaletteCaseChoice& GetPaletteCaseChoice() { return caseChoice; }
void SetPaletteSymbolChoice(int16_t symbol) { caseChoice.symbol = symbol; }
void SetPaletteColourChoice(int16_t colour) { caseChoice.colour = colour; }

// Returns the symbol to 0 and the colour to -1. The current tool and mode are preferences and keep
// their values.
void ResetPaletteWindowsState() {
  caseChoice = PaletteCaseChoice{};
  ForgetColourMarks();
}

}  // namespace korvel
