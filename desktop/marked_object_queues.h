#pragma once
// The small background queues of object ids whose every queued object carries a mark
// property, so that it is queued once: the icons to redraw and the objects whose computed
// object is to be built.

#include <vector>

#include "store/cell_space.h"
#include "store/property_keys.h"

namespace korvel {

// Unless the object carries the mark: marks it and appends it; true when it was queued.
bool QueueMarkedObject(std::vector<CellId>& queue, CellId object, PropertyKey mark);
// The last entry of the object leaves the queue, and the object its mark.
void UnqueueMarkedObject(std::vector<CellId>& queue, CellId object, PropertyKey mark);
// The last entry leaves the queue, and its object the mark; false when the queue is empty
// (an entry whose object went is handed out all the same, unmarked).
bool TakeLastMarkedObject(std::vector<CellId>& queue, PropertyKey mark, CellId* out);
// After the cells were compacted: every entry under its new id (one whose cell went leaves).
void RenumberMarkedObjects(std::vector<CellId>& queue);
// Every entry leaves and every object its mark.
void ClearMarkedObjects(std::vector<CellId>& queue, PropertyKey mark);

}  // namespace korvel
