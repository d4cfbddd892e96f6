#include "store/object_references.h"

#include "desktop/trash.h"
#include "store/id_lists.h"
#include "store/property_table.h"

namespace korvel {

bool LinkReference(CellId user, CellId target, PropertyKey key) {
  if (!AddIdToProperty(target, kUsersListKey, user)) return false;
  if (AddProperty(user, key, target)) return true;
  RemoveIdFromProperty(target, kUsersListKey, user);
  return false;
}

bool UnlinkReference(CellId user, PropertyKey key) {
  int32_t target = kNoCell;
  if (!GetProperty(user, key, &target)) return true;
  // A stored reference may name anything; only a live object has a users list to leave.
  if (IsObjectCell(target)) RemoveIdFromProperty(target, kUsersListKey, user);
  RemoveProperty(user, key);
  QueueObjectForDiscard(target);
  return true;
}

bool SetComputedObject(CellId user, CellId target) {
  return LinkReference(user, target, kComputedObjectKey);
}

void ForgetObjectReference(CellId object) { RemoveProperty(object, kOwnReferenceKey); }

}  // namespace korvel
