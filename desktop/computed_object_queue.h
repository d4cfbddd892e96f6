#pragma once
// Objects whose computed object is built in the background (task level 4): a formula window
// whose object has none yet queues it, marked with -74 so that it is queued once.

#include <vector>

#include "store/cell_space.h"

namespace korvel {

struct ComputedObjectQueueState {
  std::vector<CellId> queue;
};

const ComputedObjectQueueState& GetComputedObjectQueueState();
void ResetComputedObjectQueueState();

// Unless the object carries -74: appends it, marks it and posts level 4.
void QueueComputedObject(CellId object);
// Takes the object off the queue and removes its mark.
void RemoveFromComputedObjectQueue(CellId object);
// Task level 4: from the end of the queue, each object not in the trash gets its computed
// object; returns early, the level left set, when a higher level is pending.
void RunComputedObjectQueue();
// After the cells were compacted: every queued id under its new id.
void RemapComputedObjectQueueIds();
// Every object leaves the queue and loses its mark (the trash was emptied, the document
// goes).
void ClearComputedObjectQueue();

}  // namespace korvel
