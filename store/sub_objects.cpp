/*
 * Keeps two links in step for a sub-object: the owner's property or list entry that names it, and
 * the kOwnerKey property that leads back. Attaching writes the back link first and takes it away
 * again when the owner's side cannot be written. Detaching removes the owner's side first, and
 * ReplaceSubObject chains the two. Where the orphan check is told, both links are already gone.
 */
#include "store/object_events.h"
#include "store/sub_objects.h"

#include <algorithm>
#include <array>
#include <vector>

#include "store/id_lists.h"
#include "store/property_table.h"

namespace korvel {

namespace {

constexpr std::array<PropertyKey, 4> kSingleSubObjectKeys = {-101, -103, -104, -166};

void DropOwner(CellId subObject) {
  if (IsObjectCell(subObject)) RemoveProperty(subObject, kOwnerKey);
}

bool TakeOwner(CellId subObject, CellId owner) {
  return IsObjectCell(subObject) && SetProperty(subObject, kOwnerKey, owner);
}

}  // namespace

bool IsSubObjectKey(PropertyKey key) {
  return key == kSubObjectListKey ||
         std::find(kSingleSubObjectKeys.begin(), kSingleSubObjectKeys.end(), key) !=
             kSingleSubObjectKeys.end();
}

bool AttachSubObject(CellId owner, CellId subObject, PropertyKey key) {
  if (!IsObjectCell(owner) || !TakeOwner(subObject, owner)) return false;
  if (AddProperty(owner, key, subObject)) return true;
  DropOwner(subObject);
  return false;
}

bool DetachSubObject(CellId owner, PropertyKey key) {
  int32_t subObject = kNoCell;
  // An owner with nothing under the key counts as detached, so ReplaceSubObject can also fill an
  // empty place.
  if (!IsObjectCell(owner) || !GetProperty(owner, key, &subObject)) return true;
  RemoveProperty(owner, key);
  DropOwner(subObject);
  ObjectMayBeUnheldHook().Tell(subObject);
  return true;
}

bool ReplaceSubObject(CellId owner, CellId subObject, PropertyKey key) {
  DetachSubObject(owner, key);
  return subObject == kNoCell || AttachSubObject(owner, subObject, key);
}

bool ReplaceSubObjectAt(CellId owner, CellId subObject, int32_t index, PropertyKey key) {
  int32_t old = kNoCell;
  if (!IdInPropertyAt(owner, key, index, &old) ||
      !SetIdInPropertyAt(owner, key, index, subObject)) {
    return false;
  }
  // Storing the id that is already there must neither take its owner away nor queue it as an
  // orphan.
  if (old != subObject) {
    DropOwner(old);
    ObjectMayBeUnheldHook().Tell(old);
  }
  if (subObject != kNoCell) TakeOwner(subObject, owner);
  return true;
}

bool AttachSubObjectListAt(CellId owner, BlockId block, PropertyKey key) {
  if (!IsObjectCell(owner)) return false;
  const std::vector<int32_t> ids = IdsInBlock(block);
  for (size_t i = 0; i < ids.size(); ++i) {
    if (ids[i] == kNoCell || TakeOwner(ids[i], owner)) continue;
    // Undoes the back links written so far: when the third id fails, the first two lose theirs and
    // the list is not attached.
    for (size_t j = 0; j < i; ++j) DropOwner(ids[j]);
    return false;
  }
  if (AddProperty(owner, key, block)) return true;
  for (int32_t id : ids) DropOwner(id);
  return false;
}

bool AttachSubObjectList(CellId owner, BlockId block) {
  return AttachSubObjectListAt(owner, block, kSubObjectListKey);
}

bool AppendSubObject(CellId owner, CellId subObject, PropertyKey key) {
  if (!IsObjectCell(owner) || !TakeOwner(subObject, owner)) return false;
  if (AddIdToProperty(owner, key, subObject)) return true;
  DropOwner(subObject);
  return false;
}

bool DetachFromOwner(CellId subObject, CellId owner) {
  // The single keys are tried first; the list is searched when none of them names the sub-object,
  // and that path tells the orphan check nothing.
  for (PropertyKey key : kSingleSubObjectKeys) {
    int32_t held = kNoCell;
    if (IsObjectCell(owner) && GetProperty(owner, key, &held) && held == subObject) {
      return DetachSubObject(owner, key);
    }
  }
  if (!RemoveIdFromProperty(owner, kSubObjectListKey, subObject)) return false;
  DropOwner(subObject);
  return true;
}

}  // namespace korvel
