#include "store/object_events.h"

namespace korvel {

namespace {

struct ObjectEvents {
  Hook<CellId> mayBeUnheld;
  Hook<> storedStateNeeded;
  Hook<CellId> needsUpdate;
};

ObjectEvents events;

}  // namespace

Hook<CellId>& ObjectMayBeUnheldHook() { return events.mayBeUnheld; }
Hook<>& StoredStateNeededHook() { return events.storedStateNeeded; }
Hook<CellId>& ObjectNeedsUpdateHook() { return events.needsUpdate; }

void ResetObjectEvents() { events = ObjectEvents{}; }

}  // namespace korvel
