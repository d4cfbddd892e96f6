#pragma once
// The locate request (event kind 0 of the event-record queue, with the object's id) that the
// icon selection posts for each icon to be revealed in its folder window. Every poster goes
// through PostLocateRequest.

#include <vector>

#include "store/cell_space.h"

namespace korvel {

void PostLocateRequest(CellId object);
// Event kind 0's handler, for the request at the head of the queue: the object's holders
// are followed up to the folder that shows it, whose window is opened (by its queued
// update), brought to the front and scrolled to the icon. The request ends when that is
// done, when the folder did not open once its update ran, when the object is still held by
// nothing after it was filed, and at the end of a chain of holders that loops.
void HandleLocateRequest();
void ResetLocateRequestState();

// For tests: while one lives, every request is recorded here instead of being posted.
class RecordedLocateRequests {
 public:
  RecordedLocateRequests();
  ~RecordedLocateRequests();
  RecordedLocateRequests(const RecordedLocateRequests&) = delete;
  RecordedLocateRequests& operator=(const RecordedLocateRequests&) = delete;
  const std::vector<CellId>& Objects() const { return objects_; }
  void Clear() { objects_.clear(); }

 private:
  friend void PostLocateRequest(CellId object);
  std::vector<CellId> objects_;
  RecordedLocateRequests* previous_;
};

}  // namespace korvel
