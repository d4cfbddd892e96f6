#include "desktop/object_release.h"

#include "desktop/icon_selection.h"
#include "desktop/trash.h"
#include "platform/colour_marks.h"
#include "platform/event_queue.h"
#include "store/block_store.h"
#include "store/current_window.h"
#include "store/dependency_links.h"
#include "store/property_table.h"
#include "store/record_walker.h"
#include "store/slot_lists.h"

namespace korvel {

namespace {

void ReleaseOwnedValue(CellId object, PropertyKey key, int32_t* value) {
  switch (key) {
    case -8:    // cached number form
    case -17:   // cached category record
    case -27:   // cached text form
    case -30:   // cached relation
    case -46:   // stored relation
    case -96:   // cached data
    case -97:   // cached value
    case -106:  // category labels
      ReleaseCellIfAny(*value);
      break;
    case -11:
    case -14:
    case -15:  // icon window block
    case -80:  // smoother working block
      FreeBlockIfAny(*value);
      break;
    case -45:  // selector case-flag record
      ReleaseRecordBlock(*value, kCaseFlagRecordLayout);
      break;
    case -108:  // the object's own reference, which must read -1 from now on
      if (IsLiveCell(*value) && GetCellKind(*value) == CellKind::KindRefObj &&
          GetCellFcar(*value) == object) {
        ClearCellFcar(*value);
      }
      break;
    default:
      break;
  }
}

}  // namespace

void ReleaseObject(CellId object) {
  // Nothing may keep the id of a released object, which the next object may take: not the
  // orphan check's queue, not the window state cache or the slot caches, not a dependency
  // link, not a queued event.
  if (HasProperty(object, kDiscardMarkKey)) RemoveFromDiscardQueue(object);
  DropQueuedEventsOf(object);
  if (GetCurrentWindowStateRecord().cacheOwner == object) ForgetWindowStateCache();
  DropSlotCachesOf(object);
  ForgetSelectedIcon(object);
  ForgetDiscardedColourRelation(object);
  DropRecordedDependencies(object);
  DropDependentLinks(object);
  DeferredReleases deferred;
  MapPropertyValues(object, ReleaseOwnedValue);
  RemoveAllProperties(object);
}

void ReleaseCachedValue(CellId object) {
  int32_t relation = kNoCell;
  if (!GetProperty(object, kCachedRelationKey, &relation)) return;
  RemoveProperty(object, kCachedRelationKey);
  ReleaseCellIfAny(relation);
}

}  // namespace korvel
