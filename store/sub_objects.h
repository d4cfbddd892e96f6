#pragma once
// Sub-objects: an owner holds a sub-object under one of -101, -103, -104 and -166, or in
// its list -105, and each sub-object names its owner in -102. Detaching a sub-object sends
// it to the orphan check.

#include <cstdint>

#include "store/block_store.h"
#include "store/cell_space.h"
#include "store/property_keys.h"

namespace korvel {

bool IsSubObjectKey(PropertyKey key);

// The sub-object's -102 names the owner, then the owner's key names the sub-object.
bool AttachSubObject(CellId owner, CellId subObject, PropertyKey key);
// The owner's property and the sub-object's -102 go; the sub-object is queued.
bool DetachSubObject(CellId owner, PropertyKey key);
// DetachSubObject, then AttachSubObject unless the sub-object is -1.
bool ReplaceSubObject(CellId owner, CellId subObject, PropertyKey key);
// In the owner's list under the key: the old element loses -102 and is queued, the new one
// (unless -1) gets -102 and is stored at index.
bool ReplaceSubObjectAt(CellId owner, CellId subObject, int32_t index, PropertyKey key);
// Every id of the block but -1 gets -102 = owner; the block becomes the owner's list.
bool AttachSubObjectListAt(CellId owner, BlockId block, PropertyKey key);
bool AttachSubObjectList(CellId owner, BlockId block);
// The sub-object gets -102 and is appended to the owner's list under the key.
bool AppendSubObject(CellId owner, CellId subObject, PropertyKey key);
// When the owner holds the sub-object under a single key it is detached; when its -105 list
// holds it, it leaves the list and loses -102.
bool DetachFromOwner(CellId subObject, CellId owner);

}  // namespace korvel
