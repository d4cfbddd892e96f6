#include "platform/palette_records.h"

#include "foundation/memory_areas.h"
#include "foundation/preferences_store.h"
#include "platform/pixel_rects.h"
#include "platform/window_port.h"
#include "platform/window_regions.h"

namespace korvel {

namespace {

constexpr int16_t kFirstPaletteFlag = 59;

WindowManagerState& State() { return MutableWindowManagerState(); }

bool IsPaletteNumber(int32_t palette) { return palette >= 0 && palette < kPaletteCount; }

// The rect relative to the client area's top left at start-up.
PixelRect SavedRectOf(const PixelRect& rect) {
  const PixelRect& client = GetWindowManagerState().startUpClientRect;
  return ShiftedRect(rect, -int32_t{client.left}, -int32_t{client.top});
}

void SavePalettePlacement(int32_t palette) {
  const int16_t rectPreference = GetAreaWord(kPaletteRectSlotArea, palette);
  const int16_t flagPreference = GetAreaWord(kPaletteFlagSlotArea, palette);
  const OpenWindowRecord* record = WindowRecordOf(PaletteRecord(palette));
  if (record != nullptr) {
    const PixelRect saved = SavedRectOf(record->rect);
    SetRectPreference(rectPreference, &saved);
  }
  SetFlagPreference(flagPreference, record != nullptr);
}

}  // namespace

bool SetPalettePreferenceSlots() {
  for (int32_t palette = 0; palette < kPaletteCount; ++palette) {
    if (!SetAreaWord(kPaletteRectSlotArea, palette, static_cast<int16_t>(palette)) ||
        !SetAreaWord(kPaletteFlagSlotArea, palette,
                     static_cast<int16_t>(kFirstPaletteFlag + palette))) {
      return false;
    }
  }
  return true;
}

bool OpenPaletteRecord(int32_t palette, const PixelRect& rect) {
  if (!IsPaletteNumber(palette)) return false;
  if (IsPaletteOpen(palette)) ClosePaletteRecord(palette);
  const WindowRecordId savedPort = PortRecord();
  WindowRecordId record = kNoWindowRecord;
  if (!NewOpenWindowRecord(rect, kPaletteFrame, kPaletteKind, &record, kNoWindowRecord)) {
    return false;
  }
  OpenWindowRecord* opened = MutableWindowRecordOf(record);
  opened->layer = kPaletteLayer;
  opened->owner = palette;
  State().palettes[static_cast<size_t>(palette)] = record;
  ShowCurrentWindowRecord(record);
  SetPortToRecord(savedPort);
  return true;
}

void ClosePaletteRecord(int32_t palette) {
  const WindowRecordId record = PaletteRecord(palette);
  if (record == kNoWindowRecord) return;
  SavePalettePlacement(palette);
  HideCurrentWindowRecord(record);
  FreeOpenWindowRecord(record);
  State().palettes[static_cast<size_t>(palette)] = kNoWindowRecord;
}

void SavePalettePlacements() {
  for (int32_t palette = 0; palette < kPaletteCount; ++palette) SavePalettePlacement(palette);
}

WindowRecordId PaletteRecord(int32_t palette) {
  if (!IsPaletteNumber(palette)) return kNoWindowRecord;
  const WindowRecordId record = GetWindowManagerState().palettes[static_cast<size_t>(palette)];
  return IsLiveWindowRecord(record) ? record : kNoWindowRecord;
}

bool IsPaletteOpen(int32_t palette) { return PaletteRecord(palette) != kNoWindowRecord; }

void PaletteLocalRect(int32_t palette, PixelRect* out) {
  *out = PixelRect{};
  if (const OpenWindowRecord* record = WindowRecordOf(PaletteRecord(palette))) {
    *out = ShiftedRect(record->rect, -int32_t{record->rect.left}, -int32_t{record->rect.top});
  }
}

void MovePaletteRecord(int32_t palette, int32_t h, int32_t v) {
  const WindowRecordId record = PaletteRecord(palette);
  OpenWindowRecord* moved = MutableWindowRecordOf(record);
  if (moved == nullptr) return;
  HideCurrentWindowRecord(record);
  moved->rect = ShiftedRect(moved->rect, h - moved->rect.left, v - moved->rect.top);
  ShowCurrentWindowRecord(record);
  if (PortRecord() == record) RefreshPortPlacement();
}

void detail::RunInPaletteRecordCall(int32_t palette, void* context, PaletteCall call) {
  const WindowRecordId record = PaletteRecord(palette);
  if (record == kNoWindowRecord) return;
  const WindowRecordId savedPort = PortRecord();
  SetPortToRecord(record);
  call(context);
  SetPortToRecord(savedPort);
}

}  // namespace korvel
