#include "desktop/locate_requests.h"

#include "platform/event_queue.h"

namespace korvel {

namespace {

RecordedLocateRequests* recorder = nullptr;

}  // namespace

RecordedLocateRequests::RecordedLocateRequests() : previous_(recorder) { recorder = this; }
RecordedLocateRequests::~RecordedLocateRequests() { recorder = previous_; }

void PostLocateRequest(CellId object) {
  if (recorder != nullptr) {
    recorder->objects_.push_back(object);
    return;
  }
  PostQueuedEvent(object);
}

}  // namespace korvel
