#pragma once
// The graphics layer's colour state: the fill colour and its pixel at the current depth,
// the tables that turn colour indices into pixels, the colour table that goes with every
// copy of a screen buffer, the screen's depth, the interface palette and the display
// flags; and the screen palette's task level.

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/handles.h"

namespace korvel {

using ColourIndex = int16_t;

inline constexpr ColourIndex kBlack = 64;
inline constexpr ColourIndex kMiddleGrey = 72;
inline constexpr ColourIndex kWhite = 80;
inline constexpr int32_t kColourIndexCount = 92;
inline constexpr uint16_t kNoCachedFill = 65535;
inline constexpr int32_t kMaxDibColours = 256;

struct GraphicsState {
  ColourIndex fillColour = kBlack;
  uint32_t cachedFillPixel = 0;
  uint16_t cachedFillIndex = kNoCachedFill;
  // The pixel of each colour index at the current depth: 92 bytes for depth codes 0-3,
  // 92 16-bit values for 4 and 92 32-bit values for 5.
  MemHandle pixelTable = kNoMemHandle;
  // 92 bytes: the pixel byte of each colour index in the screen's buffers.
  MemHandle screenMap = kNoMemHandle;
  // Handed with every copy of a screen buffer to the window, as 0x00RRGGBB (in memory the
  // bytes blue, green, red, 0).
  std::array<uint32_t, kMaxDibColours> dibColours{};
  int32_t dibColourCount = 0;
  int32_t screenBitsPerPixel = 0;
  int16_t screenBufferDepth = 3;
  // The interface palette: the colour table's colours in table order. The system has no
  // palettes to realise it on; the list is what the palette would hold.
  std::vector<uint32_t> interfacePalette;
  bool screenColourFlag = false;  // the interface palette has been realised on the screen
  bool inverseDisplay = false;    // white on black
  // Set while a window is drawn into a picture; cleared while content is drawn without its
  // scroll bars and corner glyphs.
  bool drawingForPicture = false;
  bool windowFurniture = true;
  // The look of the glyph or button face being drawn.
  bool iconsPressed = false;
  bool iconsDimmed = false;
  // The pattern number of the patterned pie fill under way.
  int16_t currentPattern = 0;
  // The point symbols' pixel offsets, one 32-bit offset per point, grown to the count of
  // each draw and kept between draws.
  MemHandle pointOffsets = kNoMemHandle;
};

const GraphicsState& GetGraphicsState();
// For the renders and printing, which set the pixel table and the cached fill.
GraphicsState& MutableGraphicsState();
void ResetGraphicsState();
bool IsScreenColour();

void PostScreenPaletteTask();
void MarkScreenPaletteRealised();

}  // namespace korvel
