/*
 * Reads and replaces the properties of object cells and climbs the links from an object to what
 * holds it. Reads mostly go through PropertyOf, which answers false for a cell that is no object.
 * The climbs stop after a bounded number of steps, so a loop of links ends as "not found".
 * IsInsideOf does the climbing for the ownership and trash questions.
 */
#include "store/object_accessors.h"

#include <array>

#include "store/block_content.h"
#include "store/cell_constructors.h"
#include "store/property_table.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

// The order is the precedence: GetOwnerLink follows the first key present, so a folder link wins
// over a container link.
constexpr std::array<PropertyKey, 6> kOwnerKeys = {kShownInFolderKey, kContainerKey,
                                                    kWindowParentKey, kSlideKey,
                                                    kSmootherOwnerKey, kOwnerKey};

// The property's value when the object has it.
bool PropertyOf(CellId object, PropertyKey key, int32_t* value) {
  return IsObjectCell(object) && GetProperty(object, key, value);
}

// Walks more steps than there are cells only round a loop.
int32_t ChainBound() { return GetCellSpaceState().cellCount; }

// On true the block stays locked until the caller passes the lock to UnlockList. Entries are four
// bytes, so a 12-byte handle counts 3.
bool LockList(CellId object, PropertyKey key, MemHandle* handle, int32_t* count,
              BlockLockRecord* lock) {
  int32_t block = kNoBlock;
  if (!PropertyOf(object, key, &block) || !LockBlockForRead(block, handle, lock)) return false;
  *count = MemHandleSize(*handle) / 4;
  return true;
}

CellId RoleOrNone(int32_t role) {
  CellId object = kNoCell;
  return GetRoleObject(role, &object) ? object : kNoCell;
}

}  // namespace

CellId GetSelectorOf(CellId object) {
  int32_t selector = kNoCell;
  return PropertyOf(object, kSelectorKey, &selector) ? selector : kNoCell;
}

// A missing selector is no failure: it comes back as kNoCell.
bool GetArgumentAndSelector(CellId object, CellId* argument, CellId* selector) {
  if (!PropertyOf(object, kFirstArgumentKey, argument)) return false;
  *selector = GetSelectorOf(object);
  return true;
}

bool GetTwoArgumentsAndSelector(CellId object, CellId* first, CellId* second, CellId* selector) {
  if (!PropertyOf(object, kFirstArgumentKey, first) ||
      !PropertyOf(object, kSecondArgumentKey, second)) {
    return false;
  }
  *selector = GetSelectorOf(object);
  return true;
}

bool GetFirstListAndCount(CellId object, BlockId* block, int32_t* count) {
  if (!PropertyOf(object, kFirstListKey, block)) return false;
  *count = BlockLongCount(*block);
  return true;
}

bool LockFirstList(CellId object, MemHandle* handle, int32_t* count, BlockLockRecord* lock) {
  return LockList(object, kFirstListKey, handle, count, lock);
}

bool LockSecondList(CellId object, MemHandle* handle, int32_t* count, BlockLockRecord* lock) {
  return LockList(object, kSecondListKey, handle, count, lock);
}

void UnlockList(const BlockLockRecord& lock) { UnlockBlock(lock); }

bool ReleaseCellProperty(CellId object, PropertyKey key) {
  int32_t cell = kNoCell;
  if (!PropertyOf(object, key, &cell)) return false;
  // The property goes before the release, so the object does not name a cell that has been let go.
  RemoveProperty(object, key);
  ReleaseCellIfAny(cell);
  return true;
}

// The cell is stored without a retain, so the property takes over the caller's reference. If
// adding fails, the old value is already gone and the new reference is still the caller's.
bool ReplaceCellProperty(CellId object, PropertyKey key, CellId cell) {
  ReleaseCellProperty(object, key);
  return AddProperty(object, key, cell);
}

void StoreResultAsProperty(CellId object, PropertyKey key) {
  const CellId cell = GetResultSlot();
  if (cell < 0 || !IsObjectCell(object)) return;
  // The property needs a reference of its own; it is given back if the property cannot be added.
  RetainCell(cell);
  if (!AddProperty(object, key, cell)) ReleaseCell(cell);
}

bool GetObjectReference(CellId object, CellId* out) {
  *out = kNoCell;
  if (!IsObjectCell(object)) return false;
  int32_t reference = kNoCell;
  // The property holds no counted reference, so its cell may have died or been reused. It counts
  // as this object's reference just when it is live, of the right kind and points back here.
  if (GetProperty(object, kOwnReferenceKey, &reference) && IsLiveCell(reference) &&
      GetCellKind(reference) == CellKind::KindRefObj && GetCellFcar(reference) == object) {
    *out = RetainCellId(reference);
    return true;
  }
  CellId made = kNoCell;
  if (!NewRefObjCell(object, &made)) return false;
  // Removed without a release, because no count belongs to the property. The caller receives the
  // new cell's reference.
  RemoveProperty(object, kOwnReferenceKey);
  if (!AddProperty(object, kOwnReferenceKey, made)) {
    ReleaseCell(made);
    return false;
  }
  *out = made;
  return true;
}

// Looks at the object itself first, then at its containers in turn, and answers the first folder
// link found.
CellId FindShownObject(CellId object) {
  CellId current = object;
  for (int32_t steps = 0; steps <= ChainBound(); ++steps) {
    int32_t next = kNoCell;
    if (PropertyOf(current, kShownInFolderKey, &next)) return next;
    if (!PropertyOf(current, kContainerKey, &next)) return kNoCell;
    current = next;
  }
  return kNoCell;
}

bool GetOwnerLink(CellId object, CellId* owner) {
  for (PropertyKey key : kOwnerKeys) {
    if (PropertyOf(object, key, owner)) return true;
  }
  return false;
}

bool IsInsideOf(CellId object, CellId ancestor, bool* reachedRoot) {
  *reachedRoot = false;
  const CellId root = RoleOrNone(kRootFolderRole);
  CellId current = object;
  for (int32_t steps = 0; steps <= ChainBound(); ++steps) {
    // Tested before the root, so an object is inside itself, and an ancestor that is the root
    // gives true with reachedRoot still false.
    if (current == ancestor) return true;
    if (current == root && root != kNoCell) {
      *reachedRoot = true;
      return false;
    }
    // A chain that breaks off leaves reachedRoot false, which IsInTrashOrDetached reads as
    // detached.
    if (!GetOwnerLink(current, &current)) return false;
  }
  return false;
}

bool IsOwnedBy(CellId object, CellId ancestor) {
  bool reachedRoot = false;
  return IsInsideOf(object, ancestor, &reachedRoot);
}

bool IsInTrash(CellId object) {
  const CellId trash = RoleOrNone(kTrashRole);
  return trash != kNoCell && IsOwnedBy(object, trash);
}

bool IsInTrashOrDetached(CellId object) {
  const CellId trash = RoleOrNone(kTrashRole);
  // Without a trash object even a detached object answers false.
  if (trash == kNoCell) return false;
  bool reachedRoot = false;
  return IsInsideOf(object, trash, &reachedRoot) || !reachedRoot;
}

// Goes up one step, not to the outermost container.
CellId ContainerOrSelf(CellId object) {
  int32_t container = kNoCell;
  return PropertyOf(object, kContainerKey, &container) ? container : object;
}

CellId BoundObjectOrSelf(CellId object) {
  int32_t bound = kNoCell;
  return PropertyOf(object, kBoundObjectKey, &bound) ? bound : object;
}

}  // namespace korvel
