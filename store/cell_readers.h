#pragma once
// Typed readers of value cells. Each answers false for a negative id, for a cell of another
// kind or element type, and while an error is pending, so that one failure stops a whole
// computation.
//
// A locked vector or list keeps a reference to its cell until it is unlocked, so that a lock
// and its unlock never change the cell's count.

#include <cstdint>

#include "store/block_store.h"
#include "store/cell_space.h"
#include "store/text_vectors.h"

namespace korvel {

struct CellLockRecord {
  BlockLockRecord block;
  CellId cell = kNoCell;
};

bool GetListCell(CellId id, BlockId* block, int32_t* count);
bool GetListCellCount(CellId id, int32_t* count);
bool GetListCellElement(CellId id, int32_t index, CellId* element);
bool GetVectorCellBlock(CellId id, ElementType* type, BlockId* block);
bool GetNumberVectorBlock(CellId id, BlockId* block);
bool GetLongVectorBlock(CellId id, BlockId* block);
bool GetBooleanVectorBlock(CellId id, BlockId* block);
bool GetWordVectorCell(CellId id, BlockId* block, int32_t* count);
// The one reader that answers while an error is pending.
bool GetTextVectorOfCell(CellId id, TextVector* vector);
// Item index, cut at 255 bytes; an index outside the vector gives the empty string.
bool GetTextCellItem(CellId id, int32_t index, CountedString* item);

// The vector's block locked for reading; the cell is retained until UnlockVectorCell.
bool LockNumberVectorCell(CellId id, MemHandle* handle, CellLockRecord* lock);
bool LockBooleanVectorCell(CellId id, MemHandle* handle, CellLockRecord* lock);
bool LockLongVectorCell(CellId id, MemHandle* handle, CellLockRecord* lock);
bool LockListCell(CellId id, MemHandle* handle, int32_t* count, CellLockRecord* lock);
void UnlockVectorCell(CellLockRecord* lock);

}  // namespace korvel
