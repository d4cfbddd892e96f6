#pragma once
// Object slot lists: numbered small items of an object (result cells, values, bytes, blocks,
// a code record and a flag word), each list a property holding one block, or one plain
// value. Code works on one object at a time, the current object, and each of its lists is
// cached in a fixed buffer: loaded when another object's list is needed first, written back
// when it changed and another object's list is needed.
//
// A slot number at or past a list's buffer is refused: a getter answers empty, a setter
// stores nothing. So is any slot while no object is current. A cache never outlives what
// it holds: the passes that free or renumber cells write the caches back and forget them,
// and releasing an object, or removing one of its cached lists, drops its caches.

#include <array>
#include <cstddef>
#include <cstdint>

#include "store/cell_space.h"
#include "store/property_keys.h"

namespace korvel {

// In the order the caches are written back.
enum class SlotListKind : uint8_t {
  CodeRecord,  // -162, 4 bytes: byte 0 selects the analysis class
  FlagWord,    // -168, 32 bits
  Bytes,       // -158, up to 32 bytes
  Cells,       // -156, up to 36 owned cells
  Values,      // -157, up to 32 plain values
  ExtraCells,  // -164, up to 32 owned cells
  AuxCells,    // -165, up to 32 owned cells
  Blocks,      // -167, up to 12 owned blocks
  EightValues, // -169, up to 8 plain values
};
inline constexpr size_t kSlotListKindCount = 9;
inline constexpr int32_t kLargestSlotList = 36;

struct SlotCache {
  CellId owner = kNoCell;
  int32_t length = 0;  // entries in use; slots past it read as empty
  bool changed = false;
  std::array<int32_t, kLargestSlotList> entries{};  // a byte list keeps one byte per entry
};

struct SlotListState {
  CellId currentObject = kNoCell;
  std::array<SlotCache, kSlotListKindCount> caches;
};

const SlotListState& GetSlotListState();
void ResetSlotListState();

// The list's property key and buffer size.
PropertyKey SlotListKey(SlotListKind kind);
int32_t SlotListCapacity(SlotListKind kind);

// The current object.
CellId CurrentSlotObject();
using SlotRoutine = void (*)();
// Makes the object current for the routine, then restores the previous one.
void CallWithCurrentObject(CellId object, SlotRoutine routine);
void PushCurrentObject(CellId object, CellId* saved);
void PopCurrentObject(CellId saved);
// The word that holds the current object, for a loop that makes one object after another
// current and restores the previous one once, as the statement interpreter's slice does.
CellId& CurrentSlotObjectWord();

// Makes the current object current for the life of a scope.
class CurrentObjectScope {
 public:
  explicit CurrentObjectScope(CellId object) { PushCurrentObject(object, &saved_); }
  ~CurrentObjectScope() { PopCurrentObject(saved_); }
  CurrentObjectScope(const CurrentObjectScope&) = delete;
  CurrentObjectScope& operator=(const CurrentObjectScope&) = delete;

 private:
  CellId saved_ = kNoCell;
};

// Brings the list's cache to the current object: the previous owner's list written back
// when it changed, the current object's loaded. False while no object is current.
bool BringSlotCache(SlotListKind kind);
SlotCache& SlotCacheOf(SlotListKind kind);
// Gives the object's list its whole size (the entries beyond the stored ones empty), so that
// writing its cache back later needs no memory: for a change that must not fail half-way.
bool ReserveSlotListWriteBack(CellId object, SlotListKind kind);
// Writes back every changed cache, in the order of the kinds.
void WriteBackSlotCaches();
// Every cache forgets its owner and what it held, without writing back.
void ForgetSlotCaches();
// The object's caches forget it, without writing back: for an object that is released.
void DropSlotCachesOf(CellId object);
// The object's cache of the list under the key forgets it: the list was removed.
void DropSlotCacheOf(CellId object, PropertyKey key);
// After the cells were compacted: the current object under its new id.
void RenumberCurrentSlotObject();

// Cell slots (-156). The getters do not retain; an empty slot of an analysis object is
// computed by its class and looked up again.
bool GetCellSlot(int32_t slot, CellId* out);
bool HasCellSlot(int32_t slot, CellId* out);
// Stores the cell, retained, filling any gap with -1; a previous occupant is released after
// the new cell is retained. Answers the cell, -1 when refused.
CellId SetCellSlot(int32_t slot, CellId cell);
void ClearCellSlot(int32_t slot);
void ClearCellSlots();

// Value slots (-157): true when not negative; an empty one of an analysis object is
// computed.
bool GetValueSlot(int32_t slot, int32_t* out);
int32_t SetValueSlot(int32_t slot, int32_t value);
void ClearValueSlots();
// Eight-value slots (-169), without computing.
bool GetEightValueSlot(int32_t slot, int32_t* out);
int32_t SetEightValueSlot(int32_t slot, int32_t value);

// Byte slots (-158): 0 past the length.
uint8_t GetByteSlot(int32_t slot);
void SetByteSlot(int32_t slot, uint8_t byte);
uint8_t GetByteSlotOf(CellId object, int32_t slot);

// Second (-164) and third (-165) cell slots: setters release the previous occupant.
bool GetExtraCellSlot(int32_t slot, CellId* out);
bool HasExtraCellSlot(int32_t slot);
CellId SetExtraCellSlot(int32_t slot, CellId cell);
void ClearExtraCellSlot(int32_t slot);
void ClearExtraCellSlotOf(CellId object, int32_t slot);
bool GetAuxCellSlot(int32_t slot, CellId* out);
CellId SetAuxCellSlot(int32_t slot, CellId cell);
void ClearAuxCellSlot(int32_t slot);
// Stores the cell without retaining it or releasing the previous occupant: the slot takes
// the caller's reference, and the caller the previous one's, as with a block slot.
void HandOverAuxCellSlot(int32_t slot, CellId cell);
// Writes back the object's cache, releases every cell of -165 and removes the property.
void DropAuxCellSlots(CellId object);

// Block slots (-167).
bool GetBlockSlot(int32_t slot, BlockId* out);
// Stores the block; a previous occupant is not freed.
void SetBlockSlot(int32_t slot, BlockId block);
// Frees the previous occupant, then stores the block.
void ReplaceBlockSlot(int32_t slot, BlockId block);
bool NewBlockSlot(int32_t slot, int32_t size);
void ClearBlockSlot(int32_t slot);
// Writes back the object's cache, frees every listed block and the list.
void DropBlockSlots(CellId object);

// The code record (-162): byte i below 4, -1 for larger i.
int16_t GetObjectCodeByte(int32_t index);
int16_t GetObjectCodeByteOf(CellId object, int32_t index);
// Stores byte i below 4; marks the record changed even for a larger i.
void SetObjectCodeByte(int32_t index, uint8_t byte);

// The flag word (-168): bits below 32, false for larger ones.
bool TestObjectFlag(int32_t bit);
bool TestObjectFlagOf(CellId object, int32_t bit);
void SetObjectFlag(int32_t bit, bool on);
void SetObjectFlagOf(CellId object, int32_t bit, bool on);

}  // namespace korvel
