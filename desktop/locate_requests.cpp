#include "desktop/locate_requests.h"

#include "desktop/folder_windows.h"
#include "desktop/icon_geometry.h"
#include "desktop/icon_window_passes.h"
#include "desktop/icon_windows.h"
#include "platform/event_queue.h"
#include "platform/window_activation.h"
#include "platform/window_port.h"
#include "platform/window_records.h"
#include "store/current_window.h"
#include "store/id_lists.h"
#include "store/property_table.h"

namespace korvel {

namespace {

constexpr PropertyKey kHolderKey = -2;
constexpr PropertyKey kCorkboardHolderKey = -22;
constexpr PropertyKey kSlideHolderKey = -98;
constexpr PropertyKey kModelHolderKey = -100;
constexpr PropertyKey kSubObjectOwnerKey = -102;

RecordedLocateRequests* recorder = nullptr;

// The folder whose update a request queued, so that a folder that did not open when its
// update ran ends the request instead of holding level 10 for ever.
struct LocateRequestState {
  CellId object = kNoCell;
  CellId awaitedFolder = kNoCell;
};
LocateRequestState state;

void Done() {
  state = LocateRequestState{};
  DropQueuedEvent();
}

void RevealInCurrentFolder(CellId object) { RevealIconInFolder(object); }

// The folder's window: brought to the front, then the icon revealed. False while the window
// waits for its update to open it.
bool RevealInFolder(CellId object, CellId folder) {
  WindowRecordId record = kNoWindowRecord;
  if (!ObjectHasWindow(folder) || !GetObjectWindowRecord(folder, &record)) {
    if (state.object == object && state.awaitedFolder == folder && !IsPendingUpdate(folder)) {
      return true;  // its update ran and it did not open
    }
    state.object = object;
    state.awaitedFolder = folder;
    if (!IsPendingUpdate(folder)) QueueObjectUpdate(folder);
    return false;
  }
  if (record != ActiveWindowRecord()) SelectWindowRecord(record);
  CallInObjectWindow(folder, object, RevealInCurrentFolder);
  return true;
}

bool HeldBy(CellId object, PropertyKey key, CellId* holder) {
  return GetProperty(object, key, holder) && IsObjectCell(*holder);
}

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

void HandleLocateRequest() {
  const CellId object = HeadEventValue();
  if (state.object != object) state = LocateRequestState{};
  CellId at = object;
  bool placed = false;
  // Up the holders within this one request; a damaged file's cycle ends with the cells.
  for (int32_t steps = 0; IsObjectCell(at) && steps <= GetCellSpaceState().cellCount; ++steps) {
    CellId holder = kNoCell;
    if (HeldBy(at, kHolderKey, &holder)) {
      if (GetCellSubtype(holder) != kFolderKind) break;  // on the desktop
      if (!RevealInFolder(at, holder)) return;
      break;
    }
    if (HeldBy(at, kContainerKey, &holder) || HeldBy(at, kModelHolderKey, &holder) ||
        HeldBy(at, kSubObjectOwnerKey, &holder)) {
      at = holder;
      continue;
    }
    if (HeldBy(at, kCorkboardHolderKey, &holder) || HeldBy(at, kSlideHolderKey, &holder)) {
      QueueObjectUpdate(holder);
      break;
    }
    // Held by nothing: filed once; still unheld, there is nothing to reveal.
    if (placed) break;
    placed = true;
    PlaceNewObject(at);
  }
  Done();
}

void ResetLocateRequestState() { state = LocateRequestState{}; }

}  // namespace korvel
