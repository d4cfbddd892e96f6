#include "lang/cached_values.h"

#include "store/block_store.h"
#include "store/change_propagation.h"
#include "store/damage_flags.h"
#include "store/object_events.h"
#include "store/property_table.h"
#include "store/slot_lists.h"

namespace korvel {

namespace {

bool IsCachedValueProperty(CellId, PropertyKey key, int32_t*) { return IsCachedValueKey(key); }

}  // namespace

bool IsCachedValueKey(PropertyKey key) {
  switch (key) {
    case kValueSlotsKey:
    case kCellSlotsKey:
    case kCachedResultKey:
    case kCachedDataKey:
    case kCachedTextKey:
    case kCachedCategoriesKey:
    case kCachedNumberKey:
      return true;
    default:
      return false;
  }
}

void FlushCachedValues(CellId object) {
  CachedValuesFlushingHook().Tell();
  PropertyKey key = 0;
  // Each turn removes one property; the bound only guards a damaged table.
  for (int32_t turns = 0; turns <= GetPropertyTableState().allocprop; ++turns) {
    int32_t value = -1;
    if (!FirstPropertyWhere(object, IsCachedValueKey, &key, &value)) return;
    // The property goes first, so that nothing the release does finds it half released, and
    // a slot cache of it with it.
    RemoveProperty(object, key);
    DropSlotCacheOf(object, key);
    if (key == kValueSlotsKey) {
      FreeBlockIfAny(value);
    } else if (key == kCellSlotsKey) {
      if (value >= 0) ReleaseCellBlock(value);
    } else {
      ReleaseCellIfAny(value);
    }
  }
  MarkDamaged();
  PostError(kInternalInconsistency);
}

void MoveCachedValues(CellId from, CellId to) {
  MovePropertiesWhere(from, to, IsCachedValueProperty);
}

void InvalidateObject(CellId object) {
  FlushCachedValues(object);
  PropagateDisplayChange(object);
}

}  // namespace korvel
