/*
 * Reads typed values out of cells after checking that the cell has the expected kind and, for
 * vectors, the expected element type. Nearly all readers go through ReadKind, which copies the
 * cell's words, so that results come from a local record and not from a pointer into the space.
 * Plain readers hand out block and cell ids without adding a reference. The locking readers retain
 * the cell first and then lock its block, and UnlockVectorCell undoes both in reverse.
 */
#include "store/cell_readers.h"

#include "foundation/error_state.h"
#include "store/block_content.h"

namespace korvel {

namespace {

using enum CellKind;

// The cell's words when it is of the kind; false for a negative id, a bad id (posted), a
// pending error or another kind.
bool ReadKind(CellId id, CellKind kind, Cell* words) {
  // The order matters: a negative id is turned away quietly, and a pending error is noticed before
  // CheckCell could post another on top of it.
  if (id < 0 || PollErrorPending() || !CheckCell(id)) return false;
  *words = ReadCellRecord(id);
  return static_cast<CellKind>(words->kind) == kind;
}

// The element type sits in the low 16 bits of third, so the comparison ignores the upper half.
bool ReadVector(CellId id, ElementType type, Cell* words) {
  return ReadKind(id, KindTypedVector, words) &&
         static_cast<uint16_t>(words->third) == static_cast<uint16_t>(type);
}

// Locks the cell's block for reading, keeping a reference to the cell in the lock record.
bool LockCellBlock(CellId id, BlockId block, MemHandle* handle, CellLockRecord* lock) {
  // The reference is taken before the lock, so the block cannot lose its owner while locked, and
  // it is given back if the lock fails.
  RetainCell(id);
  if (!LockBlockForRead(block, handle, &lock->block)) {
    ReleaseCell(id);
    return false;
  }
  // Set after the lock succeeds; a failed lock leaves the record's cell field as the caller had
  // it.
  lock->cell = id;
  return true;
}

bool LockVector(CellId id, ElementType type, MemHandle* handle, CellLockRecord* lock) {
  Cell words;
  return ReadVector(id, type, &words) && LockCellBlock(id, words.fcdr, handle, lock);
}

}  // namespace

bool GetListCell(CellId id, BlockId* block, int32_t* count) {
  Cell words;
  if (!ReadKind(id, KindCellList, &words)) return false;
  *block = words.fcdr;
  *count = words.fcar;
  return true;
}

bool GetListCellCount(CellId id, int32_t* count) {
  BlockId block = kNoBlock;
  return GetListCell(id, &block, count);
}

// The index is checked by ReadBlockLong against the block, not against the count in the cell. The
// element comes back without a reference of its own, so a caller that keeps it must retain it.
bool GetListCellElement(CellId id, int32_t index, CellId* element) {
  BlockId block = kNoBlock;
  int32_t count = 0;
  if (!GetListCell(id, &block, &count)) return false;
  return ReadBlockLong(block, index, element);
}

bool GetVectorCellBlock(CellId id, ElementType* type, BlockId* block) {
  Cell words;
  if (!ReadKind(id, KindTypedVector, &words)) return false;
  *type = static_cast<ElementType>(static_cast<uint16_t>(words.third));
  *block = words.fcdr;
  return true;
}

bool GetNumberVectorBlock(CellId id, BlockId* block) {
  Cell words;
  if (!ReadVector(id, ElementType::Double, &words)) return false;
  *block = words.fcdr;
  return true;
}

bool GetLongVectorBlock(CellId id, BlockId* block) {
  Cell words;
  if (!ReadVector(id, ElementType::Long, &words)) return false;
  *block = words.fcdr;
  return true;
}

bool GetBooleanVectorBlock(CellId id, BlockId* block) {
  Cell words;
  if (!ReadVector(id, ElementType::Boolean, &words)) return false;
  *block = words.fcdr;
  return true;
}

bool GetWordVectorCell(CellId id, BlockId* block, int32_t* count) {
  Cell words;
  if (!ReadVector(id, ElementType::Short, &words)) return false;
  *block = words.fcdr;
  *count = words.fcar;
  return true;
}

bool GetTextVectorOfCell(CellId id, TextVector* vector) {
  // Does not go through ReadKind and so does not poll for a pending error. A bad or free id is
  // still posted by CheckCell.
  if (id < 0 || !CheckCell(id)) return false;
  const Cell words = ReadCellRecord(id);
  if (static_cast<CellKind>(words.kind) != KindTextVector) return false;
  *vector = TextVector{words.fcar, words.fcdr, words.third};
  return true;
}

bool GetTextCellItem(CellId id, int32_t index, CountedString* item) {
  Cell words;
  if (!ReadKind(id, KindTextVector, &words)) return false;
  return GetTextVectorItem(TextVector{words.fcar, words.fcdr, words.third}, index, item);
}

bool LockNumberVectorCell(CellId id, MemHandle* handle, CellLockRecord* lock) {
  return LockVector(id, ElementType::Double, handle, lock);
}

bool LockBooleanVectorCell(CellId id, MemHandle* handle, CellLockRecord* lock) {
  return LockVector(id, ElementType::Boolean, handle, lock);
}

bool LockLongVectorCell(CellId id, MemHandle* handle, CellLockRecord* lock) {
  return LockVector(id, ElementType::Long, handle, lock);
}

bool LockListCell(CellId id, MemHandle* handle, int32_t* count, CellLockRecord* lock) {
  Cell words;
  // The count is written after both steps succeed, so it is untouched on failure.
  if (!ReadKind(id, KindCellList, &words) || !LockCellBlock(id, words.fcdr, handle, lock)) {
    return false;
  }
  *count = words.fcar;
  return true;
}

void UnlockVectorCell(CellLockRecord* lock) {
  // The block is unlocked before the cell is released, because that release may be the last one
  // and free the block.
  UnlockBlock(lock->block);
  lock->block = BlockLockRecord{};
  const CellId cell = lock->cell;
  // The record is cleared before the release, so it does not go on naming a cell that may be
  // freed.
  lock->cell = kNoCell;
  ReleaseCellIfAny(cell);
}

}  // namespace korvel
