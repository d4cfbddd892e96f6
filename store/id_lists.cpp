/*
 * Handles lists of 32-bit ids held in blocks, in memory handles, or in a block whose id is an
 * object's property value. The property functions look up the block and mostly pass it to the
 * block functions. Adding to a missing list creates it, and deleting the last id through the
 * property functions removes both property and block. Walks that call a routine run over a copy,
 * so the routine may change the list; the handle walk works in place.
 */
#include "store/id_lists.h"

#include <algorithm>
#include <span>

#include "foundation/error_state.h"
#include "store/block_content.h"
#include "store/property_table.h"

namespace korvel {

namespace {

constexpr int32_t kIdBytes = 4;

// False covers both a cell that is no object and an object without the property; block is written
// only on success.
bool ListBlock(CellId object, PropertyKey key, BlockId* block) {
  int32_t value = kNoBlock;
  if (!IsObjectCell(object) || !GetProperty(object, key, &value)) return false;
  *block = value;
  return true;
}

// A view into the handle's own bytes, to be taken again after the handle changes size. Leftover
// bytes too few for an id are not seen.
std::span<int32_t> HandleIds(MemHandle handle) {
  const std::span<uint8_t> bytes = MemHandleBytes(handle);
  return {reinterpret_cast<int32_t*>(bytes.data()), bytes.size() / kIdBytes};
}

// Rotates the ids [first, last] one place: the id at from goes to the other end.
bool RotateIds(BlockId block, int32_t from, bool toFront) {
  const int32_t count = BlockLongCount(block);
  if (from < 0 || from >= count) return false;
  LockedBlock locked(block, LockedBlock::Access::Write);
  if (!locked.ok()) return false;
  const std::span<int32_t> ids(reinterpret_cast<int32_t*>(locked.bytes().data()),
                               static_cast<size_t>(count));
  if (toFront) {
    // With ids 10, 20, 30, 40 and from 2, moving to the front gives 30, 10, 20, 40, and moving to
    // the end gives 10, 20, 40, 30. The other ids keep their order.
    std::rotate(ids.begin(), ids.begin() + from, ids.begin() + from + 1);
  } else {
    std::rotate(ids.begin() + from, ids.begin() + from + 1, ids.end());
  }
  return true;
}

// The list's last id, or the index of the last occurrence of one, read in place under one
// lock rather than an element at a time.
bool ReadListEnd(BlockId block, int32_t* last) {
  LockedBlock locked(block, LockedBlock::Access::Read);
  if (!locked.ok()) return false;
  const std::span<int32_t> ids = HandleIds(locked.handle());
  if (ids.empty()) return false;
  *last = ids.back();
  return true;
}

// The count is handed back along with the index, so that a deletion can follow without measuring
// the list again.
bool FindLastInList(BlockId block, int32_t id, int32_t* index, int32_t* count) {
  LockedBlock locked(block, LockedBlock::Access::Read);
  if (!locked.ok()) return false;
  const std::span<int32_t> ids = HandleIds(locked.handle());
  *count = static_cast<int32_t>(ids.size());
  // The test runs before the decrement, so the unsigned index goes from the last element to 0 and
  // an empty list ends at once.
  for (size_t i = ids.size(); i-- > 0;) {
    if (ids[i] != id) continue;
    *index = static_cast<int32_t>(i);
    return true;
  }
  return false;
}

// Element index of the object's list of count ids goes; the last one takes the list with it,
// and the list's end is cut off with no gap to close.
bool DeleteListElement(CellId object, PropertyKey key, BlockId block, int32_t index,
                       int32_t count) {
  if (index < 0 || index >= count) return false;
  // The property goes before the block is freed, so the object does not name a freed block in
  // between.
  if (count == 1) {
    RemoveProperty(object, key);
    FreeBlock(block);
    return true;
  }
  // The last element's byte offset is also the shortened list's size: removing index 2 of three
  // ids leaves 8 bytes.
  if (index == count - 1) return ResizeBlock(block, index * kIdBytes);
  return DeleteIdAt(block, index);
}

bool LastWhere(const std::vector<int32_t>& ids, IdPredicate predicate, int32_t* out) {
  for (size_t i = ids.size(); i-- > 0;) {
    if (!predicate(ids[i])) continue;
    *out = ids[i];
    return true;
  }
  return false;
}

}  // namespace

// The ids are copied and the lock is released on return, so callers can run routines that lock or
// resize the same block. A missing or unreadable block gives an empty list.
std::vector<int32_t> IdsInBlock(BlockId block) {
  std::vector<int32_t> ids;
  if (!HoldsBlock(block)) return ids;
  LockedBlock locked(block, LockedBlock::Access::Read);
  if (!locked.ok()) return ids;
  const std::span<uint8_t> bytes = locked.bytes();
  ids.resize(bytes.size() / kIdBytes);
  for (size_t i = 0; i < ids.size(); ++i) {
    ids[i] = static_cast<int32_t>(ReadUnalignedLong(&bytes[i * kIdBytes]));
  }
  return ids;
}

// Ids the routine adds are not visited in this walk, and ids it removes still are.
bool ForEachIdInBlock(BlockId block, IdRoutine routine) {
  if (!CheckBlockId(block)) return false;
  for (int32_t id : IdsInBlock(block)) routine(id);
  return true;
}

bool ForEachIdInBlockBackwards(BlockId block, IdRoutine routine) {
  if (!CheckBlockId(block)) return false;
  const std::vector<int32_t> ids = IdsInBlock(block);
  for (size_t i = ids.size(); i-- > 0;) routine(ids[i]);
  return true;
}

bool ForEachIdInBlockPolling(BlockId block, IdRoutine routine) {
  if (!CheckBlockId(block)) return false;
  for (int32_t id : IdsInBlock(block)) {
    // Polled before each id, so the ids already handled stay handled when the walk stops. An error
    // raised by the routine on the last id does not change the answer to false.
    if (PollErrorPending()) return false;
    routine(id);
  }
  return true;
}

// The routine gets a pointer into the handle's memory and may rewrite the id there, but must not
// resize the handle.
void MapIdsInHandle(MemHandle handle, void (*routine)(int32_t* id)) {
  for (int32_t& id : HandleIds(handle)) routine(&id);
}

bool IdAt(BlockId block, int32_t index, int32_t* out) {
  if (index < 0 || index >= BlockLongCount(block)) return false;
  return ReadBlockLong(block, index, out);
}

// From the end and in place: lists are mostly taken apart from their end, and a copy of
// the whole list per search made emptying one quadratic.
bool FindIdInBlock(BlockId block, int32_t id, int32_t* index) {
  // Of several equal ids the last is found: in 7, 3, 7 the id 7 is at index 2.
  for (int32_t i = BlockLongCount(block) - 1; i >= 0; --i) {
    int32_t at = 0;
    if (!IdAt(block, i, &at)) return false;
    if (at != id) continue;
    *index = i;
    return true;
  }
  return false;
}

// Searches [first, end) from its end. Both bounds are drawn in to fit the handle, so an end that
// is too large is harmless.
bool FindIdBackwards(MemHandle handle, int32_t id, int32_t first, int32_t end, int32_t* index) {
  const std::span<int32_t> ids = HandleIds(handle);
  end = std::min(end, static_cast<int32_t>(ids.size()));
  for (int32_t i = end - 1; i >= std::max(first, 0); --i) {
    if (ids[static_cast<size_t>(i)] != id) continue;
    *index = i;
    return true;
  }
  return false;
}

bool FindLastIdWhere(BlockId block, IdPredicate predicate, int32_t* out) {
  return LastWhere(IdsInBlock(block), predicate, out);
}

bool FirstIdInBlock(BlockId block, int32_t* out) { return IdAt(block, 0, out); }

// An empty list asks for index -1, which IdAt refuses.
bool LastIdInBlock(BlockId block, int32_t* out) {
  return IdAt(block, BlockLongCount(block) - 1, out);
}

bool AppendIdToBlock(BlockId block, int32_t id) {
  const int32_t count = BlockLongCount(block);
  if (!CheckBlockId(block) || !ResizeBlock(block, (count + 1) * kIdBytes)) return false;
  if (WriteBlockLong(block, count, id)) return true;
  // A failed write takes the new place away again, so the list does not keep an element without an
  // id.
  ResizeBlock(block, count * kIdBytes);
  return false;
}

bool InsertIdAt(BlockId block, int32_t index, int32_t id) {
  const int32_t count = BlockLongCount(block);
  // An index equal to the count is allowed and puts the id at the end.
  if (!CheckBlockId(block) || index < 0 || index > count) return false;
  // Opens a gap of one id by replacing 0 bytes with 4: for index 1 that is at byte 4, and the
  // later ids move up. A failed write closes the gap again.
  if (!ResizeBlockRange(block, index * kIdBytes, 0, kIdBytes)) return false;
  if (WriteBlockLong(block, index, id)) return true;
  ResizeBlockRange(block, index * kIdBytes, kIdBytes, 0);
  return false;
}

bool DeleteIdAt(BlockId block, int32_t index) {
  if (index < 0 || index >= BlockLongCount(block)) return false;
  return ResizeBlockRange(block, index * kIdBytes, kIdBytes, 0);
}

bool MoveIdToFront(BlockId block, int32_t index) { return RotateIds(block, index, true); }
bool MoveIdToEnd(BlockId block, int32_t index) { return RotateIds(block, index, false); }

// Removes one occurrence, the last; earlier equal ids stay.
bool RemoveIdFromHandle(int32_t id, MemHandle handle) {
  const std::span<int32_t> ids = HandleIds(handle);
  int32_t index = -1;
  if (!FindIdBackwards(handle, id, 0, static_cast<int32_t>(ids.size()), &index)) return false;
  return DeleteMemHandleRange(handle, index * kIdBytes, kIdBytes);
}

// A missing list counts as an empty one.
int32_t IdCountInProperty(CellId object, PropertyKey key) {
  BlockId block = kNoBlock;
  if (!ListBlock(object, key, &block)) return 0;
  return BlockLongCount(block);
}

std::vector<int32_t> IdsInProperty(CellId object, PropertyKey key) {
  BlockId block = kNoBlock;
  if (!ListBlock(object, key, &block)) return {};
  return IdsInBlock(block);
}

bool FirstIdInProperty(CellId object, PropertyKey key, int32_t* out) {
  BlockId block = kNoBlock;
  return ListBlock(object, key, &block) && FirstIdInBlock(block, out);
}

// Reads the end under a single lock instead of counting first and reading afterwards.
bool LastIdInProperty(CellId object, PropertyKey key, int32_t* out) {
  BlockId block = kNoBlock;
  return ListBlock(object, key, &block) && ReadListEnd(block, out);
}

bool IdInPropertyAt(CellId object, PropertyKey key, int32_t index, int32_t* out) {
  BlockId block = kNoBlock;
  return ListBlock(object, key, &block) && IdAt(block, index, out);
}

bool FindIdInProperty(CellId object, PropertyKey key, int32_t id, int32_t* index) {
  BlockId block = kNoBlock;
  return ListBlock(object, key, &block) && FindIdInBlock(block, id, index);
}

bool ForEachIdInProperty(CellId object, PropertyKey key, IdRoutine routine) {
  BlockId block = kNoBlock;
  return ListBlock(object, key, &block) && ForEachIdInBlock(block, routine);
}

bool ForEachIdInPropertyBackwards(CellId object, PropertyKey key, IdRoutine routine) {
  BlockId block = kNoBlock;
  return ListBlock(object, key, &block) && ForEachIdInBlockBackwards(block, routine);
}

bool ForEachIdInPropertyPolling(CellId object, PropertyKey key, IdRoutine routine) {
  BlockId block = kNoBlock;
  return ListBlock(object, key, &block) && ForEachIdInBlockPolling(block, routine);
}

// The extra value is passed unchanged to the routine with every id.
bool ForEachIdPairInProperty(CellId object, PropertyKey key, void (*routine)(int32_t, int32_t),
                             int32_t extra) {
  BlockId block = kNoBlock;
  if (!ListBlock(object, key, &block)) return false;
  for (int32_t id : IdsInBlock(block)) routine(id, extra);
  return true;
}

bool FindIdInPropertyWhere(CellId object, PropertyKey key, IdPredicate predicate, int32_t* out) {
  return LastWhere(IdsInProperty(object, key), predicate, out);
}

bool AddIdToProperty(CellId object, PropertyKey key, int32_t id) {
  BlockId block = kNoBlock;
  if (ListBlock(object, key, &block)) return AppendIdToBlock(block, id);
  if (!IsObjectCell(object) || !NewBlockOfLongs(1, &block)) return false;
  // The id is written before the block is attached, so the object does not get a list with an
  // unset element. If either step fails nothing owns the new block, and it is freed here.
  if (!WriteBlockLong(block, 0, id) || !AddProperty(object, key, block)) {
    FreeBlock(block);
    return false;
  }
  return true;
}

bool InsertIdInProperty(CellId object, PropertyKey key, int32_t index, int32_t id) {
  BlockId block = kNoBlock;
  if (ListBlock(object, key, &block)) return InsertIdAt(block, index, id);
  // A missing list is treated as empty, where 0 is the only valid place to insert.
  return index == 0 && AddIdToProperty(object, key, id);
}

bool DeleteIdInProperty(CellId object, PropertyKey key, int32_t index, int32_t* remaining) {
  BlockId block = kNoBlock;
  if (!ListBlock(object, key, &block)) return false;
  // Counted before the deletion, which may free the block. A remaining count of 0 tells the caller
  // that the property is gone too.
  const int32_t count = BlockLongCount(block);
  if (!DeleteListElement(object, key, block, index, count)) return false;
  *remaining = count - 1;
  return true;
}

bool DeleteIdInPropertyAt(CellId object, PropertyKey key, int32_t index) {
  int32_t remaining = 0;
  return DeleteIdInProperty(object, key, index, &remaining);
}

// The search fills index and count before the deletion uses them, and its lock has ended by then,
// so the block is free to be resized.
bool RemoveIdFromProperty(CellId object, PropertyKey key, int32_t id) {
  BlockId block = kNoBlock;
  int32_t index = -1;
  int32_t count = 0;
  return ListBlock(object, key, &block) && FindLastInList(block, id, &index, &count) &&
         DeleteListElement(object, key, block, index, count);
}

// Replaces an existing element only; an index equal to the count is refused and does not extend
// the list.
bool SetIdInPropertyAt(CellId object, PropertyKey key, int32_t index, int32_t id) {
  BlockId block = kNoBlock;
  if (!ListBlock(object, key, &block) || index < 0 || index >= BlockLongCount(block)) return false;
  return WriteBlockLong(block, index, id);
}

}  // namespace korvel
