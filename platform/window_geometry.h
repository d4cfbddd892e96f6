#pragma once
// Moving and sizing windows, open or closed: a closed object keeps its rect (relative to
// the desktop's top left) in its name record for the next opening, and a corkboard's members
// move with it. Coordinates are main-window coordinates.

#include <cstdint>

#include "foundation/pixel_geometry.h"
#include "platform/window_records.h"
#include "store/cell_space.h"

namespace korvel {

// Nothing when both are 0. Under a fresh move delta: a document window moves with its
// object (MoveObjectWindowBy), a palette record is hidden, moved and shown again.
void MoveWindowRecordBy(WindowRecordId record, int32_t dh, int32_t dv);
// By the move delta in progress: the open window (hidden, moved, shown) or the saved rect,
// then every member of the object's corkboard the same way.
void MoveObjectWindowBy(CellId object);
void MoveObjectBy(CellId object, int32_t dh, int32_t dv);
void MoveRecordTo(WindowRecordId record, int32_t h, int32_t v);
void MoveObjectWindowTo(CellId object, PixelPoint point);
// Every member's window or saved rect by the object's top left minus the desktop offset
// (members stored relative to their corkboard).
void OffsetMembersByContainer(CellId object);
// The object's frame moved the least that brings it inside the limit; a frame wider (or
// taller) than the limit is put at its left (top).
void KeepInsideRect(const PixelRect& limit, CellId object);
void KeepInsideCorkboard(CellId object, CellId corkboard);
// The title bar over the content rect, less its first 31 pixels, meets the client area.
bool IsTitleReachable(const PixelRect& contentRect);
// A window whose title bar (less its first 31 pixels) left the client area is brought back
// inside the desktop's icon area.
void KeepTitleReachable(WindowRecordId record);
// Width and height pinned into the current kind's limits, and the content rect made of that
// size and kept inside the desktop's icon area.
void LimitRectToWindowSize(int32_t width, int32_t height, PixelRect* rect);

// Width and height pinned into the current kind's limits, then ApplyCurrentWindowSize.
void ResizeCurrentWindow(int32_t width, int32_t height);
// An open current window is moved to the rect's top left and sized; a closed one keeps the
// rect as its saved rect (a closed corkboard's members move with it) and its kind is told of
// a new size.
void MoveAndSizeCurrentWindow(const PixelRect& contentRect);
void SetObjectWindowContentRect(CellId object, const PixelRect& contentRect);
// The frame rect shrunk by the object's frame style first.
void SetObjectWindowFrame(CellId object, const PixelRect& frameRect);

// The main window changed from the old client rect to the new one: every document window
// outside a corkboard (the desktop not) follows the edge it lies near (within 125 pixels of
// the old right or bottom edge: that edge; otherwise the left or top); every record without
// an enclosing record is flagged for a placement check.
void FollowMainWindowEdges(const PixelRect& oldRect, const PixelRect& newRect);
void FollowMainWindowEdgesPalettes(const PixelRect& oldRect, const PixelRect& newRect);

}  // namespace korvel
