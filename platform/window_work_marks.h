#pragma once
// What the walks over many records read of each, by pool index (record n at n - 1), kept
// in arrays of their own beside the records, so that a walk past the many records it has
// nothing to do with reads a few bytes of each rather than the record.

#include <cstdint>
#include <span>

#include "foundation/pixel_geometry.h"
#include "platform/window_records.h"

namespace korvel {

// Whether each record is counted for the content pass: its contentWorkCounted, which
// window_records.cpp writes with it. Valid until the next record is made.
std::span<const uint8_t> ContentWorkMarks();

// The same for the frame pass: its frameWorkCounted.
std::span<const uint8_t> FrameWorkMarks();

// Each record's frame rect while it is shown, else the empty rect {0, 0, 0, 0}, which
// meets nothing. Valid until the next record is made.
std::span<const PixelRect> ShownFrames();
// Called whenever a record's shown byte or frame rect changes.
void NoteShownFrame(WindowRecordId record);

}  // namespace korvel
