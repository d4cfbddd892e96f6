/*
 * Holds the hooks and upcalls through which the store reports object events, all in one struct
 * that the accessors hand out by reference. Listeners attach through those references, and the
 * store tells them through the same ones. The two removal upcalls start with defaults that answer
 * false, so an unwired removal counts as failed.
 */
#include "store/object_events.h"

namespace korvel {

namespace {

bool StaysInCorkboard(CellId /*object*/) { return false; }
bool StaysOnSlide(CellId /*object*/, CellId /*slide*/) { return false; }

struct ObjectEvents {
  Hook<CellId> mayBeUnheld;
  Hook<CellId> discarded;
  Hook<> storedStateNeeded;
  Hook<> cachedValuesFlushing;
  Hook<CellId> needsUpdate;
  Hook<CellId> renamed;
  Hook<CellId, CellId> leavingFolder;
  Hook<CellId, CellId> leftFolder;
  Hook<CellId, uint16_t, uint16_t> iconFlagsChanged;
  Upcall<bool(CellId)> corkboardRemoval{StaysInCorkboard};
  Upcall<bool(CellId, CellId)> slideRemoval{StaysOnSlide};
};

ObjectEvents events;

}  // namespace

Hook<CellId>& ObjectMayBeUnheldHook() { return events.mayBeUnheld; }
Hook<CellId>& ObjectDiscardedHook() { return events.discarded; }
Hook<>& StoredStateNeededHook() { return events.storedStateNeeded; }
Hook<>& CachedValuesFlushingHook() { return events.cachedValuesFlushing; }
Hook<CellId>& ObjectNeedsUpdateHook() { return events.needsUpdate; }

Hook<CellId>& ObjectRenamedHook() { return events.renamed; }
Hook<CellId, CellId>& ObjectLeavingFolderHook() { return events.leavingFolder; }
Hook<CellId, CellId>& ObjectLeftFolderHook() { return events.leftFolder; }
Hook<CellId, uint16_t, uint16_t>& IconFlagsChangedHook() { return events.iconFlagsChanged; }
Upcall<bool(CellId)>& CorkboardRemovalUpcall() { return events.corkboardRemoval; }
Upcall<bool(CellId, CellId)>& SlideRemovalUpcall() { return events.slideRemoval; }

// Assigns a fresh struct in place: listeners are dropped and the default upcalls return, while
// references handed out earlier still name the same members.
void ResetObjectEvents() { events = ObjectEvents{}; }

}  // namespace korvel
