#pragma once
// The three cooperative passes that bring the screen up to date: frames (task level 14),
// contents (level 13), both front to back, and placement checks (level 5), back to front.
// Each stops as soon as a higher level is pending and keeps its level then; resumed, it
// starts again at the front and skips the records whose flags it has cleared. Outside the
// passes nothing is drawn but the erase of a newly uncovered area and UpdateCurrentWindowNow.

#include "foundation/hooks.h"
#include "platform/window_records.h"

namespace korvel {

// Dirty bit 5: the record's uncovered region recomputed from the list; what it newly
// uncovers gets its frame drawn and its content erased at once (the desktop's with its
// pattern, a dark window's black with a white border, any other white), then bit 11.
void RecomputeUncoveredRegion(WindowRecordId record);
// Dirty bit 11: the visible region recomputed; what became visible joins the update region.
void RecomputeVisibleRegion(WindowRecordId record);
// The client area no frame covers recomputed; what it newly holds is filled grey.
void RecomputeGreyRegion();

// The frame regions of the shown records in front of the record leave the region; those
// that miss its bounding box are passed over.
void TakeFramesInFront(WindowRecordId record, ScreenRegion region);
// The frame parts the record's dirty word names, drawn at once by its style in the port and
// clip as they stand.
void DrawFrameParts(WindowRecordId record);

// The task routines of levels 14, 13 and 5.
void RedrawFramePass();
void UpdateWindowsFrontToBack();
void UpdatePassBackToFront();

// One record's content work (relayout, visible region, drawing through its update region);
// false when it stopped because a higher level is pending.
bool UpdateWindowRecord(WindowRecordId record);
// The icon windows' pass over the current window's icons when its relayout flag is set (dirty
// bit 2): false when a higher level cut it short, the flag then kept.
Upcall<bool()>& IconUpdatePassUpcall();
// The current record's content work at once; the previous window comes back.
void UpdateCurrentWindowNow();

}  // namespace korvel
