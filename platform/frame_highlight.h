#pragma once
// The active look of a window's frame, given to a record and the corkboards it lies in.

#include <cstdint>

#include "platform/window_records.h"

namespace korvel {

// The dirty bits of the parts that show the active look: update box, selection box, title
// area, close and zoom boxes.
inline constexpr uint16_t kHighlightedPartsMask = 0x343;

// For the record and up its enclosing records, while a record's highlighted byte differs
// from the value: the byte is set, and a document window with a titled frame gets its
// highlighted parts flagged (task level 14). The desktop takes the byte without a redraw.
void SetHighlightChain(WindowRecordId record, uint8_t value);

}  // namespace korvel
