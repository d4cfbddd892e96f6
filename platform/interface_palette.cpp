/*
 * Turns the program's colour table into what a screen copy needs: a byte per colour index in the
 * screen map, and the colour list those bytes point into. BuildSystemPaletteMap picks the source,
 * trying the system palette on shallow screens and otherwise using table order. The results go
 * into the shared GraphicsState, where map and list have to change as a pair.
 * CreateInterfacePalette comes first, since it allocates the map; RealizePaletteAfterChange reruns
 * the build later.
 */
#include "platform/interface_palette.h"

#include <array>
#include <cstdlib>

#include "foundation/colour_table.h"
#include "foundation/error_state.h"
#include "os/window.h"
#include "platform/colours.h"
#include "platform/port_geometry.h"
#include "platform/shell_state.h"
#include "platform/text_drawing.h"

namespace korvel {

namespace {

constexpr int32_t kFourBitScreen = 4;
// Above the largest possible distance, 3 * 255 = 765, so the first entry examined replaces it.
constexpr int32_t kBestDistanceStart = 0x7FFFFF;

int32_t Red(uint32_t rgb) { return static_cast<int32_t>((rgb >> 16) & 0xFF); }
int32_t Green(uint32_t rgb) { return static_cast<int32_t>((rgb >> 8) & 0xFF); }
int32_t Blue(uint32_t rgb) { return static_cast<int32_t>(rgb & 0xFF); }

// The system entry nearest to a colour: the smallest sum of component distances, and
// among equals the brightest, and among those the first.
int32_t NearestSystemEntry(uint32_t colour, std::span<const uint32_t> system) {
  int32_t best = 0;
  int32_t bestDistance = kBestDistanceStart;
  int32_t bestBrightness = -1;
  for (size_t k = 0; k < system.size(); ++k) {
    const uint32_t entry = system[k];
    const int32_t distance = std::abs(Red(colour) - Red(entry)) +
                             std::abs(Green(colour) - Green(entry)) +
                             std::abs(Blue(colour) - Blue(entry));
    const int32_t brightness = Red(entry) + Green(entry) + Blue(entry);
    // Both comparisons are strict, so a full tie keeps the earlier entry. For 0x404040, the
    // entries 0x000000 and 0x808080 are both 192 away, and the second wins with brightness 384
    // against 0.
    if (distance < bestDistance || (distance == bestDistance && brightness > bestBrightness)) {
      best = static_cast<int32_t>(k);
      bestDistance = distance;
      bestBrightness = brightness;
    }
  }
  return best;
}

// The map from the system palette, when the whole of it can be read.
bool MapToSystemPalette(int32_t bits) {
  const int32_t wanted = 1 << bits;
  std::array<uint32_t, kMaxDibColours> system{};
  const int32_t read = os::ReadSystemPalette(std::span(system).first(static_cast<size_t>(wanted)));
  if (read == 0) PostLastSystemError();
  // A partial read is refused before the state is touched, so the caller can still fall back on
  // table order.
  if (read != wanted) return false;
  GraphicsState& state = MutableGraphicsState();
  state.dibColours = system;
  state.dibColourCount = wanted;
  const std::span<const uint32_t> entries = std::span(system).first(static_cast<size_t>(wanted));
  for (int32_t position = 0; position < ColourEntryCount() && position < kColourTableSlots;
       ++position) {
    const int32_t index = ColourEntryAt(position).index;
    // The map has a byte for indices 0 to 91; a higher index has no place in it.
    if (index >= kColourIndexCount) continue;
    SetMemHandleByte(state.screenMap, index,
                     static_cast<uint8_t>(NearestSystemEntry(ColourTableRgb(position), entries)));
  }
  return true;
}

void MapToColourTable() {
  GraphicsState& state = MutableGraphicsState();
  // Held to 256, so a position fits both the colour array and a map byte.
  const int32_t count = std::min(ColourEntryCount(), kMaxDibColours);
  state.dibColours.fill(0);
  for (int32_t position = 0; position < count; ++position) {
    state.dibColours[static_cast<size_t>(position)] = ColourTableRgb(position);
    const int32_t index = ColourEntryAt(position).index;
    if (index < kColourIndexCount) {
      SetMemHandleByte(state.screenMap, index, static_cast<uint8_t>(position));
    }
  }
  state.dibColourCount = count;
}

}  // namespace

bool CreateInterfacePalette() {
  GraphicsState& state = MutableGraphicsState();
  if (state.screenMap == kNoMemHandle && !AllocEmptyMemHandle(&state.screenMap)) return false;
  MarkScreenPaletteRealised();
  SetFillColour(kBlack);
  MutablePortGeometry().clipBox = kOpenClipBox;
  ClearBold();
  state.interfacePalette.clear();
  for (int32_t position = 0; position < ColourEntryCount() && position < kColourTableSlots;
       ++position) {
    state.interfacePalette.push_back(ColourTableRgb(position));
  }
  RealizeInterfacePalette();
  BuildSystemPaletteMap();
  return true;
}

void RealizeInterfacePalette() {}

void BuildSystemPaletteMap() {
  GraphicsState& state = MutableGraphicsState();
  const int32_t bits = os::ScreenBitsPerPixel();
  state.screenBitsPerPixel = bits;
  state.screenBufferDepth = bits == kFourBitScreen ? 2 : 3;
  if (!EnsureMemHandleSize(&state.screenMap, kColourIndexCount)) return;
  // The range keeps 1 << bits between 2 and 256, the size of the array read into; deeper screens
  // go straight to table order.
  if (bits >= 1 && bits <= 8 && MapToSystemPalette(bits)) return;
  MapToColourTable();
}

// The task is posted before the window test, so a change that comes before the main window is
// still recorded.
void RealizePaletteAfterChange() {
  PostScreenPaletteTask();
  if (!GetShellState().mainWindowMade) return;
  RealizeInterfacePalette();
  BuildSystemPaletteMap();
}

}  // namespace korvel
