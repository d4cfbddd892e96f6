/*
 * Reads typed values through the current object's cell slots and builds new cells straight into
 * them. A read goes from slot to cell to block: GetCellSlot finds the cell, computing an empty one
 * where its class can, and the kind and element type are checked before the block is read. A write
 * constructs a cell, hands it to a setter that retains it and gives up its own reference. Blocks
 * handed out still belong to the slot's cell, so they are good only while it lives.
 */
#include "store/slot_readers.h"

#include "store/block_content.h"
#include "store/cell_constructors.h"
#include "store/slot_lists.h"

namespace korvel {

namespace {

// The slot's cell when it is live and of the kind.
bool SlotCellOfKind(int32_t slot, CellKind kind, Cell* out) {
  CellId cell = kNoCell;
  const Cell* live = GetCellSlot(slot, &cell) ? FindLiveCell(cell) : nullptr;
  if (live == nullptr || live->kind != static_cast<uint16_t>(kind)) return false;
  *out = *live;
  return true;
}

bool VectorElementBlock(int32_t slot, ElementType type, BlockId* block) {
  // The starting value is never compared: when GetSlotVector fails, the test stops there.
  ElementType found = ElementType::Long;
  return GetSlotVector(slot, &found, block) && found == type;
}

// A new cell, stored in the slot; the slot's retain replaces the constructor's reference.
bool StoreNewCell(CellId cell, CellId (*store)(int32_t, CellId), int32_t slot) {
  // A refused store answers kNoCell, which differs from the new cell. The release then takes the
  // count from 1 to 0 and the cell goes; after a successful store it goes from 2 to 1.
  const bool stored = store(slot, cell) == cell;
  ReleaseCell(cell);
  return stored;
}

}  // namespace

bool GetSlotVector(int32_t slot, ElementType* type, BlockId* block) {
  Cell cell;
  if (!SlotCellOfKind(slot, CellKind::KindTypedVector, &cell)) return false;
  *type = static_cast<ElementType>(static_cast<uint16_t>(cell.third & 0xFFFF));
  *block = cell.fcdr;
  return true;
}

bool GetSlotCaseIndexBlock(int32_t slot, BlockId* block) {
  CellId cell = kNoCell;
  if (!GetCellSlot(slot, &cell)) return false;
  GetCaseIndexBlock(cell, block);
  return *block != kNoBlock;
}

bool ReadSlotLong(int32_t slot, int32_t k, int32_t* out) {
  BlockId block = kNoBlock;
  return VectorElementBlock(slot, ElementType::Long, &block) && ReadBlockLong(block, k, out);
}

bool ReadSlotDouble(int32_t slot, int32_t k, double* out) {
  BlockId block = kNoBlock;
  return VectorElementBlock(slot, ElementType::Double, &block) && ReadBlockDouble(block, k, out);
}

bool GetSlotTextVector(int32_t slot, TextVector* out) {
  Cell cell;
  if (!SlotCellOfKind(slot, CellKind::KindTextVector, &cell)) return false;
  *out = TextVector{cell.fcar, cell.fcdr, cell.third};
  return true;
}

bool GetSlotTextItem(int32_t slot, int32_t k, CountedString* out) {
  TextVector vector;
  return GetSlotTextVector(slot, &vector) && GetTextVectorItem(vector, k, out);
}

bool PutSlotResult(int32_t slot) {
  CellId cell = kNoCell;
  if (!GetCellSlot(slot, &cell)) return false;
  // The result gets a reference of its own, so clearing the slot later does not take the result
  // away.
  SetResultSlot(RetainCellId(cell));
  return true;
}

bool SetNumberSlot(int32_t slot, const double* value) {
  CellId cell = kNoCell;
  return NewNumberCell(value, &cell) && StoreNewCell(cell, SetCellSlot, slot);
}

bool SetExtraNumberSlot(int32_t slot, const double* value) {
  CellId cell = kNoCell;
  return NewNumberCell(value, &cell) && StoreNewCell(cell, SetExtraCellSlot, slot);
}

bool NewLongVectorInSlot(int32_t slot, int32_t count, BlockId* block) {
  CellId cell = kNoCell;
  // The block is filled in before the store, so on a refused slot it names a vector already
  // released; use it only after true.
  return NewLongVector(count, block, &cell) && StoreNewCell(cell, SetCellSlot, slot);
}

bool NewDoubleVectorInSlot(int32_t slot, int32_t count, BlockId* block) {
  CellId cell = kNoCell;
  return NewNumberVector(count, block, &cell) && StoreNewCell(cell, SetCellSlot, slot);
}

}  // namespace korvel
