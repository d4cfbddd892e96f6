/*
 * Turns items stored in canvas coordinates into rectangles of the window's content by taking the
 * scroll off, and works from the items back to the size of the canvas. The view rectangle is the
 * base: frame, popup box, handles and invalid area all derive from it, so a change there moves
 * them together. The extent and scroll positions live in LayoutState, while the items are read
 * from and written to their block by index. Moving items leaves the extent as it was;
 * RecomputeLayoutExtent brings extent and scroll back in line with them.
 */
#include "desktop/layout_geometry.h"

#include <algorithm>
#include <vector>

#include "platform/print_setup.h"

namespace korvel {

namespace {

constexpr int32_t kFallbackPageSide = 200;

// Takes the sides in the field order top, left, bottom, right. Sums arrive in 32 bits and are
// held, not wrapped: left 32700 with width 500 gives a right edge of 32767 instead of a negative
// one.
PixelRect Rect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return {ClampToWord(top), ClampToWord(left), ClampToWord(bottom), ClampToWord(right)};
}

bool IsEmptyRect(const PixelRect& r) { return r.bottom <= r.top || r.right <= r.left; }

PixelRect UnionOf(const PixelRect& a, const PixelRect& b) {
  // An empty rectangle must not enter the min and max: {0, 0, 0, 0} would pull the union to the
  // origin.
  if (IsEmptyRect(a)) return b;
  if (IsEmptyRect(b)) return a;
  return {std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
          std::max(a.right, b.right)};
}

}  // namespace

int16_t ClampToCanvas(int32_t value) {
  return static_cast<int16_t>(std::clamp<int32_t>(value, 0, kLayoutCanvasLimit));
}

PixelRect ItemViewRect(const LayoutItem& item, const LayoutState& state) {
  const int32_t top = item.top - state.scrollV;
  const int32_t left = item.left - state.scrollH;
  return Rect(top, left, top + item.height, left + item.width);
}

PixelRect ItemFrameRect(const LayoutItem& item, const LayoutState& state) {
  PixelRect rect = ItemViewRect(item, state);
  if (item.kind == kWindowPictureItem) rect.top = ClampToWord(rect.top - kCaptionBandHeight);
  return rect;
}

PixelRect ItemPopupBox(const LayoutItem& item, const LayoutState& state) {
  if (item.kind != kTextItem && item.kind != kWindowPictureItem) return {};
  const PixelRect view = ItemViewRect(item, state);
  // Measured from the view, not the frame, so a window picture's box overlaps its caption band:
  // with the view's top at 40 the box spans 22 to 34 and the band 24 to 40.
  return Rect(view.top - 18, view.left - 4, view.top - 6, view.left + 8);
}

// Each square is 5 pixels wide, 2 outside the view rectangle's edge and 3 inside it, at whichever
// corner it sits.
PixelRect ItemHandleRect(const PixelRect& view, int32_t handle, bool enlarged) {
  const int32_t t = view.top, l = view.left, b = view.bottom, r = view.right;
  PixelRect rect;
  switch (handle) {
    case 1: rect = Rect(t - 2, l - 2, t + 3, l + 3); break;
    case 2: rect = Rect(b - 3, l - 2, b + 2, l + 3); break;
    case 3: rect = Rect(t - 2, r - 3, t + 3, r + 2); break;
    case 4: rect = Rect(b - 3, r - 3, b + 2, r + 2); break;
    default: return {};
  }
  if (enlarged) rect = Rect(rect.top, rect.left, rect.bottom + 1, rect.right + 1);
  return rect;
}

PixelRect ItemInvalidRect(const LayoutItem& item, const LayoutState& state) {
  const PixelRect frame = ItemFrameRect(item, state);
  return Rect(frame.top - 18, frame.left - 18, frame.bottom + 6, frame.right + 6);
}

// Bottom and right edges are exclusive, so rectangles that only touch do not meet, and an empty
// one meets nothing.
bool RectsMeet(const PixelRect& a, const PixelRect& b) {
  return !IsEmptyRect(a) && !IsEmptyRect(b) && a.left < b.right && b.left < a.right &&
         a.top < b.bottom && b.top < a.bottom;
}

bool FindItemHandle(const LayoutItem& item, const LayoutState& state, const PixelRect& update,
                    int32_t h, int32_t v, int32_t* handle, int32_t* anchorH, int32_t* anchorV) {
  const PixelRect view = ItemViewRect(item, state);
  const PixelRect room = Rect(view.top - 18, view.left - 18, view.bottom + 6, view.right + 6);
  if (!RectsMeet(room, update)) return false;
  // On an item so small that its squares overlap, the lowest handle number wins.
  for (int32_t n = 1; n <= 4; ++n) {
    const PixelRect square = ItemHandleRect(view, n, true);
    if (h < square.left || h >= square.right || v < square.top || v >= square.bottom) continue;
    *handle = n;
    *anchorH = n <= 2 ? view.right : view.left;             // 1, 2 on the left side
    *anchorV = (n == 1 || n == 3) ? view.bottom : view.top;  // 1, 3 on the top
    return true;
  }
  return false;
}

