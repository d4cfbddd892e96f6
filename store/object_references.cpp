/*
 * Maintains references in both directions: a property on the user names the target, or a block of
 * targets, and each target's users list holds the user once per reference. Linking writes the
 * users list first and the property second, undoing the first step if the second fails. Unlinking
 * removes both sides and then tells the orphan hook about the former target, which by then no
 * longer lists the user. The list functions do the same element by element.
 */
#include "store/object_events.h"
#include "store/object_references.h"

#include "store/block_content.h"
#include "store/id_lists.h"
#include "store/object_names.h"
#include "store/property_table.h"

namespace korvel {

namespace {

// A stored reference may name anything; only a live object has a users list to leave.
void LeaveUsersList(CellId target, CellId user) {
  if (IsObjectCell(target)) RemoveIdFromProperty(target, kUsersListKey, user);
}

// Gives the ids [0, count) their user back out of their users lists.
void LeaveUsersLists(const std::vector<int32_t>& ids, size_t count, CellId user) {
  for (size_t i = 0; i < count && i < ids.size(); ++i) LeaveUsersList(ids[i], user);
}

}  // namespace

bool IsReferenceKey(PropertyKey key) {
  switch (key) {
    case -3: case -20: case -21: case -36: case -37: case -40: case -41: case -64: case -150:
    case -151:
      return true;
    default:
      return false;
  }
}

// Under these keys the property's value is a block id rather than a cell id, so such references
// need the list functions; UnlinkReference would take the block id for a target.
bool IsReferenceListKey(PropertyKey key) {
  return key == kFirstListKey || key == kSecondListKey || key == kThirdListKey;
}

// Linking the same pair twice is allowed and gives two entries on both sides, which two unlinks
// remove one by one.
bool LinkReference(CellId user, CellId target, PropertyKey key) {
  if (!AddIdToProperty(target, kUsersListKey, user)) return false;
  if (AddProperty(user, key, target)) return true;
  RemoveIdFromProperty(target, kUsersListKey, user);
  return false;
}

bool UnlinkReference(CellId user, PropertyKey key) {
  int32_t target = kNoCell;
  if (!IsObjectCell(user) || !GetProperty(user, key, &target)) return true;
  LeaveUsersList(target, user);
  RemoveProperty(user, key);
  ObjectMayBeUnheldHook().Tell(target);
  return true;
}

// Unlinking and linking again, with the user's entry rewritten where it is rather than freed
// and taken again: it ends at the chain's head all the same.
bool RelinkReference(CellId user, CellId target, PropertyKey key) {
  TouchObjectAndContainer(user);
  int32_t old = kNoCell;
  if (!IsObjectCell(user) || !GetProperty(user, key, &old)) {
    return LinkReference(user, target, key);
  }
  LeaveUsersList(old, user);
  ObjectMayBeUnheldHook().Tell(old);
  if (AddIdToProperty(target, kUsersListKey, user)) return RenewProperty(user, key, target);
  // The old target has already lost the user, so the property cannot stay: it would name a target
  // that no longer lists it.
  RemoveProperty(user, key);
  return false;
}

bool SetFirstArgument(CellId user, CellId target) {
  return LinkReference(user, target, kFirstArgumentKey);
}

bool SetComputedObject(CellId user, CellId target) {
  return LinkReference(user, target, kComputedObjectKey);
}

bool SetSelector(CellId user, CellId selector) {
  return selector == kNoCell || LinkReference(user, selector, kSelectorKey);
}

bool SetListReferences(CellId user, BlockId block, PropertyKey key) {
  // The user gets its own copy, so the caller still owns the block it passed and may free it.
  BlockId copy = kNoBlock;
  if (!IsObjectCell(user) || !DuplicateBlock(block, &copy)) return false;
  const std::vector<int32_t> ids = IdsInBlock(copy);
  for (size_t i = 0; i < ids.size(); ++i) {
    if (AddIdToProperty(ids[i], kUsersListKey, user)) continue;
    // Only the ids before i have joined: a failure at i = 2 takes the user out of the lists of ids
    // 0 and 1.
    LeaveUsersLists(ids, i, user);
    FreeBlock(copy);
    return false;
  }
  if (AddProperty(user, key, copy)) return true;
  LeaveUsersLists(ids, ids.size(), user);
  FreeBlock(copy);
  return false;
}

bool SetFirstList(CellId user, BlockId block) {
  return SetListReferences(user, block, kFirstListKey);
}

bool SetSecondList(CellId user, BlockId block) {
  return SetListReferences(user, block, kSecondListKey);
}

bool AppendReference(CellId user, CellId id, PropertyKey key) {
  if (!IsObjectCell(user) || !AddIdToProperty(id, kUsersListKey, user)) return false;
  if (AddIdToProperty(user, key, id)) return true;
  RemoveIdFromProperty(id, kUsersListKey, user);
  return false;
}

bool AppendToFirstList(CellId user, CellId id) { return AppendReference(user, id, kFirstListKey); }

bool AppendToSecondList(CellId user, CellId id) {
  return AppendReference(user, id, kSecondListKey);
}

bool UnlinkListReferences(CellId user, PropertyKey key) {
  int32_t block = kNoBlock;
  if (!IsObjectCell(user) || !GetProperty(user, key, &block)) return false;
  // The ids are read out before the block is freed, because the loop below still needs them.
  const std::vector<int32_t> ids = IdsInBlock(block);
  RemoveProperty(user, key);
  FreeBlockIfAny(block);
  for (int32_t id : ids) {
    LeaveUsersList(id, user);
    ObjectMayBeUnheldHook().Tell(id);
  }
  return true;
}

bool UnlinkListElement(CellId user, int32_t index, PropertyKey key) {
  int32_t id = kNoCell;
  if (!IdInPropertyAt(user, key, index, &id) || !DeleteIdInPropertyAt(user, key, index)) {
    return false;
  }
  LeaveUsersList(id, user);
  ObjectMayBeUnheldHook().Tell(id);
  return true;
}

bool ReplaceListElement(CellId user, CellId id, int32_t index, PropertyKey key) {
  int32_t old = kNoCell;
  if (!IdInPropertyAt(user, key, index, &old)) return false;
  // The new target joins before the old one leaves, so a failure up to here keeps the old
  // reference whole; replacing an id by itself also leaves its number of entries unchanged.
  if (!AddIdToProperty(id, kUsersListKey, user)) return false;
  if (!SetIdInPropertyAt(user, key, index, id)) {
    RemoveIdFromProperty(id, kUsersListKey, user);
    return false;
  }
  LeaveUsersList(old, user);
  ObjectMayBeUnheldHook().Tell(old);
  return true;
}

bool GetListElement(CellId user, CellId* id, int32_t index, PropertyKey key) {
  return IdInPropertyAt(user, key, index, id);
}

// Removing the property releases nothing, since it never held a count on the cell.
void ForgetObjectReference(CellId object) { RemoveProperty(object, kOwnReferenceKey); }

}  // namespace korvel
