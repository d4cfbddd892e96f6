#pragma once
// Properties: every attribute of an object is a 32-bit value under a negative key, kept in
// one shared table of 12-byte entries (KVproptab) and chained from the object cell's fcar,
// newest first. Keys are not unique in a chain: the first entry with a key counts.
//
// The runtime attribute list is a second keyed list per object, for attributes that only
// matter while the program runs; it is never saved.
//
// Chains come from stored data, so every walk is bounded by the table's size: an index
// outside the table, a free entry inside a chain or a chain longer than the table (a loop)
// posts 712 and ends the walk.

#include <cstdint>
#include <span>
#include <vector>

#include "foundation/handles.h"
#include "store/cell_space.h"
#include "store/property_keys.h"

namespace korvel {

struct PropertyEntry {
  PropertyKey key = 0;  // 0 in a free entry
  uint16_t padding = 0;
  int32_t next = -1;
  int32_t value = -1;  // -1 in a free entry
};
static_assert(sizeof(PropertyEntry) == 12);

using RuntimeAttributeKey = int16_t;

// The runtime attribute keys in use.
inline constexpr RuntimeAttributeKey kHorizontalScrollBarAttribute = 1;
inline constexpr RuntimeAttributeKey kVerticalScrollBarAttribute = 2;
inline constexpr RuntimeAttributeKey kSharedIconAttribute = 3;  // tested when drawn and trashed
inline constexpr RuntimeAttributeKey kIconStateBitsAttribute = 4;
inline constexpr RuntimeAttributeKey kOpenWindowAttribute = 5;  // present while the window is open
inline constexpr RuntimeAttributeKey kWindowHandleAttribute = 6;
inline constexpr RuntimeAttributeKey kIconStateValueAttribute = 7;  // removed when it becomes 0
inline constexpr RuntimeAttributeKey kScopeDepthAttribute = 8;
inline constexpr RuntimeAttributeKey kCircularCheckAttribute = 9;
inline constexpr RuntimeAttributeKey kEditableTextAttribute = 10;
inline constexpr RuntimeAttributeKey kCorkboardValueAttribute = 12;
inline constexpr RuntimeAttributeKey kSmootherOwnerMarkAttribute = 13;
inline constexpr RuntimeAttributeKey kStreamIdAttribute = 14;

// Three parallel arrays: 16-bit keys, 32-bit next indices, 32-bit values.
struct RuntimeAttributeList {
  MemHandle keys = kNoMemHandle;
  MemHandle nexts = kNoMemHandle;
  MemHandle values = kNoMemHandle;
  int32_t count = 0;  // entries handed out so far, freed ones included
  int32_t capacity = 0;
  int32_t freeHead = -1;
};

// A second datafile's entries being merged in: what the merge started from.
struct PropertyMergeState {
  bool active = false;
  int32_t base = 0;  // allocprop before the merge
  int32_t savedFreeHead = -1;
};

struct PropertyTableState {
  MemHandle KVproptab = kNoMemHandle;
  int32_t allocprop = 0;  // entries, free ones included
  int32_t freeHead = -1;
  RuntimeAttributeList runtime;
  PropertyMergeState merge;
  // The side arrays of one Clean Datafile pass: a mark byte and a new index per entry.
  MemHandle marks = kNoMemHandle;
  MemHandle compactionMap = kNoMemHandle;
  std::span<int32_t> newIndices;  // the map's entries while it exists
};

inline constexpr int32_t kMaxPropertyEntries =
    INT32_MAX / static_cast<int32_t>(sizeof(PropertyEntry));

const PropertyTableState& GetPropertyTableState();
PropertyTableState& MutablePropertyTableState();
void ResetPropertyTableState();
// The entries themselves, for the whole-store passes; valid until the table grows or shrinks.
std::span<PropertyEntry> PropertyEntryRecords();
// Key 0, value -1, onto the free list.
void FreePropertyEntry(int32_t index);
// Start-up: the runtime attribute list's three arrays as empty handles.
bool InitPropertyTables();

bool NewPropertyTable();
void FreePropertyTable();
bool GrowPropertyTable();
// Grows the table until count entries are free, so that count additions cannot fail.
bool ReservePropertyEntries(int32_t count);
void PropertyTableSize(int64_t* total);

// Each answers false (or does nothing) for a cell that is not a live object.
bool AddProperty(CellId object, PropertyKey key, int32_t value);
bool SetProperty(CellId object, PropertyKey key, int32_t value);
bool GetProperty(CellId object, PropertyKey key, int32_t* value);
bool HasProperty(CellId object, PropertyKey key);
int32_t GetPropertyOr(CellId object, PropertyKey key, int32_t fallback);

enum class ChainSearch : uint8_t { Found, Missing, Damaged };

// The first entry of the chain from head with the key, and the one before it (-1 for the
// head), among the table's entries; Damaged for an index outside them, a free entry or more
// steps than there are entries.
inline ChainSearch SearchChain(std::span<const PropertyEntry> entries, int32_t head,
                               PropertyKey key, int32_t* found, int32_t* before) {
  const size_t count = entries.size();
  int32_t previous = -1;
  int32_t index = head;
  for (size_t steps = 0; index != -1; ++steps) {
    const auto at = static_cast<size_t>(index);
    if (index < 0 || at >= count || steps >= count || entries[at].key == 0) {
      return ChainSearch::Damaged;
    }
    if (entries[at].key == key) {
      *found = index;
      *before = previous;
      return ChainSearch::Found;
    }
    previous = index;
    index = entries[at].next;
  }
  return ChainSearch::Missing;
}

// GetProperty for the many objects of one walk (a folder of 100,000 variables): the table is
// found once, not once an object, and the caller hands in the live object's cell it has read
// already. Valid only while no property entry is made or freed.
class PropertyReader {
 public:
  PropertyReader();
  bool Get(const Cell& object, PropertyKey key, int32_t* value) const {
    int32_t found = -1;
    int32_t before = -1;
    switch (SearchChain(entries_, object.fcar, key, &found, &before)) {
      case ChainSearch::Found:
        *value = entries_[static_cast<size_t>(found)].value;
        return true;
      case ChainSearch::Missing:
        return false;
      case ChainSearch::Damaged:
        break;
    }
    return Damaged();
  }
 private:
  // Marks the store damaged and posts 712, as every damaged chain does; false.
  static bool Damaged();
  std::span<const PropertyEntry> entries_;
};
bool RemoveProperty(CellId object, PropertyKey key);
// What RemoveProperty and then AddProperty of the key would leave, with the entry kept: the
// key's first entry moves to the chain's head and holds the value. False when the object has
// no entry with the key.
bool RenewProperty(CellId object, PropertyKey key, int32_t value);
// Frees every entry of the chain; the object's head word is left for the caller.
void RemoveAllProperties(CellId object);

using PropertyPredicate = bool (*)(CellId object, PropertyKey key, int32_t* value);
using PropertyRoutine = void (*)(CellId object, PropertyKey key, int32_t* value);
// The entries for which the predicate answers true move to the front of the second chain,
// so they end there in reverse order.
void MovePropertiesWhere(CellId from, CellId to, PropertyPredicate predicate);
void MapPropertyValues(CellId object, PropertyRoutine routine);
// Copies of the chain's entries, newest first (a later entry with a key the chain has
// already shown included); empty for a cell that is not an object and where the chain is
// damaged from there on.
std::vector<PropertyEntry> PropertiesInChainOrder(CellId object);
// A walk of one object's chain in order that makes no copy of it. The next entry is read
// before the walker gets this one, so the walker may move or rewrite the entry it holds (and
// no other). Bounded as every walk.
class PropertyChainWalk {
 public:
  explicit PropertyChainWalk(CellId object);
  // A copy of the next entry; false at the chain's end, for a cell that is not an object and
  // where the chain is damaged (712 posted).
  bool Next(PropertyEntry* entry);
  // Whether the entry last handed out is the first of its key, the one that counts.
  bool LastCounts() const;
  // RenewProperty of the entry last handed out, found where the walk stands.
  bool RenewLast(int32_t value);

