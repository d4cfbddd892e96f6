/*
 * Keeps queues of object ids in vectors owned by the callers, with a mark property on each queued
 * object, so that looking up the mark replaces a search of the vector. Entries and marks change
 * together, so a queue must be used with the same mark key throughout.
 */
#include "desktop/marked_object_queues.h"

#include <algorithm>

#include "store/cell_space_passes.h"
#include "store/property_table.h"

namespace korvel {

bool QueueMarkedObject(std::vector<CellId>& queue, CellId object, PropertyKey mark) {
  if (!IsObjectCell(object) || HasProperty(object, mark)) return false;
  if (!SetProperty(object, mark, -1)) return false;
  queue.push_back(object);
  return true;
}

void UnqueueMarkedObject(std::vector<CellId>& queue, CellId object, PropertyKey mark) {
  const auto found = std::find(queue.rbegin(), queue.rend(), object);
  // The base() of a reverse iterator is the element after it, hence the extra step: for the last
  // of three entries, next(rbegin).base() is index 2.
  if (found != queue.rend()) queue.erase(std::next(found).base());
  if (IsObjectCell(object)) RemoveProperty(object, mark);
}

bool TakeLastMarkedObject(std::vector<CellId>& queue, PropertyKey mark, CellId* out) {
  if (queue.empty()) return false;
  *out = queue.back();
  queue.pop_back();
  if (IsObjectCell(*out)) RemoveProperty(*out, mark);
  return true;
}

void RenumberMarkedObjects(std::vector<CellId>& queue) {
  std::vector<CellId> kept;
  kept.reserve(queue.size());
  for (CellId id : queue) {
    RenumberCellId(&id);
    if (id >= 0) kept.push_back(id);
  }
  queue = std::move(kept);
}

void ClearMarkedObjects(std::vector<CellId>& queue, PropertyKey mark) {
  for (CellId id : queue) {
    if (IsObjectCell(id)) RemoveProperty(id, mark);
  }
  queue.clear();
}

}  // namespace korvel
