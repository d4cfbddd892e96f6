#pragma once
// A layout's window: the program-wide drawing state of layouts, opening and closing with the
// two scroll bars, resizing, activation, recompute, idle and scrolling. Coordinates are the
// window's content coordinates unless said otherwise.

#include <cstdint>

#include "desktop/layout_records.h"
#include "foundation/pixel_geometry.h"

namespace korvel {

struct LayoutViewState {
  int32_t popupItem = -1;  // LayoutPopupItem: the item a popup command applies to
  bool drawAll = true;     // LayoutDrawAll: every item, or only the selected ones
  PixelRect updateRect;    // LayoutUpdateRect: the rectangle items are culled against
};

const LayoutViewState& GetLayoutViewState();
LayoutViewState& MutableLayoutViewState();
void ResetLayoutViewState();

// The local rectangle less the scroll bars.
PixelRect LayoutContentRect(const PixelRect& local);
// The current window's content rectangle and bars stored in its state block.
void ComputeLayoutRects(LayoutState& state);

// The item's area marked for redraw, within the content rectangle.
void InvalidateItem(const LayoutItem& item, const LayoutState& state);
void InvalidateLayoutContent(const LayoutState& state);

void UpdateLayoutScrollBars(const LayoutState& state);
// The extent over the page and the bars set to it, for the current window.
void RecomputeCurrentLayoutExtent();

void OpenCloseLayout(uint8_t* open);
void ResizeLayout(const PixelRect& localRect);
void RecomputeLayout();
void LayoutIdleTick();
void ActivateLayout();
void DeactivateLayout();

void ScrollLayoutTo(int32_t h, int32_t v);
void ScrollLayoutBy(bool vertical, int32_t amount);
void StepLayoutScroll(bool vertical, bool forward, bool page);
// The scroll routing's rows: one bar's step, and a bar whose value was set by its thumb.
void StepLayoutScrollRow(bool forward, bool page);
void ScrollLayoutToBarValue(bool vertical);

}  // namespace korvel
