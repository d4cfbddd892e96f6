/*
 * Keeps the properties of objects as singly linked chains of entries in one shared table, where an
 * object's cell holds the index of its first entry and -1 ends a chain. Free entries have key 0
 * and form a chain of their own, from which new ones are taken; the table grows when it runs out.
 * A second, separate list keeps runtime attributes the same way in three parallel arrays. Changes
 * to properties advance stamps, by key or all at once. Chain walks are bounded by the number of
 * entries, so a damaged chain ends in a posted error. NewPropertyTable must have made the table
 * before a property can be added.
 */
#include "store/property_table.h"

#include <algorithm>
#include <array>

#include "foundation/error_state.h"
#include "store/damage_flags.h"
#include "store/store_stamps.h"

namespace korvel {

namespace {

// The one state behind both lists. allocprop counts the table's entries, free ones included, and
// freeHead is -1 when none is free.
PropertyTableState state;

// The span is taken anew on each call, so it has the table's present size after a growth.
std::span<PropertyEntry> Entries() {
  const std::span<uint8_t> bytes = MemHandleBytes(state.KVproptab);
  return {reinterpret_cast<PropertyEntry*>(bytes.data()), bytes.size() / sizeof(PropertyEntry)};
}

// Does no range check: the index must already be known to lie in the table. Do not hold the
// reference across a call that can grow the table.
PropertyEntry& EntryAt(int32_t index) { return Entries()[static_cast<size_t>(index)]; }

// The entries in use for reading; PropertyEntryRecords hands the same out for writing.
std::span<PropertyEntry> LiveEntries() {
  // The smaller of the block's size and allocprop wins, and a negative allocprop counts as 0, so a
  // wrong count cannot reach past the block.
  const std::span<PropertyEntry> entries = Entries();
  return entries.first(
      std::min(entries.size(), static_cast<size_t>(std::max(state.allocprop, 0))));
}

// A bad index or key handed in.
bool Refused() {
  PostError(kBadIdError);
  return false;
}

// A chain or free list that the stored data left damaged.
bool Damaged() {
  MarkDamaged();
  return Refused();
}

// The chain head of a live object; false (posting 712 for a bad id) otherwise.
bool ChainHeadOf(CellId object, int32_t* head) {
  const Cell* cell = FindLiveCell(object);
  if (cell == nullptr) return CheckCell(object);
  // A live cell of another kind is no error for a reader: it simply has no properties, so nothing
  // is posted.
  if (!IsObjectKind(static_cast<CellKind>(cell->kind))) return false;
  *head = cell->fcar;
  return true;
}

// The same for a change: a cell that is not an object has no chain to change.
bool WritableChainHeadOf(CellId object, int32_t* head) {
  const Cell* cell = FindLiveCell(object);
  if (cell == nullptr) return CheckCell(object);
  if (!IsObjectKind(static_cast<CellKind>(cell->kind))) return Refused();
  *head = cell->fcar;
  return true;
}

// What a visit tells WalkChain: Next makes the visited entry the previous one, Unlinked leaves the
// previous one as it was, and Stop ends the walk early, which still counts as success.
enum class Step : uint8_t { Next, Stop, Unlinked };

// Runs visit(index, previous) over the chain from head; previous is -1 for the first
// entry. A visit that unlinked its entry answers Unlinked, so the previous entry stays.
// False when the chain is damaged.
template <typename Visit>
bool WalkChain(int32_t head, Visit visit) {
  int32_t previous = -1;
  int32_t index = head;
  for (int32_t steps = 0; index != -1; ++steps) {
    // A sound chain has at most allocprop entries, so more steps mean a loop: with 3 entries and a
    // chain 0, 1, 0, the walk visits 0, 1, 0 and then reports damage. The key is read last, once
    // the index is known to be in range.
    if (index < 0 || index >= state.allocprop || steps >= state.allocprop ||
        EntryAt(index).key == 0) {
      return Damaged();
    }
    // Read before the visit, because the visit may free the entry or link it into another chain,
    // and both overwrite its next.
    const int32_t next = EntryAt(index).next;
    const Step step = visit(index, previous);
    if (step == Step::Stop) return true;
    if (step == Step::Next) previous = index;
    index = next;
  }
  return true;
}

// The first entry of the chain with the key, and the one before it (-1 for the head).
// damaged tells a damaged chain from a missing key.
bool FindEntryIn(std::span<const PropertyEntry> entries, int32_t head, PropertyKey key,
                 int32_t* found, int32_t* before, bool* damaged = nullptr) {
  const ChainSearch search = SearchChain(entries, head, key, found, before);
  if (damaged != nullptr) *damaged = search == ChainSearch::Damaged;
  // Damage also answers false, so a caller that would add the key when it is missing must look at
  // damaged first.
  if (search == ChainSearch::Damaged) return Damaged();
  return search == ChainSearch::Found;
}

bool FindEntry(int32_t head, PropertyKey key, int32_t* found, int32_t* before,
               bool* damaged = nullptr) {
  return FindEntryIn(LiveEntries(), head, key, found, before, damaged);
}

// Changes only the link that leads to the entry. The entry's own next stays, so the caller must
// free it or link it elsewhere afterwards.
void UnlinkEntry(CellId object, int32_t index, int32_t previous) {
  if (previous < 0) {
    SetPropertyChainHead(object, EntryAt(index).next);
  } else {
    EntryAt(previous).next = EntryAt(index).next;
  }
}

// The entry at index, after the one at before (-1 when it is the head), moves to the head of
// the object's chain and holds the value; true when it moved.
bool RenewEntry(CellId object, int32_t head, int32_t index, int32_t before, int32_t value) {
  // In a chain 4, 7, 2 with 7 to be renewed, 4 is linked to 2, 7 to the old head 4, and 7 becomes
  // the head: 7, 4, 2. An entry that is already the head only takes the value, and then the head
  // argument is not used.
  PropertyEntry& entry = EntryAt(index);
  AdvancePropertyStamp(entry.key);
  entry.value = value;
  if (before < 0) return false;
  EntryAt(before).next = entry.next;
  entry.next = head;
  SetPropertyChainHead(object, index);
  return true;
}

// Puts the entry at the front of the free list. It must be out of its object's chain by then, or
// its links must no longer be needed, since next now leads into the free list.
void FreeEntry(int32_t index) {
  // The stamp goes by key, so it has to advance before the key is cleared to 0.
  AdvancePropertyStamp(EntryAt(index).key);
  EntryAt(index) = PropertyEntry{0, 0, state.freeHead, -1};
  state.freeHead = index;
}

bool TakeFreeEntry(int32_t* out) {
  if (state.freeHead == -1 && !GrowPropertyTable()) return false;
  const int32_t head = state.freeHead;
  // A damaged free list must not hand out an entry that is in use.
  if (head < 0 || head >= state.allocprop || EntryAt(head).key != 0) {
    // Dropping the whole free list means the next call finds it empty and grows the table instead
    // of meeting the same bad entry again.
    state.freeHead = -1;
    return Damaged();
  }
  state.freeHead = EntryAt(head).next;
  *out = head;
  return true;
}

// The runtime attribute list.

RuntimeAttributeList& Runtime() { return state.runtime; }

std::span<int16_t> RuntimeKeys() {
  const std::span<uint8_t> bytes = MemHandleBytes(Runtime().keys);
  return {reinterpret_cast<int16_t*>(bytes.data()), bytes.size() / 2};
}

std::span<int32_t> LongsOf(MemHandle handle) {
  const std::span<uint8_t> bytes = MemHandleBytes(handle);
  return {reinterpret_cast<int32_t*>(bytes.data()), bytes.size() / 4};
}

// Only these kinds take runtime attributes. CheckCell comes first so that GetCellKind is not asked
// about a bad id; another kind gets false with no error posted here.
bool HasRuntimeList(CellId object) {
  if (!CheckCell(object)) return false;
  switch (GetCellKind(object)) {
    case CellKind::KindObject:
    case CellKind::KindObject57:
    case CellKind::KindIconObject:
    case CellKind::KindFunctionCall:
    case CellKind::KindStatement:
    case CellKind::KindCodedObject:
      return true;
    default:
      return false;
  }
}

bool GrowRuntimeList() {
  RuntimeAttributeList& list = Runtime();
  // Grows by a quarter and 20 more: from 0 to 20, from 20 to 45. The limit of INT32_MAX / 4 keeps
  // the byte size of the 4-byte arrays within an int32_t.
  const int64_t wanted = static_cast<int64_t>(list.count) + list.count / 4 + 20;
  const auto capacity = static_cast<int32_t>(std::min<int64_t>(wanted, INT32_MAX / 4));
  if (capacity <= list.capacity) {
    PostError(kOutOfMemory);
    return false;
  }
  const std::array<MemHandle, 3> arrays = {list.keys, list.nexts, list.values};
  const std::array<int32_t, 3> widths = {2, 4, 4};
  for (size_t i = 0; i < arrays.size(); ++i) {
    // The three arrays must keep one length. When one cannot be resized, those already grown go
    // back to the old capacity, and list.capacity is raised only after all three have succeeded.
    if (ResizeMemHandle(arrays[i], capacity * widths[i])) continue;
    while (i-- > 0) ResizeMemHandle(arrays[i], list.capacity * widths[i]);
    if (!ErrorPending()) PostError(kOutOfMemory);
    return false;
  }
  list.capacity = capacity;
  return true;
}

// Reuses a freed entry first and otherwise takes the next unused one at the end. The caller must
// write key, next and value at once, for the entry may still hold old contents.
bool TakeRuntimeEntry(int32_t* out) {
  RuntimeAttributeList& list = Runtime();
  if (list.freeHead != -1) {
    const int32_t head = list.freeHead;
    // An entry on the free list must have key 0; one with a key may belong to an object, so the
    // list is dropped and nothing is handed out.
    if (head < 0 || head >= list.count || RuntimeKeys()[static_cast<size_t>(head)] != 0) {
      list.freeHead = -1;
      return Damaged();
    }
    list.freeHead = LongsOf(list.nexts)[static_cast<size_t>(head)];
    *out = head;
    return true;
  }
  if (list.count == list.capacity && !GrowRuntimeList()) return false;
  *out = list.count++;
  return true;
}

// The first entry with the key and the one before it; false when absent or damaged.
bool FindRuntimeEntry(CellId object, RuntimeAttributeKey key, int32_t* found, int32_t* before,
                      bool* damaged = nullptr) {
  const RuntimeAttributeList& list = Runtime();
  if (damaged != nullptr) *damaged = false;
  int32_t previous = -1;
  int32_t index = GetRuntimeAttributeHead(object);
  for (int32_t steps = 0; index != -1; ++steps) {
    // The same bounds as in WalkChain, here against count: a free entry, an index out of range or
    // a loop is damage, not a missing key.
    if (index < 0 || index >= list.count || steps >= list.count ||
        RuntimeKeys()[static_cast<size_t>(index)] == 0) {
      if (damaged != nullptr) *damaged = true;
      return Damaged();
    }
    if (RuntimeKeys()[static_cast<size_t>(index)] == key) {
      *found = index;
      *before = previous;
      return true;
    }
    previous = index;
    index = LongsOf(list.nexts)[static_cast<size_t>(index)];
  }
  return false;
}

}  // namespace

const PropertyTableState& GetPropertyTableState() { return state; }
// The stamps advance when the reference is given out, as the caller may change anything through
// it. Writing later through a kept reference advances nothing, so ask again for each round of
// changes.
PropertyTableState& MutablePropertyTableState() {
  AdvanceAllPropertyStamps();
  return state;
}
void ResetPropertyTableState() {
  AdvanceAllPropertyStamps();
  state = PropertyTableState{};
}

std::span<PropertyEntry> PropertyEntryRecords() {
  AdvanceAllPropertyStamps();
  return LiveEntries();
}

// Ignores an index outside the table. The entry must not already be free: freeing the head of the
// free list again would link it to itself.
void FreePropertyEntry(int32_t index) {
  if (index >= 0 && index < state.allocprop) FreeEntry(index);
}

// Makes only the runtime list; the property table comes from NewPropertyTable.
bool InitPropertyTables() { return NewRuntimeAttributeList(); }

// The new table has no entries. The first property added finds the free list empty and grows it to
// 20.
bool NewPropertyTable() {
  FreePropertyTable();
  return AllocEmptyMemHandle(&state.KVproptab);
}

void FreePropertyTable() {
  AdvanceAllPropertyStamps();
  FreeMemHandleVar(&state.KVproptab);
  FreeMemHandleVar(&state.marks);
  FreeMemHandleVar(&state.compactionMap);
  state.newIndices = {};
  state.merge = PropertyMergeState{};
  state.allocprop = 0;
  state.freeHead = -1;
}

bool GrowPropertyTable() {
  if (!IsLiveMemHandle(state.KVproptab)) return Refused();
  const auto count = static_cast<uint32_t>(state.allocprop);
  const int64_t wanted = static_cast<int64_t>(count) + count / 4 + 20;
  const auto grown = static_cast<int32_t>(std::min<int64_t>(wanted, kMaxPropertyEntries));
  if (grown <= state.allocprop) {
    PostError(kOutOfMemory);
    return false;
  }
  // A failed resize leaves allocprop and the free list as they were, so the table can still be
  // used at its old size.
  if (!ResizeMemHandle(state.KVproptab, grown * static_cast<int32_t>(sizeof(PropertyEntry)))) {
    return false;
  }
  for (int32_t index = state.allocprop; index < grown; ++index) {
    // The new entries are chained upward and the last leads to the old free list. Growing from 20
    // to 45 links 20 to 21 and so on up to 44, and 44 to the former freeHead.
    EntryAt(index) = PropertyEntry{0, 0, index + 1 < grown ? index + 1 : state.freeHead, -1};
  }
  // Must come before allocprop changes, as the first new entry's index is the old count.
  state.freeHead = state.allocprop;
  state.allocprop = grown;
  return true;
}

// Makes sure that count entries can be taken without a growth in between. Asking for 30 of an
// empty table grows it to 20, finds that short, and grows it to 45. A count of 0 or less succeeds
// at once.
bool ReservePropertyEntries(int32_t count) {
  for (;;) {
    int32_t free = 0;
    // Bounded by the table: a damaged free list counts as short and the table grows.
    for (int32_t at = state.freeHead; at >= 0 && at < state.allocprop && free < count &&
                                      free < state.allocprop && EntryAt(at).key == 0;
         at = EntryAt(at).next) {
      ++free;
    }
    if (free >= count) return true;
    if (!GrowPropertyTable()) return false;
  }
}

// Adds to what total already holds, so the caller must start it off. Free entries count too: a
// table of 20 adds 248.
void PropertyTableSize(int64_t* total) {
  *total += static_cast<int64_t>(state.allocprop) * 12 + 8;
}

// Does not look for the key. A second entry with the same key goes in front and hides the older
// one, which shows again once the newer is removed.
bool AddProperty(CellId object, PropertyKey key, int32_t value) {
  if (!IsPropertyKey(key)) return Refused();
  int32_t head = -1;
  int32_t entry = -1;
  // The object is checked before an entry is taken; the other way round, a bad object would cost
  // the table an entry that no chain holds.
  if (!WritableChainHeadOf(object, &head) || !TakeFreeEntry(&entry)) return false;
  AdvancePropertyStamp(key);
  EntryAt(entry) = PropertyEntry{key, 0, head, value};
  SetPropertyChainHead(object, entry);
  return true;
}

bool SetProperty(CellId object, PropertyKey key, int32_t value) {
  int32_t head = -1;
  int32_t found = -1;
  int32_t before = -1;
  bool damaged = false;
  if (!WritableChainHeadOf(object, &head)) return false;
  if (!FindEntry(head, key, &found, &before, &damaged)) {
    // Adds only when the key is truly missing. A damaged chain must not gain an entry, and its
    // error is already posted.
    return !damaged && AddProperty(object, key, value);
  }
  // Writing the value that is already there is no change, so the stamp stays.
  if (EntryAt(found).value != value) AdvancePropertyStamp(key);
  EntryAt(found).value = value;
  return true;
}

bool GetProperty(CellId object, PropertyKey key, int32_t* value) {
  int32_t head = -1;
  int32_t found = -1;
  int32_t before = -1;
  if (!ChainHeadOf(object, &head) || !FindEntry(head, key, &found, &before)) return false;
  *value = EntryAt(found).value;
  return true;
}

// Takes the span once and keeps it, so a reader must not be used after the table has grown or been
// freed.
PropertyReader::PropertyReader() : entries_(LiveEntries()) {}

// The qualified name is needed: a bare Damaged() would find this member and call itself without
// end.
bool PropertyReader::Damaged() { return korvel::Damaged(); }

bool HasProperty(CellId object, PropertyKey key) {
  int32_t ignored = 0;
  return GetProperty(object, key, &ignored);
}

// The fallback also covers a bad id and a damaged chain, so it does not prove that the key is
// absent.
int32_t GetPropertyOr(CellId object, PropertyKey key, int32_t fallback) {
  int32_t value = fallback;
  return GetProperty(object, key, &value) ? value : fallback;
}

bool RemoveProperty(CellId object, PropertyKey key) {
  int32_t head = -1;
  int32_t found = -1;
  int32_t before = -1;
  if (!ChainHeadOf(object, &head) || !FindEntry(head, key, &found, &before)) return false;
  // Unlinking comes first because it reads the entry's next, which FreeEntry overwrites.
  UnlinkEntry(object, found, before);
  FreeEntry(found);
  return true;
}

// Never adds: a missing key gives false. The renewed entry ends up first in the chain, or stays
// there.
bool RenewProperty(CellId object, PropertyKey key, int32_t value) {
  int32_t head = -1;
  int32_t found = -1;
  int32_t before = -1;
  if (!WritableChainHeadOf(object, &head) || !FindEntry(head, key, &found, &before)) return false;
  RenewEntry(object, head, found, before, value);
  return true;
}

void RemoveAllProperties(CellId object) {
  int32_t head = -1;
  if (!ChainHeadOf(object, &head)) return;
  // A freed entry has key 0, so a chain that loops back ends at the entry freed first.
  WalkChain(head, [](int32_t index, int32_t) {
    FreeEntry(index);
    return Step::Next;
  });
}

void MovePropertiesWhere(CellId from, CellId to, PropertyPredicate predicate) {
  int32_t head = -1;
  int32_t target = -1;
  if (!ChainHeadOf(from, &head) || !WritableChainHeadOf(to, &target)) return;
  // The predicate may rewrite any value, even of an entry that stays, so all the stamps advance
  // rather than single keys.
  AdvanceAllPropertyStamps();
  WalkChain(head, [&](int32_t index, int32_t previous) {
    int32_t value = EntryAt(index).value;
    const bool move = predicate(from, EntryAt(index).key, &value);
    EntryAt(index).value = value;
    if (!move) return Step::Next;
    UnlinkEntry(from, index, previous);
    // Each moved entry goes in front of the target's chain, so the order turns round: A, B, C
    // moved to an empty object become C, B, A.
    EntryAt(index).next = GetPropertyChainHead(to);
    SetPropertyChainHead(to, index);
    return Step::Unlinked;
  });
}

void MapPropertyValues(CellId object, PropertyRoutine routine) {
  int32_t head = -1;
  if (!ChainHeadOf(object, &head)) return;
  WalkChain(head, [&](int32_t index, int32_t) {
    // The routine works on a copy, and the entry is looked up again afterwards, so no reference
    // into the table is held while it runs.
    int32_t value = EntryAt(index).value;
    routine(object, EntryAt(index).key, &value);
    if (EntryAt(index).value != value) AdvancePropertyStamp(EntryAt(index).key);
    EntryAt(index).value = value;
    return Step::Next;
  });
}

// Copies the entries, so later changes to the table do not show in the answer. Keys that occur
// twice appear twice, and a damaged chain yields what came before the damage was found.
std::vector<PropertyEntry> PropertiesInChainOrder(CellId object) {
  std::vector<PropertyEntry> entries;
  int32_t head = -1;
  if (!ChainHeadOf(object, &head)) return entries;
  WalkChain(head, [&](int32_t index, int32_t) {
    entries.push_back(EntryAt(index));
    return Step::Next;
  });
  return entries;
}

PropertyChainWalk::PropertyChainWalk(CellId object) : object_(object) {
  if (!ChainHeadOf(object_, &next_)) next_ = -1;
}

bool PropertyChainWalk::Next(PropertyEntry* entry) {
  // An entry that RenewLast moved to the head no longer stands before the next one, so previous_
  // then keeps the entry before it.
  if (current_ != -1 && !moved_) previous_ = current_;
  moved_ = false;
  current_ = -1;
  if (next_ == -1) return false;
  const std::span<PropertyEntry> entries = LiveEntries();
  const auto at = static_cast<size_t>(next_);
  if (next_ < 0 || at >= entries.size() || static_cast<size_t>(steps_) >= entries.size() ||
      entries[at].key == 0) {
    next_ = -1;
    return Damaged();
  }
  ++steps_;
  current_ = next_;
  *entry = entries[at];
  // Noted before the caller can act on the entry. If RenewLast then moves it, the walk still goes
  // on from its old place and does not start over.
  next_ = entry->next;
  return true;
}

// Tells whether the entry last given is the first with its key, the one GetProperty would read. In
// a chain with keys -4, -6, -4 it is true for the first -4 and false for the last.
bool PropertyChainWalk::LastCounts() const {
  // Nothing stands before the chain's head.
  if (current_ != -1 && previous_ == -1) return true;
  int32_t head = -1;
  int32_t found = -1;
  int32_t before = -1;
  return current_ != -1 && ChainHeadOf(object_, &head) &&
         SearchChain(LiveEntries(), head, EntryAt(current_).key, &found, &before) ==
             ChainSearch::Found &&
         found == current_;
}

// Call it at most once for each Next: after a move, previous_ no longer stands directly before the
// entry, and relinking again would spoil the chain.
bool PropertyChainWalk::RenewLast(int32_t value) {
  if (current_ == -1) return false;
  int32_t head = -1;
  // The chain's head stays where it is.
  if (previous_ >= 0 && !WritableChainHeadOf(object_, &head)) return false;
  moved_ = RenewEntry(object_, head, current_, previous_, value);
  return true;
}

bool FirstPropertyWhere(CellId object, bool (*pick)(PropertyKey key), PropertyKey* key,
                        int32_t* value) {
  int32_t head = -1;
  if (!ChainHeadOf(object, &head)) return false;
  bool found = false;
  WalkChain(head, [&](int32_t index, int32_t) {
    const PropertyEntry& entry = EntryAt(index);
    if (!pick(entry.key)) return Step::Next;
    *key = entry.key;
    *value = entry.value;
    // Needed because WalkChain answers true both for a stop and for a chain that ran out.
    found = true;
    return Step::Stop;
  });
  return found;
}

bool ReadPropertyEntry(int32_t index, PropertyKey* key, int32_t* next) {
  // -1 is the ordinary end of a chain, so a caller can follow next until this answers false
  // without posting an error.
  if (index == -1) return false;
  if (index < 0 || index >= state.allocprop) return Refused();
  *key = EntryAt(index).key;
  *next = EntryAt(index).next;
  return true;
}

// A stored value may itself be -1, so only the posted error tells a bad index apart.
int32_t PropertyEntryValue(int32_t index) {
  if (index < 0 || index >= state.allocprop) {
    Refused();
    return -1;
  }
  return EntryAt(index).value;
}

bool NewRuntimeAttributeList() {
  RuntimeAttributeList& list = Runtime();
  // Empty before anything is made: a list that could not be made must take no entry into
  // arrays it no longer has.
  list.count = 0;
  list.capacity = 0;
  list.freeHead = -1;
  for (MemHandle* array : {&list.keys, &list.nexts, &list.values}) {
    FreeMemHandleVar(array);
    if (AllocEmptyMemHandle(array)) continue;
    // All three arrays go when one cannot be made, so the list is either whole or has none.
    FreeMemHandleVar(&list.keys);
    FreeMemHandleVar(&list.nexts);
    FreeMemHandleVar(&list.values);
    return false;
  }
  return true;
}

// Keeps the arrays and their capacity for reuse. The objects' heads are not touched here, and
// FindRuntimeEntry takes a head at or past count for damage, so they must be reset as well.
void ClearRuntimeAttributes() {
  Runtime().count = 0;
  Runtime().freeHead = -1;
}

bool AddRuntimeAttribute(CellId object, RuntimeAttributeKey key, int32_t value) {
  int32_t entry = -1;
  // Key 0 marks a free entry, so only positive keys are taken. The entry is taken last, when
  // nothing else can refuse.
  if (key <= 0 || !HasRuntimeList(object) || !TakeRuntimeEntry(&entry)) return false;
  const auto index = static_cast<size_t>(entry);
  // The arrays are fetched after TakeRuntimeEntry, which may have resized them.
  RuntimeKeys()[index] = key;
  LongsOf(Runtime().nexts)[index] = GetRuntimeAttributeHead(object);
  LongsOf(Runtime().values)[index] = value;
  SetRuntimeAttributeHead(object, entry);
  return true;
}

bool GetRuntimeAttribute(CellId object, RuntimeAttributeKey key, int32_t* value) {
  int32_t found = -1;
  int32_t before = -1;
  if (!HasRuntimeList(object) || !FindRuntimeEntry(object, key, &found, &before)) return false;
  *value = LongsOf(Runtime().values)[static_cast<size_t>(found)];
  return true;
}

bool HasRuntimeAttribute(CellId object, RuntimeAttributeKey key) {
  int32_t ignored = 0;
  return GetRuntimeAttribute(object, key, &ignored);
}

// Changes the first entry with the key or adds one; unlike SetProperty, it advances no stamp.
bool SetRuntimeAttribute(CellId object, RuntimeAttributeKey key, int32_t value) {
  int32_t found = -1;
  int32_t before = -1;
  bool damaged = false;
  if (!HasRuntimeList(object)) return false;
  if (!FindRuntimeEntry(object, key, &found, &before, &damaged)) {
    return !damaged && AddRuntimeAttribute(object, key, value);
  }
  LongsOf(Runtime().values)[static_cast<size_t>(found)] = value;
  return true;
}

bool RemoveRuntimeAttribute(CellId object, RuntimeAttributeKey key) {
  int32_t found = -1;
  int32_t before = -1;
  if (!HasRuntimeList(object) || !FindRuntimeEntry(object, key, &found, &before)) return false;
  RuntimeAttributeList& list = Runtime();
  const auto index = static_cast<size_t>(found);
  // Saved before the entry's next is pointed at the free list, since the chain has to be closed
  // over the gap with it.
  const int32_t next = LongsOf(list.nexts)[index];
  if (before < 0) {
    SetRuntimeAttributeHead(object, next);
  } else {
    LongsOf(list.nexts)[static_cast<size_t>(before)] = next;
  }
  // TakeRuntimeEntry hands the entry out again only if its key is 0. count does not shrink; the
  // entry waits on the free list.
  RuntimeKeys()[index] = 0;
  LongsOf(list.values)[index] = -1;
  LongsOf(list.nexts)[index] = list.freeHead;
  list.freeHead = found;
  return true;
}

}  // namespace korvel
