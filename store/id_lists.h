#pragma once
// Id lists: blocks of 32-bit object ids, and such blocks kept in a property (users lists,
// contents, argument lists). A list property disappears with its block when the list
// becomes empty.
//
// The walks copy the ids first, so a routine may change the list it walks.

#include <cstdint>
#include <vector>

#include "foundation/handles.h"
#include "store/block_store.h"
#include "store/cell_space.h"
#include "store/property_keys.h"

namespace korvel {

using IdRoutine = void (*)(int32_t id);
using IdPredicate = bool (*)(int32_t id);

// The ids of the block in order; empty when it cannot be read.
std::vector<int32_t> IdsInBlock(BlockId block);
// routine(id) for every id, in order, backwards, or in order stopping while an error is
// pending.
bool ForEachIdInBlock(BlockId block, IdRoutine routine);
bool ForEachIdInBlockBackwards(BlockId block, IdRoutine routine);
bool ForEachIdInBlockPolling(BlockId block, IdRoutine routine);
// routine(address of the id) may change each id in place.
void MapIdsInHandle(MemHandle handle, void (*routine)(int32_t* id));
bool IdAt(BlockId block, int32_t index, int32_t* out);
// The index of the last occurrence.
bool FindIdInBlock(BlockId block, int32_t id, int32_t* index);
// Searches from end - 1 down to first.
bool FindIdBackwards(MemHandle handle, int32_t id, int32_t first, int32_t end, int32_t* index);
// The last id, from the end, that the predicate takes.
bool FindLastIdWhere(BlockId block, IdPredicate predicate, int32_t* out);
bool FirstIdInBlock(BlockId block, int32_t* out);
bool LastIdInBlock(BlockId block, int32_t* out);
bool AppendIdToBlock(BlockId block, int32_t id);
bool InsertIdAt(BlockId block, int32_t index, int32_t id);
bool DeleteIdAt(BlockId block, int32_t index);
bool MoveIdToFront(BlockId block, int32_t index);
bool MoveIdToEnd(BlockId block, int32_t index);
// Removes the last occurrence.
bool RemoveIdFromHandle(int32_t id, MemHandle handle);

// 0 when the object has no list under the key.
int32_t IdCountInProperty(CellId object, PropertyKey key);
// The ids of the list in order; empty when there is none or it cannot be read.
std::vector<int32_t> IdsInProperty(CellId object, PropertyKey key);
bool FirstIdInProperty(CellId object, PropertyKey key, int32_t* out);
bool LastIdInProperty(CellId object, PropertyKey key, int32_t* out);
bool IdInPropertyAt(CellId object, PropertyKey key, int32_t index, int32_t* out);
bool FindIdInProperty(CellId object, PropertyKey key, int32_t id, int32_t* index);
bool ForEachIdInProperty(CellId object, PropertyKey key, IdRoutine routine);
bool ForEachIdInPropertyBackwards(CellId object, PropertyKey key, IdRoutine routine);
bool ForEachIdInPropertyPolling(CellId object, PropertyKey key, IdRoutine routine);
// routine(id, extra) for every id.
bool ForEachIdPairInProperty(CellId object, PropertyKey key, void (*routine)(int32_t, int32_t),
                             int32_t extra);
bool FindIdInPropertyWhere(CellId object, PropertyKey key, IdPredicate predicate, int32_t* out);
// Appends the id, making the block and the property when absent.
bool AddIdToProperty(CellId object, PropertyKey key, int32_t id);
// Inserts at index; a one-element list when absent.
bool InsertIdInProperty(CellId object, PropertyKey key, int32_t index, int32_t id);
// Deletes element index; an emptied list loses its block and property. False when there is
// no list or no such element.
bool DeleteIdInProperty(CellId object, PropertyKey key, int32_t index, int32_t* remaining);
bool DeleteIdInPropertyAt(CellId object, PropertyKey key, int32_t index);
// Removes the last occurrence of the id; an emptied list goes as above. False when the id
// is not in the list.
bool RemoveIdFromProperty(CellId object, PropertyKey key, int32_t id);
// Stores the id at index of the list.
bool SetIdInPropertyAt(CellId object, PropertyKey key, int32_t index, int32_t id);

}  // namespace korvel
