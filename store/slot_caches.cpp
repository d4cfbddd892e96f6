// The current object and the caches of its slot lists.

#include <algorithm>
#include <array>
#include <cstring>

#include "store/block_content.h"
#include "store/block_properties.h"
#include "store/block_store.h"
#include "store/cell_space_passes.h"
#include "store/object_kinds.h"
#include "store/property_table.h"
#include "store/slot_lists.h"

namespace korvel {

namespace {

// How a list is stored: a block of entries, or the property's own 32-bit value.
enum class SlotForm : uint8_t { Block, Value };

// A list takes at most capacity times entryBytes bytes when stored, 36 * 4 = 144 for the cell
// slots, and that has to fit the kLargestSlotList * 4 byte buffers used below. In the cache an
// entry has the same width whatever its stored size.
struct SlotListDescriptor {
  PropertyKey key;
  int32_t capacity;
  int32_t entryBytes;
  SlotForm form;
  // Lists of cells and blocks lose their trailing empty slots when written back.
  bool trimmed;
  int32_t empty;
};

// Rows are found by the numeric value of SlotListKind, so their order must follow that enum.
constexpr std::array<SlotListDescriptor, kSlotListKindCount> kSlotLists = {{
    {kCodeRecordKey, 4, 1, SlotForm::Value, false, 0},
    {kFlagWordKey, 1, 4, SlotForm::Value, false, 0},
    {kByteSlotsKey, 32, 1, SlotForm::Block, false, 0},
    {kCellSlotsKey, 36, 4, SlotForm::Block, true, -1},
    {kValueSlotsKey, 32, 4, SlotForm::Block, false, -1},
    {kExtraCellSlotsKey, 32, 4, SlotForm::Block, true, -1},
    {kAuxCellSlotsKey, 32, 4, SlotForm::Block, true, -1},
    // Twelve: a variable window keeps four line columns of three blocks each.
    {kBlockSlotsKey, 12, 4, SlotForm::Block, true, -1},
    {kEightValueSlotsKey, 8, 4, SlotForm::Block, false, -1},
}};

SlotListState state;

const SlotListDescriptor& Descriptor(SlotListKind kind) {
  return kSlotLists[static_cast<size_t>(kind)];
}

SlotCache& CacheOf(SlotListKind kind) { return state.caches[static_cast<size_t>(kind)]; }

// Nothing is stored here: changes not yet written back are lost. The entries stay as they are,
// since Load refills them before the next use.
void Forget(SlotCache& cache) {
  cache.owner = kNoCell;
  cache.length = 0;
  cache.changed = false;
}

void WriteBack(SlotListKind kind) {
  SlotCache& cache = CacheOf(kind);
  if (!cache.changed) return;
  cache.changed = false;
  // An owner that went without its caches being dropped keeps nothing.
  if (!IsObjectCell(cache.owner)) return;
  const SlotListDescriptor& list = Descriptor(kind);
  if (list.form == SlotForm::Value) {
    int32_t value = 0;
    if (kind == SlotListKind::CodeRecord) {
      // The four entries are packed one byte each in memory order. Load unpacks them with the same
      // kind of copy, so each byte returns to its own slot.
      std::array<uint8_t, 4> bytes{};
      for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(cache.entries[i]);
      std::memcpy(&value, bytes.data(), 4);
    } else {
      value = cache.entries[0];
    }
    SetProperty(cache.owner, list.key, value);
    return;
  }
  int32_t length = cache.length;
  // Only the tail is cut, because a gap inside the list keeps later slots in position: 5, -1, 9,
  // -1, -1 is stored as 5, -1, 9, twelve bytes.
  if (list.trimmed) {
    while (length > 0 && cache.entries[static_cast<size_t>(length - 1)] == list.empty) --length;
  }
  std::array<uint8_t, kLargestSlotList * 4> bytes{};
  if (list.entryBytes == 1) {
    for (int32_t i = 0; i < length; ++i)
      bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(cache.entries[static_cast<size_t>(i)]);
  } else {
    std::memcpy(bytes.data(), cache.entries.data(), static_cast<size_t>(length) * 4);
  }
  WriteBlockProperty(cache.owner, list.key, bytes, length * list.entryBytes);
}

void Load(SlotListKind kind) {
  SlotCache& cache = CacheOf(kind);
  const SlotListDescriptor& list = Descriptor(kind);
  // Ownership is taken before the object test, so an id that names no object is cached as an empty
  // list and not loaded again on each request.
  cache.owner = state.currentObject;
  cache.changed = false;
  cache.length = 0;
  cache.entries.fill(list.empty);
  if (!IsObjectCell(cache.owner)) return;
  if (list.form == SlotForm::Value) {
    int32_t value = 0;
    const bool present = GetProperty(cache.owner, list.key, &value);
    cache.length = list.capacity;
    if (kind == SlotListKind::FlagWord) {
      cache.entries[0] = present ? value : 0;
      return;
    }
    std::array<uint8_t, 4> bytes{};
    std::memcpy(bytes.data(), &value, 4);
    for (size_t i = 0; i < bytes.size(); ++i) cache.entries[i] = present ? bytes[i] : 0;
    // An analysis object without a record takes its class's defaults; the cache is its
    // already, so the defaults land in it.
    if (!present) DefaultCodeRecordByKind().Lookup(WindowKindOfObject(cache.owner))();
    return;
  }
  std::array<uint8_t, kLargestSlotList * 4> bytes{};
  int32_t count = 0;
  ReadBlockProperty(cache.owner, list.key, bytes, list.capacity * list.entryBytes, &count);
  // A partial entry at the end is ignored: 10 stored bytes of a 4-byte list give 2 slots, and the
  // rest keep the empty value filled in above.
  cache.length = count / list.entryBytes;
  if (list.entryBytes == 1) {
    for (int32_t i = 0; i < cache.length; ++i)
      cache.entries[static_cast<size_t>(i)] = bytes[static_cast<size_t>(i)];
  } else {
    std::memcpy(cache.entries.data(), bytes.data(), static_cast<size_t>(cache.length) * 4);
  }
}

}  // namespace

const SlotListState& GetSlotListState() { return state; }
void ResetSlotListState() { state = SlotListState{}; }

PropertyKey SlotListKey(SlotListKind kind) { return Descriptor(kind).key; }
int32_t SlotListCapacity(SlotListKind kind) { return Descriptor(kind).capacity; }

CellId CurrentSlotObject() { return state.currentObject; }

void CallWithCurrentObject(CellId object, SlotRoutine routine) {
  CurrentObjectScope scope(object);
  routine();
}

// The caches are not touched: each stays with its former owner until BringSlotCache asks for that
// kind. Nested calls must hand their saved ids back to PopCurrentObject in reverse order.
void PushCurrentObject(CellId object, CellId* saved) {
  *saved = state.currentObject;
  state.currentObject = object;
}

void PopCurrentObject(CellId saved) { state.currentObject = saved; }

CellId& CurrentSlotObjectWord() { return state.currentObject; }

// There is one cache per kind, so the former owner's changes must be written back before Load
// overwrites them. The result is false only when there is no current object; an id that names no
// object still gives true, with an empty list.
bool BringSlotCache(SlotListKind kind) {
  if (state.currentObject < 0) return false;
  SlotCache& cache = CacheOf(kind);
  if (cache.owner == state.currentObject) return true;
  WriteBack(kind);
  Load(kind);
  return true;
}

SlotCache& SlotCacheOf(SlotListKind kind) { return CacheOf(kind); }

// Grows the stored block to the list's full capacity ahead of time, so a later write-back never
// has more bytes than the block already holds. Value lists have no block and a non-object has
// nothing to store, so both count as success. It works from the stored bytes, not the cache, so
// pending changes stay pending.
bool ReserveSlotListWriteBack(CellId object, SlotListKind kind) {
  const SlotListDescriptor& list = Descriptor(kind);
  if (list.form != SlotForm::Block || !IsObjectCell(object)) return true;
  const int32_t full = list.capacity * list.entryBytes;
  std::array<uint8_t, kLargestSlotList * 4> bytes{};
  int32_t count = 0;
  ReadBlockProperty(object, list.key, bytes, full, &count);
  // The stored entries, then empty ones: a cache loaded from it reads the same slots.
  for (int32_t at = count; at + list.entryBytes <= full; at += list.entryBytes) {
    std::memcpy(&bytes[static_cast<size_t>(at)], &list.empty, static_cast<size_t>(list.entryBytes));
  }
  int32_t block = kNoBlock;
  if (GetProperty(object, list.key, &block) && HoldsBlock(block)) {
    if (BlockSize(block) >= full) return true;
    // The old size is kept so that a failed write can shrink the block back to its former length.
    const int32_t was = BlockSize(block);
    if (!ResizeBlock(block, full)) return false;
    if (WriteBlockBytes(std::span<const uint8_t>(bytes).first(static_cast<size_t>(full)), block, 0,
                        full)) {
      return true;
    }
    ResizeBlock(block, was);
    return false;
  }
  BlockId made = kNoBlock;
  if (!NewBlockFromBytes(bytes, full, &made)) return false;
  // Until the property holds the new block nothing else refers to it, so it is freed if the
  // property cannot be set.
  if (SetProperty(object, list.key, made)) return true;
  FreeBlock(made);
  return false;
}

void WriteBackSlotCaches() {
  for (size_t kind = 0; kind < kSlotListKindCount; ++kind)
    WriteBack(static_cast<SlotListKind>(kind));
}

void ForgetSlotCaches() {
  for (SlotCache& cache : state.caches) Forget(cache);
}

void DropSlotCachesOf(CellId object) {
  // Caches without an owner hold kNoCell, so a negative id must not reach the comparison.
  if (object < 0) return;
  for (SlotCache& cache : state.caches) {
    if (cache.owner == object) Forget(cache);
  }
}

void DropSlotCacheOf(CellId object, PropertyKey key) {
  for (size_t kind = 0; kind < kSlotListKindCount; ++kind) {
    SlotCache& cache = state.caches[kind];
    // Other lists of the same object keep their cached changes.
    if (kSlotLists[kind].key == key && cache.owner == object && object >= 0) Forget(cache);
  }
}

// Only the current object's id is renumbered. The caches' owner ids are not, so caches must be
// written back and forgotten before ids change.
void RenumberCurrentSlotObject() { RenumberCellId(&state.currentObject); }

}  // namespace korvel
