#pragma once
// The scroll bars that scrolling windows draw and track themselves: at most one horizontal
// bar along the bottom and one vertical bar along the right, 13 pixels thick, with a size box
// in the corner. A bar's record lives in a handle kept as the window object's runtime
// attribute (1 horizontal, 2 vertical), in memory only. Every routine acts on the current
// window. A bar moves its window's content through the kind's rows of ScrollRouting().

#include <cstddef>
#include <cstdint>

#include "foundation/handles.h"
#include "foundation/hooks.h"
#include "foundation/pixel_geometry.h"
#include "platform/window_operations.h"

namespace korvel {

inline constexpr int32_t kScrollBarThickness = 13;

// The pressed part: 2 the first arrow, 3 the second (drawn pressed while held), 4 and 5 the
// page areas before and after the thumb during their auto-repeat.
enum ScrollBarPart : uint8_t {
  kNoScrollBarPart = 0,
  kFirstArrowPart = 2,
  kSecondArrowPart = 3,
  kPageBeforePart = 4,
  kPageAfterPart = 5,
};

struct ScrollBarRecord {
  PixelRect rect;       // window-local
  int32_t value = 0;    // drawn and tracked clamped to 0 and the maximum
  int32_t maximum = 0;  // 0: nothing to scroll, no thumb
  uint8_t active = 0;   // 0: the bar's area is blank
  uint8_t shown = 0;    // cleared while several fields change
  uint8_t pressedPart = kNoScrollBarPart;
  uint8_t padding = 0;
};
static_assert(sizeof(ScrollBarRecord) == 20);
static_assert(offsetof(ScrollBarRecord, value) == 8);
static_assert(offsetof(ScrollBarRecord, maximum) == 12);
static_assert(offsetof(ScrollBarRecord, active) == 16);
static_assert(offsetof(ScrollBarRecord, shown) == 17);
static_assert(offsetof(ScrollBarRecord, pressedPart) == 18);

// What a kind answers for its bars; the orientation of the bar at work is
// IsTrackingVerticalBar().
using StepScrollRoutine = void (*)(bool forward, bool page);
using ScrollToValueRoutine = void (*)(bool vertical);

void IgnoreStepScroll(bool forward, bool page);

struct ScrollRoutingTables {
  WindowKindTable<StepScrollRoutine> stepScroll{IgnoreStepScroll};
  WindowKindTable<ScrollToValueRoutine> scrollToValue{DoNothing<bool>};
  WindowKindTable<WindowRoutine> contentClick{DoNothing};
  // The click in the strip above a lowered vertical bar (the variable window's number box).
  WindowKindTable<WindowRoutine> numberBoxClick{DoNothing};
};

ScrollRoutingTables& ScrollRouting();
void ResetScrollRouting();

// The geometry of a window's local rect.
struct ScrollBarRects {
  PixelRect vertical;
  PixelRect horizontal;
  PixelRect content;
  PixelRect sizeBox;
};
void SplitScrollBarRects(const PixelRect& window, PixelRect* vertical, PixelRect* horizontal,
                         PixelRect* content);
ScrollBarRects ScrollBarRectsOf(const PixelRect& window);

// A bar's parts along its length, from the clamped value. A bar shorter than its arrows keeps
// this layout clipped to the bar, the first arrow over the rest.
struct ScrollBarParts {
  PixelRect firstArrow;
  PixelRect firstLine;
  PixelRect track;
  PixelRect pageBefore;
  PixelRect thumbLineBefore;
  PixelRect thumb;
  PixelRect thumbLineAfter;
  PixelRect pageAfter;
  PixelRect secondLine;
  PixelRect secondArrow;
  int32_t travel = 0;  // the track's length less the thumb and its lines, at least 0
  int32_t offset = 0;  // the thumb's distance from the track's start
};
ScrollBarParts SplitScrollBarParts(const ScrollBarRecord& bar, bool vertical);
int32_t ClampedScrollBarValue(const ScrollBarRecord& bar);
// trunc(travel * value / maximum + 0.5) in doubles; 0 for a maximum of 0 or less.
int32_t ThumbOffset(int32_t travel, int32_t value, int32_t maximum);
// trunc(offset * maximum / travel + 0.5) in doubles; 0 when the travel is 0.
int32_t ThumbValue(int32_t offset, int32_t travel, int32_t maximum);

// The current window's bar record, or none.
MemHandle ScrollBarHandle(bool vertical);
ScrollBarRecord* ScrollBarOf(bool vertical);

bool AttachScrollBar(const PixelRect& rect, bool vertical, int32_t value, int32_t maximum);
void DetachScrollBar(bool vertical);
void DrawScrollBar(MemHandle bar, bool vertical);
void SetScrollBarActive(MemHandle bar, bool vertical, bool active);
void ActivateScrollBars(bool active);
void RedrawScrollBars();
void SetScrollBarsGeometry(const PixelRect& horizontalRect, const PixelRect& verticalRect,
                           int32_t horizontalValue, int32_t verticalValue,
                           int32_t horizontalMaximum, int32_t verticalMaximum);
void SetVerticalScrollBar(const PixelRect& rect, int32_t value, int32_t maximum);
void SetHorizontalScrollBar(const PixelRect& rect, int32_t value, int32_t maximum);
void SetScrollBarRange(bool vertical, int32_t value, int32_t maximum);
void SetScrollBarValue(int32_t value, bool vertical);

// The window kinds' rows: the content click of scrolling windows, and their bars drawn
// active and inactive with the window.
void ClickScrollingWindow();
void ActivateWindowScrollBars();
void DeactivateWindowScrollBars();

void TrackScrollBar(MemHandle bar, bool vertical);
bool IsTrackingVerticalBar();

// The wheel at a main-window point: each notch three arrow steps of the vertical bar (with
// Shift the horizontal) of the front-most window under the point, which is not activated;
// then that window is redrawn. Nothing when it has no such bar.
void ScrollWheelAt(PixelPoint point, int32_t notches, bool shift);

}  // namespace korvel
