/*
 * Keeps a layout window's scroll position, extent, scroll bars and redraw marks in step. The
 * operations copy the current window's state block into a local LayoutState, and a change to that
 * copy is lost unless WriteCurrentLayout stores it. Stepped scrolling runs through ScrollLayoutBy,
 * which limits the position, into ScrollLayoutTo, which stores it, shifts the pixels and marks
 * what the shift uncovered. The drawing state that is not kept per window sits in one
 * LayoutViewState.
 */
#include "desktop/layout_view.h"

#include <algorithm>
#include <cstdlib>

#include "desktop/layout_geometry.h"
#include "desktop/layout_text_items.h"
#include "desktop/layout_windows.h"
#include "platform/frame_buffer.h"
#include "platform/pixel_rects.h"
#include "platform/scroll_bars.h"
#include "platform/text_records.h"
#include "platform/window_invalidation.h"
#include "platform/window_port.h"

namespace korvel {

namespace {

constexpr int32_t kArrowStep = 12;

LayoutViewState view;

// The intersection of the two. Rectangles that do not meet come out inverted: rows 0 to 10 against
// 20 to 30 give top 20 and bottom 10, so test the result with Empty before using it.
PixelRect Clipped(const PixelRect& rect, const PixelRect& within) {
  return {std::max(rect.top, within.top), std::max(rect.left, within.left),
          std::min(rect.bottom, within.bottom), std::min(rect.right, within.right)};
}

bool Empty(const PixelRect& rect) { return rect.bottom <= rect.top || rect.right <= rect.left; }

void MarkWithin(const PixelRect& rect, const PixelRect& content) {
  const PixelRect clipped = Clipped(rect, content);
  if (!Empty(clipped)) MarkRectForRedraw(clipped);
}

PixelRect CurrentLocal() {
  PixelRect local;
  GetCurrentWindowLocalRect(&local);
  return local;
}

// The field's record shows its caret and selection only while its window is in front.
void SetFieldActive(bool active) {
  // Without a text record there is nothing to activate or redraw.
  if (!HasFrontTextRecord()) return;
  if (active) {
    ActivateFrontText();
  } else {
    DeactivateFrontText();
  }
  InvalidateFrontTextVisibleRect();
}

}  // namespace

const LayoutViewState& GetLayoutViewState() { return view; }
LayoutViewState& MutableLayoutViewState() { return view; }
// Assigning a fresh value brings back the member defaults: no popup item (-1) and drawAll on.
void ResetLayoutViewState() { view = LayoutViewState{}; }

PixelRect LayoutContentRect(const PixelRect& local) { return ScrollBarRectsOf(local).content; }

// Measures the current window and changes only the caller's copy, which the caller must write
// back.
void ComputeLayoutRects(LayoutState& state) { state.content = LayoutContentRect(CurrentLocal()); }

// The item's own area and its popup box are clipped and marked separately, so the space between
// them is not redrawn and an item scrolled out of the content marks nothing.
void InvalidateItem(const LayoutItem& item, const LayoutState& state) {
  if (!HasCurrentWindowRecord()) return;
  MarkWithin(ItemInvalidRect(item, state), state.content);
  MarkWithin(ItemPopupBox(item, state), state.content);
}

void InvalidateLayoutContent(const LayoutState& state) {
  if (HasCurrentWindowRecord()) MarkWithin(state.content, state.content);
}

// In the scroll bar calls true means the vertical bar. The ranges come from the state passed in,
// so recompute its extent before calling this.
void UpdateLayoutScrollBars(const LayoutState& state) {
  SetScrollBarRange(true, state.scrollV, LayoutScrollRangeV(state));
  SetScrollBarRange(false, state.scrollH, LayoutScrollRangeH(state));
}

void RecomputeCurrentLayoutExtent() {
  LayoutState state;
  if (!ReadCurrentLayout(&state)) return;
  RecomputeLayoutExtent(state, PageSize());
  WriteCurrentLayout(state);
  UpdateLayoutScrollBars(state);
}

// The flag says what the window is now: nonzero closes it, zero opens it. It becomes 1 only after
// both bars are attached, so a failed opening leaves it at 0.
void OpenCloseLayout(uint8_t* open) {
  LayoutState state;
  if (!ReadCurrentLayout(&state)) return;
  if (*open != 0) {
    *open = 0;
    // Must come before the text record is freed, since SetFieldActive does nothing once the record
    // is gone.
    DeactivateLayout();
    FreeFrontTextRecord();
    DetachScrollBar(true);
    DetachScrollBar(false);
    state.editedItem = -1;
    WriteCurrentLayout(state);
    return;
  }
  const PageExtent page = PageSize();
  // The bars are attached with ranges taken from the state, so a first extent, the clamped page,
  // goes in beforehand. RecomputeLayoutExtent then settles it and the bars are updated to match.
  state.extentWidth = ClampToCanvas(page.width);
  state.extentHeight = ClampToCanvas(page.height);
  const ScrollBarRects bars = ScrollBarRectsOf(CurrentLocal());
  state.content = bars.content;
  if (!AttachScrollBar(bars.vertical, true, state.scrollV, LayoutScrollRangeV(state))) return;
  if (!AttachScrollBar(bars.horizontal, false, state.scrollH, LayoutScrollRangeH(state))) {
    // The vertical bar is already attached here; taking it off keeps a failed opening from leaving
    // half a pair.
    DetachScrollBar(true);
    return;
  }
  state.editedItem = -1;
  RecomputeLayoutExtent(state, page);
  WriteCurrentLayout(state);
  UpdateLayoutScrollBars(state);
  ActivateLayout();
  *open = 1;
}

void ResizeLayout(const PixelRect& localRect) {
  LayoutState state;
  if (!ReadCurrentLayout(&state)) return;
  // Kept before it is overwritten, because the redraw at the end marks the difference between old
  // and new content.
  const PixelRect oldContent = state.content;
  state.head.rect = localRect;
  const ScrollBarRects bars = ScrollBarRectsOf(localRect);
  state.content = bars.content;
  RecomputeLayoutExtent(state, PageSize());
  WriteCurrentLayout(state);
  // The new geometry is stored even when there is no window record; only the bars and the redraw
  // are skipped.
  if (!HasCurrentWindowRecord()) return;
  SetScrollBarsGeometry(bars.horizontal, bars.vertical, state.scrollH, state.scrollV,
                        LayoutScrollRangeH(state), LayoutScrollRangeV(state));
  // Only what the old content did not show needs drawing; the rest keeps its pixels.
  MarkRectDifferenceForRedraw(state.content, Clipped(oldContent, state.content));
}

void RecomputeLayout() {
  LayoutState state;
  if (!ReadCurrentLayout(&state)) return;
  state.head.status = -1;
  state.head.status = 0;
  if (HasCurrentWindowRecord()) {
    ComputeLayoutRects(state);
    RecomputeLayoutExtent(state, PageSize());
    UpdateLayoutScrollBars(state);
    InvalidateLayoutContent(state);
  }
  WriteCurrentLayout(state);
}

// The text record's routine runs clipped to the content, so nothing it draws can spill over the
// scroll bars.
void LayoutIdleTick() {
  LayoutState state;
  if (!ReadCurrentLayout(&state)) return;
  DrawClippedToRect(state.content, FetchFrontTextRecord);
}

void ActivateLayout() {
  ActivateScrollBars(true);
  SetFieldActive(true);
}

void DeactivateLayout() {
  ActivateScrollBars(false);
  SetFieldActive(false);
}

// Moves the content to an absolute position but leaves the bars' values alone; callers that need
// the thumb moved do it themselves. A real move also ends text editing.
void ScrollLayoutTo(int32_t h, int32_t v) {
  LayoutState state;
  if (!ReadCurrentLayout(&state)) return;
  if (h == state.scrollH && v == state.scrollV) return;
  // Old minus new, so it must be taken before the position is replaced. Going from 100 to 112
  // gives -12: the pixels move left, and with a right edge of 400 the uncovered strip runs from
  // 388 to 400.
  const int32_t dh = std::clamp(state.scrollH - h, -kLayoutCanvasLimit, kLayoutCanvasLimit);
  const int32_t dv = std::clamp(state.scrollV - v, -kLayoutCanvasLimit, kLayoutCanvasLimit);
  state.scrollH = ClampToCanvas(h);
  state.scrollV = ClampToCanvas(v);
  WriteCurrentLayout(state);
  const PixelRect content = state.content;
  if (HasCurrentWindowRecord()) {
    if (ScrollContentBits(content, dh, dv)) {
      // The strips the shift uncovered: at the left or right, and at the top or bottom.
      const PixelRect& c = content;
      if (dh > 0) MarkWithin({c.top, c.left, c.bottom, ClampToWord(c.left + dh)}, c);
      if (dh < 0) MarkWithin({c.top, ClampToWord(c.right + dh), c.bottom, c.right}, c);
      if (dv > 0) MarkWithin({c.top, c.left, ClampToWord(c.top + dv), c.right}, c);
      if (dv < 0) MarkWithin({ClampToWord(c.bottom + dv), c.left, c.bottom, c.right}, c);
    } else {
      // The pixels could not be shifted, so all of the content is drawn again.
      MarkWithin(content, content);
    }
  }
  view.updateRect = content;
  EndLayoutTextEditing();
}

void ScrollLayoutBy(bool vertical, int32_t amount) {
  LayoutState state;
  if (!ReadCurrentLayout(&state)) return;
  const int32_t position = vertical ? state.scrollV : state.scrollH;
  const int32_t range = vertical ? LayoutScrollRangeV(state) : LayoutScrollRangeH(state);
  // The sum is made in 64 bits so that a large amount cannot overflow before it is limited.
  // Position 5 with amount -12 gives -7 and ends at 0. The clamp requires a range that is not
  // negative.
  const int32_t now =
      static_cast<int32_t>(std::clamp<int64_t>(int64_t{position} + amount, 0, range));
  if (vertical) {
    ScrollLayoutTo(state.scrollH, now);
  } else {
    ScrollLayoutTo(now, state.scrollV);
  }
  // Done even when the position did not change and ScrollLayoutTo returned early, so the thumb
  // matches the limited position.
  SetScrollBarValue(now, vertical);
}

// A page is the visible height or width: content from 0 to 300 steps by 300, or by -300 going
// back.
void StepLayoutScroll(bool vertical, bool forward, bool page) {
  LayoutState state;
  if (!ReadCurrentLayout(&state)) return;
  const int32_t pageStep = vertical ? state.content.bottom - state.content.top
                                    : state.content.right - state.content.left;
  const int32_t step = page ? pageStep : kArrowStep;
  ScrollLayoutBy(vertical, forward ? step : -step);
}

// The direction's axis is not passed in but asked of the bar being tracked.
void StepLayoutScrollRow(bool forward, bool page) {
  StepLayoutScroll(IsTrackingVerticalBar(), forward, page);
}

// The bar already holds the new value, so it is the source here and is not set again.
void ScrollLayoutToBarValue(bool vertical) {
  const ScrollBarRecord* bar = ScrollBarOf(vertical);
  LayoutState state;
  if (bar == nullptr || !ReadCurrentLayout(&state)) return;
  const int32_t value = bar->value;
  if (vertical) {
    ScrollLayoutTo(state.scrollH, value);
  } else {
    ScrollLayoutTo(value, state.scrollV);
  }
}

}  // namespace korvel
