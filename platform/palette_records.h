#pragma once
// The floating palettes' window records: palette p (0 to 5) is a record of kind 9 and frame
// style 1 in layer 1, at the head of the list, named by its slot. Each palette keeps its
// content rect, relative to the client area's origin at start-up, in the rect preference
// that memory area 21 names for it, and whether it is open in the flag preference that area
// 22 names (59 + p).

#include <cstdint>

#include "foundation/pixel_geometry.h"
#include "platform/window_records.h"

namespace korvel {

// Fills memory areas 21 and 22: palette p uses rect preference p and flag preference 59 + p.
bool SetPalettePreferenceSlots();

// A record at the head of the list with the content rect, shown; the previous port is
// restored. False for a palette number outside 0-5 or when no record can be made.
bool OpenPaletteRecord(int32_t palette, const PixelRect& rect);
// Its placement saved, then hidden and freed; the slot empty.
void ClosePaletteRecord(int32_t palette);
// For each palette, the rect of an open one and whether it is open, into its preferences.
void SavePalettePlacements();

WindowRecordId PaletteRecord(int32_t palette);
bool IsPaletteOpen(int32_t palette);
// The palette's rect moved to (0, 0); empty when it is closed.
void PaletteLocalRect(int32_t palette, PixelRect* out);
// The record hidden, moved to the top left (h, v) and shown again.
void MovePaletteRecord(int32_t palette, int32_t h, int32_t v);

namespace detail {
using PaletteCall = void (*)(void* context);
void RunInPaletteRecordCall(int32_t palette, void* context, PaletteCall call);
template <typename Argument>
struct PaletteRun {
  Argument argument;
  void (*routine)(Argument);
  static void Call(void* context) {
    auto* run = static_cast<PaletteRun*>(context);
    run->routine(run->argument);
  }
};
}  // namespace detail
// routine(argument) with the palette's record as the port, the port restored after; nothing
// when the palette is closed.
template <typename Argument>
void RunInPaletteRecord(int32_t palette, Argument argument, void (*routine)(Argument)) {
  detail::PaletteRun<Argument> run{argument, routine};
  detail::RunInPaletteRecordCall(palette, &run, &detail::PaletteRun<Argument>::Call);
}

}  // namespace korvel
