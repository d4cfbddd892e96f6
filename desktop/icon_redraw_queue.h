#pragma once
// Icons waiting to have their pictures redrawn (task level 18): each queued object carries
// property -73, so it is queued once; the level marks each picture for redraw in the window
// that shows it.

#include <vector>

#include "store/cell_space.h"

namespace korvel {

struct IconRedrawQueueState {
  std::vector<CellId> queue;
};

const IconRedrawQueueState& GetIconRedrawQueueState();
void ResetIconRedrawQueueState();

// Unless the object carries -73: appends it, marks it and posts level 18.
void QueueIconRedraw(CellId object);
// Takes the object off the queue and removes its mark.
void RemoveFromIconRedrawQueue(CellId object);
// Task level 18: from the end of the queue, each picture marked for redraw where it is shown;
// returns early, the level left set, when a higher level is pending.
void RunIconRedrawQueue();
// After the cells were compacted: every queued id under its new id (one whose cell went
// leaves the queue), so that no mark is stranded on an object the queue no longer names.
void RenumberIconRedrawQueue();
// The queue forgets every object, when the document they belong to is gone.
void ClearIconRedrawQueue();

}  // namespace korvel
