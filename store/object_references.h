#pragma once
// Object references: a reference property on the user names its target, and the target's
// users list (-39) names the user once per reference, so both directions stay in step. The
// list properties -47, -48 and -155 hold a reference in every element. A dropped reference
// sends the former target to the orphan check.
//
// An object's own reference cell is a KindRefObj kept under property -108, made on first
// request and holding no reference of its own.

#include <cstdint>

#include "store/block_store.h"
#include "store/cell_space.h"
#include "store/property_keys.h"

namespace korvel {

// The keys of single references and of reference lists.
bool IsReferenceKey(PropertyKey key);
bool IsReferenceListKey(PropertyKey key);

// The target's users list gains the user, then the user's key names the target.
bool LinkReference(CellId user, CellId target, PropertyKey key);
// When the user has the key: the user leaves the target's users list, the property goes
// and the target is queued for the orphan check. True also when the key is absent.
bool UnlinkReference(CellId user, PropertyKey key);
// The user is touched, its reference under the key unlinked, the new one linked.
bool RelinkReference(CellId user, CellId target, PropertyKey key);
bool SetFirstArgument(CellId user, CellId target);
bool SetComputedObject(CellId user, CellId target);
// -20, unless the selector is -1.
bool SetSelector(CellId user, CellId selector);

// A copy of the block, each of whose ids gains the user in its users list, stored under the
// key.
bool SetListReferences(CellId user, BlockId block, PropertyKey key);
bool SetFirstList(CellId user, BlockId block);
bool SetSecondList(CellId user, BlockId block);
// The id's users list gains the user, then the user's list under the key gains the id.
bool AppendReference(CellId user, CellId id, PropertyKey key);
bool AppendToFirstList(CellId user, CellId id);
bool AppendToSecondList(CellId user, CellId id);
// Every id of the list loses the user from its users list and goes to the orphan check;
// the property goes and its block is freed.
bool UnlinkListReferences(CellId user, PropertyKey key);
// Element index goes from the list, the user from its users list, and it is queued.
bool UnlinkListElement(CellId user, int32_t index, PropertyKey key);
// The old element is unlinked as above, the new id linked and stored at index.
bool ReplaceListElement(CellId user, CellId id, int32_t index, PropertyKey key);
bool GetListElement(CellId user, CellId* id, int32_t index, PropertyKey key);

// Removes -108 from the object; run when its reference cell is released.
void ForgetObjectReference(CellId object);

}  // namespace korvel
