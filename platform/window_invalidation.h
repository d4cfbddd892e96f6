#pragma once
// Asking the passes to redraw: invalidating takes an area out of a record's visible region
// and marks the record (dirty bit 11, task level 13), so that recomputing the visible region
// finds exactly that area newly visible and adds it to the update region. The frame's parts
// are asked for by their dirty bits (task level 14). Nothing here draws, but for the pixels
// a scroll moves.

#include <cstdint>

#include "foundation/counted_strings.h"
#include "foundation/pixel_geometry.h"
#include "platform/screen_regions.h"
#include "platform/window_records.h"
#include "store/cell_space.h"

namespace korvel {

// The local region leaves the record's visible region (the clip follows when the record is
// the port); dirty bit 11.
void InvalidateRegionOfRecord(WindowRecordId record, ScreenRegion localRegion);
// In the port record, local coordinates.
void MarkRectForRedraw(const PixelRect& localRect);
void MarkRegionForRedraw(ScreenRegion localRegion);
// The parts of the two rects that are not common to both.
void MarkRectDifferenceForRedraw(const PixelRect& a, const PixelRect& b);
// In the object's open window, with that record as the port for the call.
void MarkObjectRectForRedraw(CellId object, const PixelRect& localRect);
void MarkObjectWindowForRedraw(CellId object);
// The current record's whole content, when a record is current.
void InvalidateCurrentWindowContent();
// A palette's whole content.
void RedrawPaletteContent(int32_t palette);

// Dirty bit 2 of the object's open window (task level 13), and its clearing in the current
// record.
void MarkWindowForRelayout(CellId object);
void ClearRelayoutFlag();

// The open window's title replaced (dirty bit 6); its update box, selection mark and
// no-boxes byte stored when they differ (bit 0, bit 1, the frame mask).
void SetWindowTitle(CellId object, const CountedString& title);
void SetWindowUpdateBox(CellId object, int16_t value);
void SetWindowSelectionMark(CellId object, uint16_t value);
void SetWindowNoBoxes(CellId object, uint8_t value);

// The current record's standard rect; without a record empty, and setting does nothing.
void GetStandardRect(PixelRect* out);
void SetStandardRect(const PixelRect& rect);

// Whether the current record's visible region is anything but its whole content.
bool IsCurrentWindowObscured();
// Shifts the pixels of the local rect by (dh, dv) in place, for a caller that then
// invalidates only the strip the shift exposed; false when the window is obscured or the
// shift is as large as the rect. Area still waiting to be drawn inside the rect moves with
// the pixels, so that it is drawn where they now are.
bool ScrollContentBits(const PixelRect& localRect, int32_t dh, int32_t dv);

}  // namespace korvel
