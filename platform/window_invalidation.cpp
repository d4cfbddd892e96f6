/*
 * Records which parts of a window need drawing again, by cutting area out of its visible region
 * and setting dirty bits. Area requests end in InvalidateRegionOfRecord, whether they name the
 * port, an object, a palette or the current window, and their coordinates are local to the
 * window's top left. The setters for frame parts store a value in the open record and flag the
 * part, and do nothing for a closed object. ScrollContentBits differs in moving pixels at once, so
 * it first settles invalid area still pending.
 */
#include "platform/window_invalidation.h"

#include <cstdlib>

#include "foundation/handles.h"
#include "foundation/task_levels.h"
#include "platform/palette_records.h"
#include "platform/pixel_rects.h"
#include "platform/update_passes.h"
#include "platform/window_port.h"
#include "platform/window_regions.h"

namespace korvel {

namespace {

// A record rect {40, 60, 200, 300} becomes {0, 0, 160, 240}.
PixelRect LocalRectOf(const OpenWindowRecord& record) {
  return ShiftedRect(record.rect, -int32_t{record.rect.left}, -int32_t{record.rect.top});
}

void InvalidateRectOfRecord(WindowRecordId record, const PixelRect& localRect) {
  TemporaryRegion region;
  // Without a region the request is dropped and no dirty bit is set.
  if (!region.made()) return;
  SetRegionToRect(region.get(), localRect);
  InvalidateRegionOfRecord(record, region.get());
}

// Takes the rect by value to serve as the callback for CallWithRecordAsPort.
void MarkRectInPort(PixelRect rect) { MarkRectForRedraw(rect); }

// The object's open record, for the setters of frame parts.
OpenWindowRecord* OpenRecordOf(CellId object, WindowRecordId* record) {
  if (!GetObjectWindowRecord(object, record)) return nullptr;
  return MutableWindowRecordOf(*record);
}

}  // namespace

void InvalidateRegionOfRecord(WindowRecordId record, ScreenRegion localRegion) {
  OpenWindowRecord* invalid = MutableWindowRecordOf(record);
  if (invalid == nullptr) return;
  // Invalid area is remembered by its absence from the visible region, and the dirty bit below
  // asks for that region to be recomputed.
  SubtractRegion(invalid->visibleRegion, localRegion, invalid->visibleRegion);
  // If the port is on this window, its clip is narrowed at once, so drawing still under way stays
  // out of the invalid area.
  if (PortRecord() == record) ApplyPortClip(invalid->visibleRegion);
  SetDirtyBits(record, kDirtyVisible);
}

void MarkRectForRedraw(const PixelRect& localRect) {
  InvalidateRectOfRecord(PortRecord(), localRect);
}

void MarkRegionForRedraw(ScreenRegion localRegion) {
  InvalidateRegionOfRecord(PortRecord(), localRegion);
}

// Marks only what lies in exactly one of the rects. Going from {0, 0, 10, 10} to {0, 0, 10, 14}
// marks just the columns 10 to 13, so the shared part is not redrawn.
void MarkRectDifferenceForRedraw(const PixelRect& a, const PixelRect& b) {
  TemporaryRegion first;
  TemporaryRegion second;
  if (!first.made() || !second.made()) return;
  SetRegionToRect(first.get(), a);
  SetRegionToRect(second.get(), b);
  XorRegions(first.get(), second.get(), first.get());
  MarkRegionForRedraw(first.get());
}

void MarkObjectRectForRedraw(CellId object, const PixelRect& localRect) {
  CallWithRecordAsPort(object, localRect, MarkRectInPort);
}

void MarkObjectWindowForRedraw(CellId object) {
  WindowRecordId record = kNoWindowRecord;
  if (const OpenWindowRecord* open = OpenRecordOf(object, &record)) {
    InvalidateRectOfRecord(record, LocalRectOf(*open));
  }
}

void InvalidateCurrentWindowContent() {
  const WindowRecordId record = CurrentWindowRecord();
  if (const OpenWindowRecord* current = WindowRecordOf(record)) {
    InvalidateRectOfRecord(record, LocalRectOf(*current));
  }
}

void RedrawPaletteContent(int32_t palette) {
  const WindowRecordId record = PaletteRecord(palette);
  if (const OpenWindowRecord* open = WindowRecordOf(record)) {
    InvalidateRectOfRecord(record, LocalRectOf(*open));
  }
}

void MarkWindowForRelayout(CellId object) {
  WindowRecordId record = kNoWindowRecord;
  if (GetObjectWindowRecord(object, &record)) SetDirtyBits(record, kDirtyRelayout);
}

void ClearRelayoutFlag() {
  if (OpenWindowRecord* current = MutableWindowRecordOf(CurrentWindowRecord())) {
    // Only this bit is dropped; other pending work stays flagged. The cast brings the complement,
    // widened to int, back to 16 bits.
    current->dirty &= static_cast<uint16_t>(~kDirtyRelayout);
  }
}

// The title is kept as its counted bytes, the length byte first.
void SetWindowTitle(CellId object, const CountedString& title) {
  WindowRecordId record = kNoWindowRecord;
  OpenWindowRecord* open = OpenRecordOf(object, &record);
  if (open == nullptr) return;
  // The extra one is the length byte, so a title of 4 characters takes 5 bytes.
  const std::span<const uint8_t> bytes(title.bytes.data(), size_t{CountedLength(title)} + 1);
  MemHandle copy = kNoMemHandle;
  // The copy is made before the old title is freed, so a failed allocation leaves the old title in
  // place.
  if (!AllocMemHandleBytes(static_cast<int32_t>(bytes.size()), &copy)) return;
  WriteMemHandleBytes(bytes, copy, 0, static_cast<int32_t>(bytes.size()));
  FreeMemHandleIfAny(open->title);
  open->title = copy;
  SetDirtyBits(record, kDirtyTitle);
}

void SetWindowUpdateBox(CellId object, int16_t value) {
  WindowRecordId record = kNoWindowRecord;
  OpenWindowRecord* open = OpenRecordOf(object, &record);
  // An unchanged value returns early, so repeated calls cause no redraw.
  if (open == nullptr || open->updateBox == value) return;
  open->updateBox = value;
  SetDirtyBits(record, kDirtyUpdateBox);
}

void SetWindowSelectionMark(CellId object, uint16_t value) {
  WindowRecordId record = kNoWindowRecord;
  OpenWindowRecord* open = OpenRecordOf(object, &record);
  if (open == nullptr || open->selectionMark == value) return;
  open->selectionMark = value;
  SetDirtyBits(record, kDirtySelectionBox);
}

void SetWindowNoBoxes(CellId object, uint8_t value) {
  WindowRecordId record = kNoWindowRecord;
  OpenWindowRecord* open = OpenRecordOf(object, &record);
  if (open == nullptr || open->noBoxes == value) return;
  open->noBoxes = value;
  // Boxes that come or go displace the other parts: in a bar starting at 60, the update box shifts
  // from 74 to 60. So the whole set of frame parts is flagged, not one box.
  SetDirtyBits(record, kFramePartsMask);
}

void GetStandardRect(PixelRect* out) {
  const OpenWindowRecord* current = WindowRecordOf(CurrentWindowRecord());
  *out = current != nullptr ? current->standardRect : PixelRect{};
}

void SetStandardRect(const PixelRect& rect) {
  if (OpenWindowRecord* current = MutableWindowRecordOf(CurrentWindowRecord())) {
    current->standardRect = rect;
  }
}

// A current window without a record counts as obscured. So does one with any area missing from its
// visible region, whether covered or merely invalid.
bool IsCurrentWindowObscured() {
  const OpenWindowRecord* current = WindowRecordOf(CurrentWindowRecord());
  if (current == nullptr) return true;
  return !RegionEqualsRect(LocalRectOf(*current), current->visibleRegion);
}

// Area invalidated but not yet moved into the update region would make the window look
// obscured, and area in the update region would stay where the pixels left: the visible
// region is brought up to date first and the waiting area moves with the pixels.
bool ScrollContentBits(const PixelRect& localRect, int32_t dh, int32_t dv) {
  const WindowRecordId record = CurrentWindowRecord();
  OpenWindowRecord* current = MutableWindowRecordOf(record);
  if (current == nullptr) return false;
  if ((current->dirty & kDirtyVisible) != 0) RecomputeVisibleRegion(record);
  if (IsCurrentWindowObscured()) return false;
  // A shift as long as the rect leaves no pixels worth keeping: for a rect 100 wide, a dh of 100
  // or -100 returns false with nothing moved.
  if (std::abs(dh) >= int32_t{localRect.right} - localRect.left ||
      std::abs(dv) >= int32_t{localRect.bottom} - localRect.top) {
    return false;
  }
  // From here on the result is true, because the pixels have already moved.
  ScrollRectInPort(localRect, dh, dv);
  TemporaryRegion inside;
  TemporaryRegion rect;
  if (!inside.made() || !rect.made()) return true;
  SetRegionToRect(rect.get(), localRect);
  IntersectRegions(current->updateRegion, rect.get(), inside.get());
  if (RegionIsEmpty(inside.get())) return true;
  // Waiting area outside the rect keeps its place. Inside a rect from 0 to 100, area at 10 to 20
  // scrolled by -15 lands at -5 to 5 and is cut to 0 to 5, since pixels pushed out of the rect no
  // longer need an update.
  SubtractRegion(current->updateRegion, rect.get(), current->updateRegion);
  OffsetRegion(inside.get(), dh, dv);
  IntersectRegions(inside.get(), rect.get(), inside.get());
  UnionRegions(current->updateRegion, inside.get(), current->updateRegion);
  return true;
}

}  // namespace korvel