std::vector<int32_t> PageBreakPositions(int32_t scroll, int32_t page, int32_t size) {
  std::vector<int32_t> positions;
  if (page <= 0) return positions;
  // The remainder of a negative number is negative in C++, hence the added page: with page 200 and
  // scroll 450, -250 % 200 is -50, plus 200 is 150, the boundary at 600. The outer remainder turns
  // a full page back into 0 when the scroll lies on a boundary.
  for (int32_t x = ((page - scroll) % page + page) % page; x < size; x += page) {
    positions.push_back(x);
  }
  return positions;
}

// The results are changes to the present scroll, not positions, and are not held to the scroll
// ranges: an item at the canvas's top with nothing scrolled gives a negative dv.
void ScrollOffsetsToItem(const LayoutItem& item, const LayoutState& state, int32_t pageWidth,
                         int32_t* dh, int32_t* dv) {
  *dh = pageWidth > 0 ? (item.left / pageWidth) * pageWidth - state.scrollH
                      : item.left - state.scrollH;
  *dv = item.top - state.scrollV - (item.kind == kWindowPictureItem ? kCaptionBandHeight : 0) +
        (state.content.bottom - state.content.top) / -3;
}

PageExtent PageSize() {
  if (EnsurePrintSetup()) {
    const PixelRect page = PrintablePage();
    const int32_t width = page.right - page.left;
    const int32_t height = page.bottom - page.top;
    // A page without width or height counts as no page, since its sides serve as divisors.
    if (width > 0 && height > 0) return {width, height};
  }
  return {kFallbackPageSide, kFallbackPageSide};
}

PageExtent LayoutExtentOf(std::span<const LayoutItem> items, PageExtent page) {
  if (page.width <= 0 || page.height <= 0) page = {kFallbackPageSide, kFallbackPageSide};
  int32_t right = 0;
  int32_t bottom = 0;
  for (const LayoutItem& item : items) {
    if (!IsLiveItem(item)) continue;
    right = std::max(right, item.left + std::max<int32_t>(item.width, 0));
    bottom = std::max(bottom, item.top + std::max<int32_t>(item.height, 0));
  }
  const auto roundUp = [](int32_t edge, int32_t side) {
    // The added page also gives an empty layout one page. The product can exceed the edge by a
    // whole side, so it is made in 64 bits before being held to the limit.
    const int64_t pages = static_cast<int64_t>(std::max(edge, 0)) / side + 1;
    return static_cast<int32_t>(std::min<int64_t>(pages * side, kLayoutCanvasLimit));
  };
  return {roundUp(right, page.width), roundUp(bottom, page.height)};
}

void RecomputeLayoutExtent(LayoutState& state, PageExtent page) {
  std::vector<LayoutItem> items;
  ReadLayoutItems(state, &items);
  const PageExtent extent = LayoutExtentOf(items, page);
  state.extentWidth = ClampToCanvas(extent.width);
  state.extentHeight = ClampToCanvas(extent.height);
  // The ranges are computed from the extent, so both extents must be set before this. The scroll
  // is only ever lowered here.
  state.scrollH = static_cast<int16_t>(std::min<int32_t>(state.scrollH, LayoutScrollRangeH(state)));
  state.scrollV = static_cast<int16_t>(std::min<int32_t>(state.scrollV, LayoutScrollRangeV(state)));
}

int32_t LayoutScrollRangeH(const LayoutState& state) {
  return std::max<int32_t>(0, state.extentWidth - (state.content.right - state.content.left));
}

int32_t LayoutScrollRangeV(const LayoutState& state) {
  return std::max<int32_t>(0, state.extentHeight - (state.content.bottom - state.content.top));
}

void MoveSelectedItems(const LayoutState& state, int32_t dh, int32_t dv) {
  for (int32_t i = 0; i < state.itemCount; ++i) {
    LayoutItem item;
    if (!ReadLayoutItem(state, i, &item) || !IsLiveItem(item) || item.selected == 0) continue;
    // Each item is held on its own, so a group pushed against an edge closes up: lefts 10 and 50
    // moved by -30 become 0 and 20.
    item.left = ClampToCanvas(item.left + dh);
    item.top = ClampToCanvas(item.top + dv);
    WriteLayoutItem(state, i, item);
  }
}

void GrowExtentForAutoScroll(LayoutState& state, bool vertical) {
  constexpr int32_t kAutoScrollStep = 12;
  int16_t& extent = vertical ? state.extentHeight : state.extentWidth;
  // The extent is no longer a whole number of pages after this, until RecomputeLayoutExtent rounds
  // it again.
  extent = ClampToCanvas(extent + kAutoScrollStep);
}

PixelRect SelectionBounds(const LayoutState& state) {
  std::vector<LayoutItem> items;
  ReadLayoutItems(state, &items);
  PixelRect bounds;
  bool any = false;
  for (const LayoutItem& item : items) {
    if (!IsLiveItem(item) || item.selected == 0) continue;
    // The flag, not an empty rectangle, tells that nothing was selected yet: a selected item may
    // itself have an empty frame.
    bounds = any ? UnionOf(bounds, ItemFrameRect(item, state)) : ItemFrameRect(item, state);
    any = true;
  }
  if (!any) return Rect(0, 0, state.extentHeight, state.extentWidth);
  return bounds;
}

}  // namespace korvel
