// The slot operations, each on the current object's cache of its list.

#include "store/slot_lists.h"

#include "store/block_content.h"
#include "store/block_lists.h"
#include "store/block_properties.h"
#include "store/block_store.h"
#include "store/object_kinds.h"
#include "store/property_table.h"

namespace korvel {

namespace {

// The list's cache at the current object, when the slot lies inside its buffer.
SlotCache* CacheFor(SlotListKind kind, int32_t slot) {
  // The range is tested before the cache is brought over, so a refused slot neither loads a list
  // nor pushes another owner's list out. With a capacity of 12, slots 0 to 11 pass.
  if (slot < 0 || slot >= SlotListCapacity(kind) || !BringSlotCache(kind)) return nullptr;
  return &SlotCacheOf(kind);
}

// Every byte value and flag word is a valid entry, so those lists have no spare value for absent
// and read as 0. Ids and values use -1, which is why their getters test for >= 0.
int32_t EmptyOf(SlotListKind kind) {
  switch (kind) {
    case SlotListKind::CodeRecord: case SlotListKind::FlagWord: case SlotListKind::Bytes:
      return 0;
    default:
      return -1;
  }
}

// The entry in the slot, or the list's empty value past the length.
int32_t Entry(SlotListKind kind, int32_t slot) {
  const SlotCache* cache = CacheFor(kind, slot);
  // A refused slot and one past the length give the same answer, so a caller of Entry cannot tell
  // them apart.
  if (cache == nullptr || slot >= cache->length) return EmptyOf(kind);
  return cache->entries[static_cast<size_t>(slot)];
}

// Stores the entry, filling any gap with the empty value; false when refused.
bool Store(SlotListKind kind, int32_t slot, int32_t value) {
  SlotCache* cache = CacheFor(kind, slot);
  if (cache == nullptr) return false;
  // With length 2 and slot 5, entries 2 to 5 become empty and the length 6; the entry itself is
  // then set below. A slot below the length skips the loop.
  while (cache->length <= slot)
    cache->entries[static_cast<size_t>(cache->length++)] = EmptyOf(kind);
  cache->entries[static_cast<size_t>(slot)] = value;
  cache->changed = true;
  return true;
}

// An empty slot of an analysis object is computed by its class, then looked up once more.
int32_t EntryComputed(SlotListKind kind, int32_t slot) {
  const int32_t entry = Entry(kind, slot);
  // A refused slot reads as -1 too, so the range is tested again: the class's routine must not run
  // for a slot that can never be filled.
  if (entry >= 0 || slot < 0 || slot >= SlotListCapacity(kind)) return entry;
  const SlotComputationRoutine compute =
      SlotComputationByKind().Lookup(WindowKindOfObject(CurrentSlotObject()));
  if (compute == SlotComputationByKind().Fallback()) return entry;
  compute(slot);
  // The routine may have moved this cache to other objects, so the lookup starts again from
  // CacheFor. If the routine stored nothing, the answer is still the empty value.
  return Entry(kind, slot);
}

// A refused slot is detected before the retain, so the cell's count is untouched when kNoCell is
// answered.
CellId StoreCell(SlotListKind kind, int32_t slot, CellId cell, bool releasePrevious) {
  if (CacheFor(kind, slot) == nullptr) return kNoCell;
  const CellId previous = Entry(kind, slot);
  // The retain must precede the release. For a cell already in the slot with count 1 the count
  // goes 1, 2, 1; the other order would reach 0 and free the cell being stored.
  RetainCellIfAny(cell);
  Store(kind, slot, cell);
  if (releasePrevious) ReleaseCellIfAny(previous);
  return cell;
}

void ClearCell(SlotListKind kind, int32_t slot) {
  if (CacheFor(kind, slot) == nullptr) return;
  const CellId previous = Entry(kind, slot);
  // Storing past the length would only lengthen the list: clearing slot 9 of a list of length 3
  // would grow it to 10 empty entries.
  if (slot < SlotCacheOf(kind).length) Store(kind, slot, kNoCell);
  ReleaseCellIfAny(previous);
}

// Writes back the object's cache of the list, then the list's cells or blocks go with it.
template <typename Release>
void DropList(CellId object, SlotListKind kind, Release release) {
  const SlotCache& cache = SlotCacheOf(kind);
  // Entries may exist only in the cache, so they are written back for the property read below to
  // find them. When another object owns the cache, this object's list is already in its property.
  if (cache.owner == object) {
    WriteBackSlotCaches();
    // The cache must forget the list, or a later write-back could put the property back with ids
    // that were released.
    DropSlotCacheOf(object, SlotListKey(kind));
  }
  int32_t block = kNoBlock;
  if (!IsObjectCell(object) || !GetProperty(object, SlotListKey(kind), &block)) return;
  // The property goes before its contents, so that nothing can find the list while its cells or
  // blocks are being released.
  RemoveProperty(object, SlotListKey(kind));
  release(block);
}

}  // namespace

bool GetCellSlot(int32_t slot, CellId* out) {
  *out = EntryComputed(SlotListKind::Cells, slot);
  return *out >= 0;
}

// Unlike GetCellSlot, this never runs the class's computation, so it can ask about a slot without
// filling it.
bool HasCellSlot(int32_t slot, CellId* out) {
  *out = Entry(SlotListKind::Cells, slot);
  return *out >= 0;
}

CellId SetCellSlot(int32_t slot, CellId cell) {
  return StoreCell(SlotListKind::Cells, slot, cell, true);
}

void ClearCellSlot(int32_t slot) { ClearCell(SlotListKind::Cells, slot); }

void ClearCellSlots() {
  if (!BringSlotCache(SlotListKind::Cells)) return;
  SlotCache& cache = SlotCacheOf(SlotListKind::Cells);
  for (int32_t slot = 0; slot < cache.length; ++slot) {
    const CellId cell = cache.entries[static_cast<size_t>(slot)];
    // The slot is emptied before the release, so the cache never names a cell that may already be
    // gone. The length stays as it was.
    cache.entries[static_cast<size_t>(slot)] = kNoCell;
    ReleaseCellIfAny(cell);
  }
  cache.changed = true;
}

bool GetValueSlot(int32_t slot, int32_t* out) {
  *out = EntryComputed(SlotListKind::Values, slot);
  return *out >= 0;
}

// The value is answered even when the slot is refused, unlike SetCellSlot, so the result does not
// show whether it was stored.
int32_t SetValueSlot(int32_t slot, int32_t value) {
  Store(SlotListKind::Values, slot, value);
  return value;
}

void ClearValueSlots() {
  if (!BringSlotCache(SlotListKind::Values)) return;
  SlotCache& cache = SlotCacheOf(SlotListKind::Values);
  for (int32_t slot = 0; slot < cache.length; ++slot) cache.entries[static_cast<size_t>(slot)] = -1;
  cache.changed = true;
}

bool GetEightValueSlot(int32_t slot, int32_t* out) {
  *out = Entry(SlotListKind::EightValues, slot);
  return *out >= 0;
}

int32_t SetEightValueSlot(int32_t slot, int32_t value) {
  Store(SlotListKind::EightValues, slot, value);
  return value;
}

uint8_t GetByteSlot(int32_t slot) { return static_cast<uint8_t>(Entry(SlotListKind::Bytes, slot)); }

void SetByteSlot(int32_t slot, uint8_t byte) { Store(SlotListKind::Bytes, slot, byte); }

// The lookup moves the byte cache to this object and the scope restores only the current object,
// so the next byte read for the former object loads its list again.
uint8_t GetByteSlotOf(CellId object, int32_t slot) {
  CurrentObjectScope scope(object);
  return GetByteSlot(slot);
}

bool GetExtraCellSlot(int32_t slot, CellId* out) {
  *out = Entry(SlotListKind::ExtraCells, slot);
  return *out >= 0;
}

bool HasExtraCellSlot(int32_t slot) { return Entry(SlotListKind::ExtraCells, slot) >= 0; }

CellId SetExtraCellSlot(int32_t slot, CellId cell) {
  return StoreCell(SlotListKind::ExtraCells, slot, cell, true);
}

void ClearExtraCellSlot(int32_t slot) { ClearCell(SlotListKind::ExtraCells, slot); }

void ClearExtraCellSlotOf(CellId object, int32_t slot) {
  CurrentObjectScope scope(object);
  ClearExtraCellSlot(slot);
}

bool GetAuxCellSlot(int32_t slot, CellId* out) {
  *out = Entry(SlotListKind::AuxCells, slot);
  return *out >= 0;
}

CellId SetAuxCellSlot(int32_t slot, CellId cell) {
  return StoreCell(SlotListKind::AuxCells, slot, cell, true);
}

void ClearAuxCellSlot(int32_t slot) { ClearCell(SlotListKind::AuxCells, slot); }

void HandOverAuxCellSlot(int32_t slot, CellId cell) {
  if (CacheFor(SlotListKind::AuxCells, slot) == nullptr) return;
  // An empty entry past the length changes nothing a reader sees, so the list is not lengthened
  // for it.
  if (cell == kNoCell && slot >= SlotCacheOf(SlotListKind::AuxCells).length) return;
  Store(SlotListKind::AuxCells, slot, cell);
}

void DropAuxCellSlots(CellId object) {
  DropList(object, SlotListKind::AuxCells, [](BlockId block) {
    if (block != kNoBlock) ReleaseCellBlock(block);
  });
}

bool GetBlockSlot(int32_t slot, BlockId* out) {
  *out = Entry(SlotListKind::Blocks, slot);
  return *out >= 0;
}

void SetBlockSlot(int32_t slot, BlockId block) { Store(SlotListKind::Blocks, slot, block); }

void ReplaceBlockSlot(int32_t slot, BlockId block) {
  if (CacheFor(SlotListKind::Blocks, slot) == nullptr) return;
  const BlockId previous = Entry(SlotListKind::Blocks, slot);
  Store(SlotListKind::Blocks, slot, block);
  // Putting the same block back must not free it, since no retain protects it here as one does in
  // StoreCell.
  if (previous != block) FreeBlockIfAny(previous);
}

bool NewBlockSlot(int32_t slot, int32_t size) {
  // Tested before the allocation, so a refused slot never leaves a new block without an owner.
  if (CacheFor(SlotListKind::Blocks, slot) == nullptr) return false;
  BlockId block = kNoBlock;
  if (!NewBlock(size, &block)) return false;
  ReplaceBlockSlot(slot, block);
  return true;
}

void ClearBlockSlot(int32_t slot) {
  if (CacheFor(SlotListKind::Blocks, slot) == nullptr) return;
  const BlockId previous = Entry(SlotListKind::Blocks, slot);
  if (slot < SlotCacheOf(SlotListKind::Blocks).length) Store(SlotListKind::Blocks, slot, kNoBlock);
  FreeBlockIfAny(previous);
}

void DropBlockSlots(CellId object) {
  DropList(object, SlotListKind::Blocks, [](BlockId list) {
    if (list != kNoBlock) FreeBlockList(list);
  });
}

// The wider result keeps -1 apart from the byte values: 0xFE is answered as 254.
int16_t GetObjectCodeByte(int32_t index) {
  if (index < 0 || index >= 4) return -1;
  return static_cast<int16_t>(Entry(SlotListKind::CodeRecord, index));
}

int16_t GetObjectCodeByteOf(CellId object, int32_t index) {
  CurrentObjectScope scope(object);
  return GetObjectCodeByte(index);
}

void SetObjectCodeByte(int32_t index, uint8_t byte) {
  // A negative index changes nothing at all; an index of 4 or more leaves the bytes alone and only
  // causes a write-back.
  if (!Store(SlotListKind::CodeRecord, index, byte) && index >= 4 &&
      BringSlotCache(SlotListKind::CodeRecord)) {
    SlotCacheOf(SlotListKind::CodeRecord).changed = true;
  }
}

bool TestObjectFlag(int32_t bit) {
  if (bit < 0 || bit >= 32) return false;
  // The shift is done unsigned, so bit 31 of a word that is negative as int32_t still gives 0 or
  // 1.
  return ((static_cast<uint32_t>(Entry(SlotListKind::FlagWord, 0)) >> bit) & 1U) != 0;
}

bool TestObjectFlagOf(CellId object, int32_t bit) {
  CurrentObjectScope scope(object);
  return TestObjectFlag(bit);
}

void SetObjectFlag(int32_t bit, bool on) {
  if (bit < 0 || bit >= 32) return;
  // The whole word is read, changed and stored, so the other bits survive: turning on bit 4 in
  // 0x80000000 gives 0x80000010.
  auto word = static_cast<uint32_t>(Entry(SlotListKind::FlagWord, 0));
  word = on ? (word | (1U << bit)) : (word & ~(1U << bit));
  Store(SlotListKind::FlagWord, 0, static_cast<int32_t>(word));
}

void SetObjectFlagOf(CellId object, int32_t bit, bool on) {
  CurrentObjectScope scope(object);
  SetObjectFlag(bit, on);
}

}  // namespace korvel
