#pragma once
// Scrolling the front text: positions are pixels in 32 bits, 0 with the first line at the
// top, growing as the layout top moves up above the visible rect.

#include <cstdint>

namespace korvel {

// Visible top - layout top + 4.
int32_t FrontTextScrollPosition();
// The largest position: max(0, line count x line height + 8 - visible height).
int32_t FrontTextScrollRange();
// One line, or a page (the visible height less a line and 8), forward or back, within
// 0 ... the range.
void ComputeFrontTextScroll(bool forward, bool byPage, int32_t* position);
// Moves the layout rect and marks the visible rect for redraw, when the position is new.
void ScrollFrontTextTo(int32_t position);
void ScrollFrontTextToIf(int32_t position, bool flag);
// When the line of the selection start is not wholly inside the visible height less 8, its
// middle comes to the middle of that height (at position 0 or more, not held to the range).
void ScrollFrontTextToCaret(bool* scrolled);

}  // namespace korvel
