#pragma once
// The geometry every layout routine shares: an item's rectangles in the window's content
// coordinates (its view, its frame with the caption band, the popup box, the handles), the
// page, the canvas extent and the scroll ranges. Canvas sums are made in 32 bits: items and
// the extent are 16-bit fields, and right edges and page rounding pass 32767.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "desktop/layout_records.h"
#include "foundation/pixel_geometry.h"

namespace korvel {

inline constexpr int32_t kLayoutCanvasLimit = 32767;
inline constexpr int32_t kCaptionBandHeight = 16;

// A 32-bit coordinate held within 0 to 32767, as every item position and the extent are.
int16_t ClampToCanvas(int32_t value);
// A 32-bit coordinate held to the 16 bits of a rect's fields; a rect grown by that many pixels
// on every side, so held.
inline int16_t ClampToWord(int32_t value) {
  return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}
inline PixelRect GrownRect(const PixelRect& rect, int32_t by) {
  return {ClampToWord(rect.top - by), ClampToWord(rect.left - by), ClampToWord(rect.bottom + by),
          ClampToWord(rect.right + by)};
}

PixelRect ItemViewRect(const LayoutItem& item, const LayoutState& state);
// The view rectangle with the caption band of a window picture above it.
PixelRect ItemFrameRect(const LayoutItem& item, const LayoutState& state);
// 12 x 12 above the top-left corner of a text item or window picture; empty for others.
PixelRect ItemPopupBox(const LayoutItem& item, const LayoutState& state);
// Handle 1 top-left, 2 bottom-left, 3 top-right, 4 bottom-right of the view rectangle;
// enlarged (for hit tests) one pixel more at the right and bottom.
PixelRect ItemHandleRect(const PixelRect& view, int32_t handle, bool enlarged);
// The area InvalidateItem marks: the frame grown by 18 at the left and top, 6 at the right
// and bottom, for the handles, the popup box and the caption.
PixelRect ItemInvalidRect(const LayoutItem& item, const LayoutState& state);

// Whether two rectangles share a pixel.
bool RectsMeet(const PixelRect& a, const PixelRect& b);

// The handle (1 to 4) whose enlarged square holds the point, and the anchor, the corner
// opposite it; false when none does or the item lies outside the update rectangle.
bool FindItemHandle(const LayoutItem& item, const LayoutState& state, const PixelRect& update,
                    int32_t h, int32_t v, int32_t* handle, int32_t* anchorH, int32_t* anchorV);

struct PageExtent {
  int32_t width = 0;
  int32_t height = 0;
};
// The page of the print set-up; 200 x 200 when there is none.
PageExtent PageSize();
// The canvas over the live items, each edge rounded up to the next whole page (an item ending
// on a boundary adds a page), saturated at 32767.
PageExtent LayoutExtentOf(std::span<const LayoutItem> items, PageExtent page);
// Sets the extent from the items and lowers the scroll positions into it.
void RecomputeLayoutExtent(LayoutState& state, PageExtent page);
int32_t LayoutScrollRangeH(const LayoutState& state);
int32_t LayoutScrollRangeV(const LayoutState& state);
// Where page boundaries fall in the content, from the first at or after its start, every page
// further while within the size: (page - scroll) mod page, then every page.
std::vector<int32_t> PageBreakPositions(int32_t scroll, int32_t page, int32_t size);
// The scroll offsets that bring the item to the start of its page column and a third of the
// view below the view's top (window pictures with their caption band).
void ScrollOffsetsToItem(const LayoutItem& item, const LayoutState& state, int32_t pageWidth,
                         int32_t* dh, int32_t* dv);

// Moves every selected live item by the offsets, each edge held within the canvas (a drag
// above or left of it stops at 0).
void MoveSelectedItems(const LayoutState& state, int32_t dh, int32_t dv);
// One auto-scroll step past the canvas's bottom or right edge grows the extent by 12, up to
// 32767.
void GrowExtentForAutoScroll(LayoutState& state, bool vertical);

// The union of the selected items' frames; with none selected, {0, 0, extent}.
PixelRect SelectionBounds(const LayoutState& state);

}  // namespace korvel
