#pragma once
// Typed access to an object's properties: its selector and arguments, its argument lists,
// cells held as properties, its own reference cell, and the owner chain that leads from an
// object through the folders, containers and owners that hold it up to the root folder.
//
// Owner links come from files, so every walk up a chain is bounded by the cell count: a
// longer chain can only be a loop, and answers as a chain that ends.

#include <cstdint>

#include "foundation/handles.h"
#include "store/block_store.h"
#include "store/cell_space.h"
#include "store/property_keys.h"

namespace korvel {

// -20, or -1.
CellId GetSelectorOf(CellId object);
// -36 must exist; the selector is -20 or -1.
bool GetArgumentAndSelector(CellId object, CellId* argument, CellId* selector);
// -36 and -37 must exist.
bool GetTwoArgumentsAndSelector(CellId object, CellId* first, CellId* second, CellId* selector);
// -47 and its length.
bool GetFirstListAndCount(CellId object, BlockId* block, int32_t* count);
// -47 or -48 locked for reading; UnlockList ends it.
bool LockFirstList(CellId object, MemHandle* handle, int32_t* count, BlockLockRecord* lock);
bool LockSecondList(CellId object, MemHandle* handle, int32_t* count, BlockLockRecord* lock);
void UnlockList(const BlockLockRecord& lock);

// Releases the cell held under the key and removes the property; false when absent.
bool ReleaseCellProperty(CellId object, PropertyKey key);
// ReleaseCellProperty, then the property takes the caller's reference to the cell.
bool ReplaceCellProperty(CellId object, PropertyKey key, CellId cell);
// When the result slot holds a cell, the property holds it too, retained.
void StoreResultAsProperty(CellId object, PropertyKey key);

// The object's KindRefObj, retained for the caller: made on first request and kept under
// -108 without a reference of its own.
bool GetObjectReference(CellId object, CellId* out);

// The folder showing the object's icon (-2), else the one showing its container's (-34),
// and so on up; -1.
CellId FindShownObject(CellId object);
// The first present of -2, -34, -22, -98, -100 and -102.
bool GetOwnerLink(CellId object, CellId* owner);
// Follows owner links from the object (itself included): true on reaching the ancestor;
// false with reachedRoot set on reaching the root folder; false with it clear where the
// chain ends.
bool IsInsideOf(CellId object, CellId ancestor, bool* reachedRoot);
bool IsOwnedBy(CellId object, CellId ancestor);
// The trash exists and owns the object.
bool IsInTrash(CellId object);
// The trash exists, and the object lies inside it or its chain ends short of the root.
bool IsInTrashOrDetached(CellId object);
// -34, or the object.
CellId ContainerOrSelf(CellId object);
// -33, or the object.
CellId BoundObjectOrSelf(CellId object);

}  // namespace korvel
