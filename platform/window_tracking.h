#pragma once
// Following the pointer while a button is held, to drag a window by its title, grow it from
// its grow box, zoom it and press its close and zoom boxes; the inverted outlines that icons,
// layouts and plots drag and stretch; and the zoom animation between an icon and its window.
// Each tracker waits for the next mouse event or tick, never spins, and ends at the release.
// Coordinates are the main window's unless said otherwise.

#include <cstdint>
#include <vector>

#include "foundation/hooks.h"
#include "foundation/pixel_geometry.h"
#include "platform/mouse_tracking.h"
#include "platform/screen_regions.h"
#include "store/cell_space.h"

namespace korvel {

// Pressing the hit record's close or zoom box (main-window rect): the box shows pressed while
// the pointer is inside it. False when the pointer was outside at the release; otherwise the
// box is shown released by the frame pass and the answer is true.
bool TrackCloseBox(const PixelRect& box);
bool TrackZoomBox(const PixelRect& box);

// A press on a rect of the port (a palette cell, a button): the rect is shown pressed by the
// routine, which inverts it, each time the pointer enters it and shown released each time it
// leaves, and released at the end. Whether the button came up inside it.
using InvertRectRoutine = void (*)(const PixelRect& rect);
bool TrackRectPress(const PixelRect& rect, InvertRectRoutine invert);
// Polls until the pointer lies more than 4 pixels from the press point in either direction
// (true; released tells whether the button came up on that poll) or the button is released
// first (false). The point is where the pointer was then.
bool WaitForDragStart(bool* released, PixelPoint* point);

// Called while an outline is dragged, with the caller's port and the pointer in its local
// coordinates (drop highlighting).
using DragFeedbackRoutine = void (*)(PixelPoint local);
// Drags the region's inverted outline with the pointer: the offset of the release from the
// press. False when the pointer never passed the drag slop, or an offset is -32768 (cancelled).
bool DragRegionOutline(ScreenRegion region, int32_t* dh, int32_t* dv,
                       DragFeedbackRoutine routine);

// A rubber band from the local mouse point to the pointer, in port coordinates within the
// clip rect, redrawn at most once a tick. With constrain, Shift keeps the motion on the axis
// of the first move and the Y modifier keeps the starting rect's aspect ratio; an empty
// starting rect has none, and the Y modifier then constrains nothing. The rect is left at the
// band's last value.
void TrackRectResize(const PixelRect& clip, PixelRect* rect, bool constrain);

// The press on the hit record's title: an inactive window selected first (not for the right
// button), then its frame's outline dragged within the main window (inside a corkboard, kept
// in the corkboard and pinned up to 64 pixels beyond it); released where the outline shows,
// the window moves by the offset.
void DragWindowByTitle();
// The current window's frame outline stretched from the press within its kind's limits; the
// window takes the size, posts the content pass and is marked sized by the user. A member of
// a locked corkboard is refused with the locked-corkboard message.
void GrowCurrentWindow();
// Click phase 0 grows the current window; phase 1 chooses the arrow cursor.
void HandleGrowBoxPress();
// A palette grown from 80 x 80 up to the client size at start-up; phase 1 chooses the arrow.
void GrowPalette(int32_t palette);
// Tracks the zoom box, then toggles the current window between its standard rect and the
// kind's zoom rect.
void Zoom(const PixelRect& zoomBox);
// Set while a zoom changes the window's rect.
bool IsZooming();

// The zoom animation's length in ticks for word preference 4: 5, 10 or 20.
int32_t ZoomAnimationTicks(uint16_t preference);
// The outline at e of d ticks between the icon rect and the frame rect, opening from the icon
// or closing towards it; each coordinate truncated toward zero.
PixelRect ZoomOutlineAt(const PixelRect& iconRect, const PixelRect& frameRect, bool opening,
                        int32_t elapsed, int32_t ticks);
// The animation drawn in the root port over the whole main window: the start outline, then
// one outline each new tick with the outline three steps back taken away, and at the end the
// rest taken away. The outlines drawn, in order.
std::vector<PixelRect> AnimateZoomBetween(const PixelRect& iconRect, const PixelRect& frameRect,
                                          bool opening, uint16_t preference);
// Where the object's icon (or its nearest holder's) is shown in an open icon window, in
// main-window coordinates; false when none is. The icon windows answer it.
Upcall<bool(CellId object, PixelRect* out)>& ShownIconRectUpcall();
// Nothing while word preference 4 is 0 or no icon of the object is shown in an open icon
// window; otherwise the animation between that icon and the object's window frame.
void AnimateZoomForObject(CellId object, bool opening);

}  // namespace korvel