 private:
  CellId object_;
  int32_t current_ = -1;
  int32_t previous_ = -1;  // the entry before current_ in the chain, -1 for the head
  bool moved_ = false;     // current_ went to the head: previous_ stays before the next
  int32_t next_ = -1;
  int32_t steps_ = 0;
};
// The key and value of the first entry of the chain whose key the test picks; false at the
// chain's end and where the chain is damaged.
bool FirstPropertyWhere(CellId object, bool (*pick)(PropertyKey key), PropertyKey* key,
                        int32_t* value);

// False for -1; posts 712 for any other index outside the table.
bool ReadPropertyEntry(int32_t index, PropertyKey* key, int32_t* next);
// -1, with 712 posted, for an index outside the table.
int32_t PropertyEntryValue(int32_t index);

// The runtime attribute list.
bool NewRuntimeAttributeList();
void ClearRuntimeAttributes();
bool AddRuntimeAttribute(CellId object, RuntimeAttributeKey key, int32_t value);
bool GetRuntimeAttribute(CellId object, RuntimeAttributeKey key, int32_t* value);
bool HasRuntimeAttribute(CellId object, RuntimeAttributeKey key);
bool SetRuntimeAttribute(CellId object, RuntimeAttributeKey key, int32_t value);
bool RemoveRuntimeAttribute(CellId object, RuntimeAttributeKey key);

}  // namespace korvel
