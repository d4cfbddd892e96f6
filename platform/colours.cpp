/*
 * Maps colour indices to table positions, RGB values and frame-buffer pixels, and keeps the fill
 * colour and the inverse flag in the shared graphics state. Setting the fill colour changes only
 * the index; UpdateFillPixel turns it into a pixel through the pixel table, so it must run before
 * the cached pixel is used.
 */
#include "platform/colours.h"

#include "foundation/colour_table.h"
#include "platform/port_geometry.h"

namespace korvel {

namespace {
constexpr int32_t kMissingColourPosition = 6;
}  // namespace

int32_t ColourTablePosition(int32_t colourIndex) {
  const int32_t count = ColourEntryCount();
  for (int32_t position = 0; position < count && position < kColourTableSlots; ++position) {
    if (ColourEntryAt(position).index == colourIndex) return position;
  }
  return kMissingColourPosition;
}

uint32_t ColourTableRgb(int32_t position) {
  const ColourEntry entry = ColourEntryAt(position);
  // Each component gives its second byte: 0x12FF becomes 0x12.
  return uint32_t{static_cast<uint8_t>(entry.red >> 8)} << 16 |
         uint32_t{static_cast<uint8_t>(entry.green >> 8)} << 8 |
         static_cast<uint8_t>(entry.blue >> 8);
}

std::vector<uint32_t> ColourIndexRgbs() {
  std::vector<uint32_t> colours(kColourIndexCount);
  for (int32_t index = 0; index < kColourIndexCount; ++index) {
    colours[static_cast<size_t>(index)] = ColourTableRgb(ColourTablePosition(index));
  }
  return colours;
}

void GetFillColour(ColourIndex* out) { *out = GetGraphicsState().fillColour; }

ColourIndex SetFillColour(ColourIndex colour) {
  MutableGraphicsState().fillColour = colour;
  return colour;
}

void UpdateFillPixel() {
  GraphicsState& state = MutableGraphicsState();
  // The cache is keyed by the index alone. Whoever changes the pixel table or the depth must reset
  // cachedFillIndex, or the old pixel stays in use.
  if (static_cast<uint16_t>(state.fillColour) == state.cachedFillIndex) return;
  state.cachedFillPixel = PixelOfColour(state.fillColour);
  state.cachedFillIndex = static_cast<uint16_t>(state.fillColour);
}

uint32_t PixelOfColour(int32_t colourIndex) {
  if (colourIndex < 0 || colourIndex >= kColourIndexCount) return 0;
  const MemHandle table = GetGraphicsState().pixelTable;
  switch (GetPortGeometry().buffer.depthCode) {
    // Depth codes 0 to 3 share a table of one byte per entry; code 4 has two bytes and code 5
    // four.
    case 0: case 1: case 2: case 3:
      return static_cast<uint32_t>(GetMemHandleByte(table, colourIndex));
    case 4: {
      const uint8_t* value = MemHandleDataAt(table, colourIndex * 2);
      // Index 91 needs 91 * 2 + 2 = 184 bytes; a shorter table gives 0 instead of a read past its
      // end.
      if (value == nullptr || MemHandleSize(table) < colourIndex * 2 + 2) return 0;
      return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(ReadUnalignedWord(value))));
    }
    case 5: {
      const uint8_t* value = MemHandleDataAt(table, colourIndex * 4);
      if (value == nullptr || MemHandleSize(table) < colourIndex * 4 + 4) return 0;
      return ReadUnalignedLong(value);
    }
    default:
      return 0;
  }
}

bool IsColourAvailable() {
  if (!InFrameBufferMode()) return IsScreenColour();
  return GetPortGeometry().buffer.depthCode >= 2;
}

bool HasGreyLevels() {
  if (!InFrameBufferMode()) return IsScreenColour();
  return GetPortGeometry().buffer.depthCode >= 1;
}

ColourIndex ForegroundColour() { return GetGraphicsState().inverseDisplay ? kWhite : kBlack; }
ColourIndex BackgroundColour() { return GetGraphicsState().inverseDisplay ? kBlack : kWhite; }

void ResetInverseDisplay() { MutableGraphicsState().inverseDisplay = false; }
void SetInverseDisplay(bool inverse) {
  GraphicsState& state = MutableGraphicsState();
  // An unchanged flag returns early, so a fill colour chosen in the meantime survives.
  if (state.inverseDisplay == inverse) return;
  state.inverseDisplay = inverse;
  // The flag must be set first, since ForegroundColour reads it.
  SetFillColour(ForegroundColour());
}

}  // namespace korvel
