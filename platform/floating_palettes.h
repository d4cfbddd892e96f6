#pragma once
// The six floating palettes: 0 tools, 1 selection modes, 2 symbols, 3 colours, 4 the
// clipboard, 5 the slide-show strip. The grids of the first four, their default places,
// opening and closing them, and the current-choice words of the tools and modes palettes
// (selectedTool and selectedSelectionMode of the preference options, which the plots read).
// Their drawing is platform/palette_drawing.h, their clicks platform/palette_clicks.h and
// the colour palette's marks platform/colour_marks.h.

#include <cstdint>

#include "foundation/pixel_geometry.h"

namespace korvel {

inline constexpr int32_t kToolsPalette = 0;
inline constexpr int32_t kModesPalette = 1;
inline constexpr int32_t kSymbolsPalette = 2;
inline constexpr int32_t kColoursPalette = 3;
inline constexpr int32_t kClipboardPalette = 4;
inline constexpr int32_t kSlideShowPalette = 5;

inline constexpr int16_t kToolCount = 12;
inline constexpr int16_t kModeCount = 5;  // cell 5 of the modes palette opens help
inline constexpr int16_t kDefaultTool = 4;
inline constexpr int16_t kDefaultMode = 0;
inline constexpr int32_t kNoPaletteCell = -1;
// Flag preference 19, "Auto Set Plot Tool".
inline constexpr int16_t kAutoSetPlotToolFlag = 19;

enum class PaletteChoice : uint8_t { None, Tool, Mode };

struct PaletteGrid {
  int16_t columns = 0;
  int16_t rows = 0;
  uint16_t cellWidth = 0;
  uint16_t cellHeight = 0;
  PaletteChoice choice = PaletteChoice::None;
};

// The grids of palettes 0 to 3; any other palette has none (0 columns and rows).
void PaletteGeometry(int32_t palette, PaletteGrid* out);
void PaletteCellRect(const PaletteGrid& grid, int32_t cell, PixelRect* out);
// The cell under a point of the palette's port; -1 outside the grid on any side.
int32_t PaletteCellAt(const PaletteGrid& grid, PixelPoint point);
// The default place in main-window coordinates, from the desktop rect.
void PaletteDefaultRect(int32_t palette, PixelRect* out);

// Opens the palette at its saved place, or the default one when the saved rect is empty,
// its title could not be reached, or Shift is down. True when it is open.
bool OpenPalette(int32_t palette);
void ClosePalette(int32_t palette);
// The palette moved to its default place.
void ResetPaletteToDefault(int32_t palette);
// Start-up: each palette whose open flag is set, 0 to 5 in order.
void OpenPalettesAtStartUp();

// Modify > Palettes: closes the grid palettes when any of them is open, else opens them
// (the colours palette only on a colour screen).
void TogglePalettes();
// Modify > Tools, Selection > Mode, Symbols > Show As, Colors > Show As: open the palette,
// and leave an open one open.
void OpenToolsPalette();
void OpenModesPalette();
void OpenSymbolsPalette();
void OpenColoursPalette();
// Edit > Show Clipboard.
void ToggleClipboardPalette();

// The whole palette marked for the content pass; nothing when it is closed.
void RedrawPalette(int32_t palette);
void RefreshClipboardPalette();
// After a document is opened or made: the colour palette forgets its relation and the
// slide-show strip redraws.
void RefreshPalettes();

// The current tool (0-11) and selection mode (0-4), as the plots read them.
int16_t CurrentTool();
int16_t CurrentSelectionMode();
// The palette's current-choice word set, the palette redrawn when it changed; a value
// outside the palette's range is ignored.
void SetPaletteChoice(int32_t palette, int32_t value);
void SetCurrentTool(int32_t tool);
// SetCurrentTool while flag preference 19 ("Auto Set Plot Tool") is set.
void SetToolIfPreferred(int32_t tool);
// Mode 5 opens the help index and keeps the mode.
void SetSelectionMode(int32_t mode);

// The symbol (0-7) and colour (-1 for none, 0-62) the palettes stored for special commands
// 21 to 24 before posting them.
struct PaletteCaseChoice {
  int16_t symbol = 0;
  int16_t colour = -1;
};
const PaletteCaseChoice& GetPaletteCaseChoice();
void SetPaletteSymbolChoice(int16_t symbol);
void SetPaletteColourChoice(int16_t colour);

// The palettes' own state: the stored symbol and colour and the colour marks.
void ResetPaletteWindowsState();

}  // namespace korvel
