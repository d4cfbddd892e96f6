#pragma once
// Following the mouse while a button is held (drags, grows, selections), and the rules of the
// double click and the drag slop.

#include "foundation/pixel_geometry.h"

namespace korvel {

// Takes a waiting release of the held button, else a waiting move, and applies it; answers
// whether a button is still held, and the pointer.
bool MouseStillDown(PixelPoint* point);
bool IsButtonStillDown();
// Between a tracker's polls: until the pointer moves or is released, or a tick passes.
void WaitForPointer();
// While tracking, follows the button and, once it is up, reports the release and ends the
// tracking. Otherwise reports whether an event waits: the one in the slot after a pump once per
// tick, else whether a higher level was posted. Always answers the pointer and Shift.
void PollMouse(bool* eventWaiting, bool* released, bool* shift, bool* tracking,
               PixelPoint* point);
// Whether the press being delivered completes a double click; every press becomes the last
// click either way.
bool IsDoubleClick();
// Whether the points lie more than 4 pixels apart in either direction.
bool MovedPastDragSlop(PixelPoint a, PixelPoint b);

}  // namespace korvel
