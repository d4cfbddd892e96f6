#pragma once
// The locate request (event kind 0 of the event-record queue, with the object's id) that the
// icon selection posts for each icon to be revealed in its folder window. Every poster goes
// through PostLocateRequest.

#include <vector>

#include "store/cell_space.h"

namespace korvel {

void PostLocateRequest(CellId object);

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
