#pragma once
// Links (window kind 16): small framed boxes standing for another object. A press released
// inside one queues an event record (kind 4) whose handler brings the target's window up and
// makes it blink. A link window has no state block and a thin frame.

#include <cstdint>

#include "store/cell_space.h"

namespace korvel {

inline constexpr uint16_t kLinkKind = 16;

// The kind's creator: a windowless window object with the thin frame (style 3).
bool CreateLinkWindow(CellId object, int32_t typeCode);
// The link's target (-35) when it is a live window object; false for none, or for an id that
// a damaged file or the target's discard left naming a freed or other cell.
bool LiveLinkTarget(CellId link, CellId* target);

// Queues the link to be followed on a later turn of the event queue.
bool PostFollowLink(CellId link);
// The handler of event records of kind 4: error 715 for a link without a target; the target
// queued for update until its window is the current one, then blinked and the record
// dropped. When the queued update ran without making the target's window current (a kind
// that refuses to open, no window), the record is dropped as well.
void FollowLink();

// Six inversions of the current window's content, 5 ticks apart, each shown before the wait.
void BlinkWindow();
void DrawLink();
// Focus on and off: a 2-pixel frame along the content inverted.
void InvertLinkFrame();
void ResetLinkState();

}  // namespace korvel
