#include "desktop/locate_requests.h"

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
  // FIXME: post event kind 0 with the object's id (PostQueuedEvent), which the event-record
  // queue does not take yet; until it does the request goes nowhere.
  static_cast<void>(object);
}

}  // namespace korvel
