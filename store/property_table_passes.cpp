/*
 * Runs the passes that visit the whole property table: loading and converting a stored table,
 * appending a second datafile's entries, marking and sweeping, compaction with renumbering, and
 * checking with repair. Most of them look up the storage class of an entry's key and hand the
 * value to the cell, block, link or name code for that kind of index. Values and the contents of
 * the blocks they name are treated in separate walks. The merge base, the mark bytes and the
 * compaction map live in the shared table state, so SetPropertyMergeBase comes before
 * MergePropertyTable, and the marks or the map must be made before the pass that uses them.
 */
#include "store/property_table_passes.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>

#include "foundation/byte_moves.h"
#include "foundation/byte_streams.h"
#include "foundation/error_state.h"
#include "store/block_compaction.h"
#include "store/block_content.h"
#include "store/block_lists.h"
#include "store/block_maps.h"
#include "store/block_store.h"
#include "store/block_validation.h"
#include "store/cell_space_loading.h"
#include "store/cell_space_passes.h"
#include "store/damage_flags.h"
#include "store/datafile_readers.h"
#include "store/id_lists.h"
#include "store/link_table_passes.h"
#include "store/name_table_passes.h"
#include "store/old_block_conversion.h"
#include "store/pass_arrays.h"
#include "store/property_table.h"
#include "store/record_walker.h"

namespace korvel {

namespace {

using enum PropertyStorageClass;

constexpr int32_t kEntryBytes = static_cast<int32_t>(sizeof(PropertyEntry));
// Key, next and value without the padding word: 100 entries take 1000 bytes in such a file and
// 1200 in memory.
constexpr int32_t kForeignEntryBytes = 10;
constexpr int32_t kFirstVersionWithoutRewrites = 41;
// Below this version the keys -9 and -7 are rewritten by CurrentKey; from it on they are kept as
// they stand.
constexpr int32_t kFirstVersionWithCurrentKeys = 36;

PropertyTableState& Table() { return MutablePropertyTableState(); }

// Whole entries only: 30 bytes give two. The span is a view of the handle's bytes, so it must be
// fetched again after a resize.
std::span<PropertyEntry> EntriesOf(MemHandle handle) {
  const std::span<uint8_t> bytes = MemHandleBytes(handle);
  return {reinterpret_cast<PropertyEntry*>(bytes.data()), bytes.size() / sizeof(PropertyEntry)};
}

bool IsFree(const PropertyEntry& entry) { return entry.key == 0; }

bool IsCellClass(PropertyStorageClass c) {
  return c == OwnedCell || c == LinkedCell || c == WeakCell;
}
bool IsIdListClass(PropertyStorageClass c) {
  return c == OwnedIdList || c == WeakIdList || c == SlotList;
}
// An id list counts as a block too: its value is shifted, renumbered and checked as a block id,
// its members as cell ids in another walk.
bool IsBlockClass(PropertyStorageClass c) {
  return c == RawBlock || IsIdListClass(c) || c == RecordBlock || c == BlockList;
}
bool IsChainClass(PropertyStorageClass c) { return c == ContextChain || c == DependentChain; }

// The id lists whose members must be icon objects.
bool HoldsIconObjects(PropertyKey key) {
  switch (key) {
    case -6: case -23: case -38: case -61: case -75: case -99: return true;
    default: return false;
  }
}

// One element per entry present now, so entries added later have none. The qualified call is
// needed because this function hides the shared one of the same name.
bool NewSideArray(MemHandle* handle, int32_t elementBytes, bool zeroed = true) {
  return korvel::NewSideArray(handle, Table().allocprop, elementBytes, zeroed);
}

// The free list's entries; loading frees what the list names, so it follows the list over
// entries in use too.
template <typename Visit>
void ForEachFreeListEntry(std::span<PropertyEntry> entries, int32_t head, bool requireFree,
                          Visit visit) {
  ForEachOnFreeList(
      entries, head, [&](const PropertyEntry& entry) { return !requireFree || IsFree(entry); },
      [](const PropertyEntry& entry) { return entry.next; }, visit);
}

// Ten bytes of the other platform, key, next and value big-endian, as a current entry.
void ReencodeForeignEntries(std::span<const uint8_t> from, std::span<PropertyEntry> to) {
  for (size_t i = 0; i < to.size(); ++i) {
    // Entry 2 starts at byte 20: key at 20, next at 22, value at 26. The fields fall on odd
    // alignments for their size, hence the unaligned reads.
    const uint8_t* bytes = &from[i * kForeignEntryBytes];
    uint16_t key = ReadUnalignedWord(bytes);
    uint32_t next = ReadUnalignedLong(bytes + 2);
    uint32_t value = ReadUnalignedLong(bytes + 6);
    SwapWord(&key);
    SwapLong(&next);
    SwapLong(&value);
    to[i] = PropertyEntry{static_cast<PropertyKey>(key), 0, static_cast<int32_t>(next),
                          static_cast<int32_t>(value)};
  }
}

// Unknown keys that older files carry for their conversion.
bool KeptForConversion(PropertyKey key, int32_t version) {
  switch (key) {
    case -11: case -14: case -60: case -65: case -66: case -68: case -69: case -70: case -71:
    case -72: case -76: case -77: case -78: case -92: case -95: case -128: case -133:
    case -140: case -141: case -142: case -143: case -144: case -153: case -154: case -160:
    case -161:
      return true;
    case -9: case -7:
      return version >= kFirstVersionWithCurrentKeys;
    default:
      return false;
  }
}

// A key with a known class passes unchanged at every version. Of the unknown ones, -9 becomes -96
// in a version 35 file and stays -9 in version 36. An unknown key that no conversion wants becomes
// the placeholder, so the entry stays as a link and the rest of its chain remains reachable.
PropertyKey CurrentKey(PropertyKey key, int32_t version) {
  if (PropertyKeyStorageClass(key) != Unknown) return key;
  if (version < kFirstVersionWithCurrentKeys && key == -9) return -96;
  if (version < kFirstVersionWithCurrentKeys && key == -7) return -8;
  return KeptForConversion(key, version) ? key : kPlaceholderPropertyKey;
}

// Keys whose typed-vector cell becomes the vector's block in files below version 41.
bool HeldAVectorCell(PropertyKey key) {
  switch (key) {
    case -169: case -165: case -164: case -158: case -157: case -156: return true;
    default: return false;
  }
}

// The vector's block; the cell becomes an integer cell and is released, so that its block
// survives. Anything but a live typed vector gives -1.
int32_t UnwrapVectorCell(int32_t cell) {
  const Cell* vector = FindLiveCell(cell);
  if (vector == nullptr || vector->kind != static_cast<uint16_t>(CellKind::KindTypedVector)) {
    // -1 is an ordinary empty value; only a reference to something else than a live typed vector
    // counts as damage.
    if (cell != -1) MarkDamaged();
    return -1;
  }
  const int32_t block = vector->fcdr;
  SetCellKind(cell, CellKind::KindInteger);
  ReleaseCell(cell);
  return block;
}

// The key is brought up to date first, since every later test goes by the current key. Files of
// the native byte order need nothing beyond the key and the vector cells; for foreign ones the
// value has already been swapped as one 32-bit number by ReencodeForeignEntries, and the cases
// below correct the values for which that was wrong.
void RewriteOldEntry(PropertyEntry* entry, int32_t version, bool foreign) {
  entry->key = CurrentKey(entry->key, version);
  const PropertyKeyClass key = LookUpPropertyKey(entry->key);
  if (version < kFirstVersionWithoutRewrites && HeldAVectorCell(entry->key)) {
    // The vector's block was converted with its cell: swapping it again would undo that.
    entry->value = UnwrapVectorCell(entry->value);
    return;
  }
  if (!foreign) return;
  auto word = static_cast<uint32_t>(entry->value);
  switch (entry->key) {
    case -162: case -59:
      // A second swap restores the byte order of the file: stored bytes 12 34 56 78 were read as
      // 0x12345678 and lie in memory as 12 34 56 78 again.
      SwapLong(&word);
      entry->value = static_cast<int32_t>(word);
      return;
    case -107:
      // Two 16-bit halves: the full swap put each half right but exchanged their places, so
      // 0x00010002 becomes 0x00020001.
      entry->value = static_cast<int32_t>(word << 16 | word >> 16);
      return;
    // Reached only from version 41 on; in older files these keys held a vector cell and returned
    // above.
    case -169: case -157:
      ConvertOldBlock(&entry->value, OldBlockForm::Longs, true);
      return;
    default:
      break;
  }
  if (IsIdListClass(key.storageClass) || key.storageClass == BlockList) {
    ConvertOldBlock(&entry->value, OldBlockForm::Longs, true);
  }
}

// The key must be 0 already, as it is not set here. With the free head at 4, pushing 10 and then
// 11 gives the list 11, 10, 4.
void PushFree(int32_t index) {
  PropertyEntry& entry = PropertyEntryRecords()[static_cast<size_t>(index)];
  entry.next = Table().freeHead;
  entry.value = -1;
  Table().freeHead = index;
}

// Moves the value by the merge base of the table it points into. Plain values are no index and
// stay as they are.
void ShiftValue(PropertyEntry* entry) {
  const PropertyStorageClass storage = PropertyKeyStorageClass(entry->key);
  if (IsCellClass(storage)) {
    ShiftMergedCellId(&entry->value);
  } else if (IsBlockClass(storage)) {
    ShiftMergedBlockId(&entry->value);
  } else if (IsChainClass(storage)) {
    ShiftMergedLinkIndex(&entry->value);
  } else if (storage == NameRecordIndex) {
    ShiftMergedNameIndex(&entry->value);
  }
}

// The entry's value must have been through ShiftValue, because the block is opened by its merged
// id. Only a record block can make this fail.
bool ShiftContents(const PropertyEntry& entry) {
  const PropertyKeyClass key = LookUpPropertyKey(entry.key);
  if (IsIdListClass(key.storageClass)) {
    ShiftMergedCellList(entry.value);
  } else if (key.storageClass == RecordBlock) {
    return entry.value < 0 || ShiftRecordBlock(entry.value, key.layout);
  } else if (key.storageClass == BlockList && HoldsBlock(entry.value)) {
    ShiftMergedBlockList(entry.value);
  }
  return true;
}

// The same choice by class as in ShiftValue, but through the compaction maps of the other tables,
// which must still exist when this runs.
void RenumberValue(PropertyEntry* entry) {
  const PropertyStorageClass storage = PropertyKeyStorageClass(entry->key);
  if (IsCellClass(storage)) {
    RenumberCellId(&entry->value);
  } else if (IsBlockClass(storage)) {
    RenumberBlockId(&entry->value);
  } else if (IsChainClass(storage)) {
    RenumberLinkIndex(&entry->value);
  } else if (storage == NameRecordIndex) {
    RenumberNameIndex(&entry->value);
  }
}

// A bad index becomes -1 while the entry stays in its chain; RepairOneList later removes entries
// of an indexed class whose value is negative.
void CheckValue(PropertyEntry* entry) {
  const PropertyStorageClass storage = PropertyKeyStorageClass(entry->key);
  if (IsCellClass(storage)) {
    CheckCellIdField(&entry->value);
  } else if (IsBlockClass(storage)) {
    CheckBlockIdField(&entry->value);
  } else if (IsChainClass(storage)) {
    if (entry->value != -1 && (entry->value < 0 || entry->value >= GetDependencyLinkState().table.count)) {
      entry->value = -1;
      MarkDamaged();
    }
  } else if (storage == NameRecordIndex && !IsNameRecordIndexValid(entry->value)) {
    entry->value = -1;
    MarkDamaged();
  }
}

// A list member that must be an icon object.
void CheckIconMember(int32_t* id) {
  // An empty member is allowed here. A wrong one is emptied rather than deleted, so the other
  // members keep their positions.
  if (*id == -1) return;
  const Cell* cell = FindLiveCell(*id);
  if (cell != nullptr && cell->kind == static_cast<uint16_t>(CellKind::KindIconObject)) return;
  *id = -1;
  MarkDamaged();
}

// The last index of -1 in the object's list under the key, or -1.
int32_t LastEmptyMember(CellId object, PropertyKey key) {
  // For the members 5, -1, 9, -1 this gives 3; once that one is deleted the next call gives 1, and
  // then -1.
  const std::vector<int32_t> ids = IdsInProperty(object, key);
  for (size_t i = ids.size(); i-- > 0;) {
    if (ids[i] == -1) return static_cast<int32_t>(i);
  }
  return -1;
}

bool MayBeEmpty(PropertyKey key) { return key == -155 || key == -47 || key == -48; }

enum class Repair : uint8_t { None, Made, Failed };

// One repair of the object's lists, the first the chain shows; the first entry of each key
// is the one that counts, so a later one is passed over.
Repair RepairOneList(CellId object) {
  // Keys already met, by the negated key as a byte: -105 takes slot 105. The slots are distinct
  // for keys from -1 to -255.
  std::bitset<256> seen;
  PropertyKey key = 0;
  int32_t value = -1;
  bool found = false;
  auto pick = [&](PropertyKey k) {
    const size_t slot = static_cast<uint8_t>(-k);
    if (seen.test(slot)) return false;
    seen.set(slot);
    return true;
  };
  // The entries in chain order, each the first with its key.
  const std::span<PropertyEntry> entries = PropertyEntryRecords();
  int32_t index = GetPropertyChainHead(object);
  // Bounded by the table's size, so a looping chain ends. An index outside the table simply stops
  // this walk without an error.
  for (size_t steps = 0; index >= 0 && static_cast<size_t>(index) < entries.size() &&
                         steps < entries.size() && !found;
       ++steps) {
    const PropertyEntry entry = entries[static_cast<size_t>(index)];
    index = entry.next;
    if (!pick(entry.key)) continue;
    const PropertyStorageClass storage = PropertyKeyStorageClass(entry.key);
    if (storage == Unknown || storage == Plain) continue;
    key = entry.key;
    value = entry.value;
    // Every class left at this point stores an index, so a negative value names nothing and the
    // property is dropped. The function returns at once because the removal changes the chain
    // being walked.
    if (value < 0) {
      found = true;
      MarkDamaged();
      if (!RemoveProperty(object, key)) return Repair::Failed;
      return Repair::Made;
    }
    if (!IsIdListClass(storage) || !HoldsBlock(value)) continue;
    if (BlockSize(value) == 0 && !MayBeEmpty(key)) {
      MarkDamaged();
      // The entry goes first and the block after it, so a failed removal leaves no entry naming a
      // freed block. The value was copied out above and outlives the entry.
      if (!RemoveProperty(object, key)) return Repair::Failed;
      FreeBlock(value);
      return Repair::Made;
    }
    // In these lists a member of -1 is left where it is.
    if (storage == SlotList || key == -105) continue;
    const int32_t empty = LastEmptyMember(object, key);
    if (empty < 0) continue;
    MarkDamaged();
    return DeleteIdInPropertyAt(object, key, empty) ? Repair::Made : Repair::Failed;
  }
  return Repair::None;
}

}  // namespace

// The current table is released only after the new one has been read and re-encoded, so a failed
// read leaves it in place. Converting old entries looks up live cells and rewrites blocks, so the
// cells and blocks must be loaded before this runs.
bool LoadPropertyTable() {
  const bool foreign = GetStreamState().byteOrder != kLittleEndianInput;
  const int32_t version = GetStreamState().inputVersion;
  const int32_t stored = foreign ? kForeignEntryBytes : kEntryBytes;
  int32_t count = 0;
  int32_t storedBytes = 0;
  uint32_t head = 0;
  MemHandle bytes = kNoMemHandle;
  if (!ReadTableCount(stored, &count, &storedBytes) || !ReadFileOrderLong(&head) ||
      !ReadDatafileHandle(storedBytes, &bytes)) {
    return false;
  }
  MemHandle table = bytes;
  if (foreign) {
    table = kNoMemHandle;
    int32_t tableBytes = 0;
    if (!TableBytes(count, kEntryBytes, &tableBytes) || !AllocMemHandle(tableBytes, &table)) {
      FreeMemHandle(bytes);
      return false;
    }
    ReencodeForeignEntries(MemHandleBytes(bytes), EntriesOf(table));
    FreeMemHandle(bytes);
  }
  FreePropertyTable();
  PropertyTableState& state = Table();
  state.KVproptab = table;
  state.allocprop = count;
  state.freeHead = static_cast<int32_t>(head);
  const std::span<PropertyEntry> entries = PropertyEntryRecords();
  // A head outside the table drops the free list instead of following it; key 0 still tells which
  // entries are free.
  if (state.freeHead != -1 && (state.freeHead < 0 || state.freeHead >= count)) {
    state.freeHead = -1;
    MarkDamaged();
  }
  // This must come before the rewriting below: otherwise the stale value of a freed entry could
  // release a cell or convert a block that belongs to something else.
  ForEachFreeListEntry(entries, state.freeHead, false, [&](int32_t index) {
    entries[static_cast<size_t>(index)].key = 0;
    entries[static_cast<size_t>(index)].value = -1;
  });
  if (version < kFirstVersionWithoutRewrites || foreign) {
    for (PropertyEntry& entry : entries) {
      if (!IsFree(entry)) RewriteOldEntry(&entry, version, foreign);
    }
  }
  return true;
}

// Call this before any index is shifted: ShiftMergedPropertyEntry adds the base kept here. The
// free head is saved because the merge pushes new entries onto the list.
void SetPropertyMergeBase() {
  PropertyTableState& state = Table();
  state.merge = PropertyMergeState{true, state.allocprop, state.freeHead};
}

// With a base of 100, index 7 becomes 107. Negative indices, such as the -1 that ends a chain,
// pass unchanged.
void ShiftMergedPropertyEntry(int32_t* index) {
  if (*index < 0) return;
  // An index past any table the merge can make is damage, not a sum that overflows.
  if (*index > kMaxPropertyEntries - Table().merge.base) {
    *index = -1;
    MarkDamaged();
    return;
  }
  *index += Table().merge.base;
}

bool MergePropertyTable() {
  PropertyTableState& state = Table();
  const int32_t base = state.merge.base;
  // Entries added since the base was taken would put the appended ones at other indices than the
  // shifted references expect.
  if (!state.merge.active || base != state.allocprop) {
    PostError(kInternalInconsistency);
    return false;
  }
  int32_t count = 0;
  int32_t bytes = 0;
  uint32_t ignored = 0;
  // The second file's free head is read only to move the stream past it; its free entries join the
  // current list one by one below.
  if (!ReadTableCount(kEntryBytes, &count, &bytes) || !ReadFileOrderLong(&ignored)) return false;
  if (count > kMaxPropertyEntries - base) {
    PostError(kOutOfMemory);
    return false;
  }
  if (!AppendStreamToHandle(bytes, state.KVproptab)) return false;
  state.allocprop = base + count;
  for (int32_t index = base; index < state.allocprop; ++index) {
    PropertyEntry& entry = PropertyEntryRecords()[static_cast<size_t>(index)];
    if (IsFree(entry)) {
      PushFree(index);
      continue;
    }
    // Tested before the shift, against the second file's own count: with 50 entries and a base of
    // 100, next 49 becomes 149, while 50 would point past the end and is cut to -1.
    if (entry.next >= count) {
      entry.next = -1;
      MarkDamaged();
    }
    ShiftMergedPropertyEntry(&entry.next);
    ShiftValue(&entry);
  }
  // A second walk, so that every value is shifted before any block's contents are. The entry is
  // copied, so no reference into the table is held while block code runs.
  for (int32_t index = base; index < state.allocprop; ++index) {
    const PropertyEntry entry = PropertyEntryRecords()[static_cast<size_t>(index)];
    if (!IsFree(entry) && !ShiftContents(entry)) return false;
  }
  return true;
}

// Does nothing without an active merge, so a second call is harmless. Appended free entries link
// towards the older ones and never the reverse, so cutting the table and restoring the saved head
// brings the old list back, provided no entry was taken from it meanwhile.
void UndoPropertyMerge() {
  PropertyTableState& state = Table();
  const PropertyMergeState merge = state.merge;
  if (!merge.active) return;
  state.merge = PropertyMergeState{};
  if (state.allocprop > merge.base) {
    ResizeMemHandle(state.KVproptab, merge.base * kEntryBytes);
    state.allocprop = merge.base;
  }
  state.freeHead = merge.savedFreeHead;
}

bool NewPropertyMarks() { return NewSideArray(&Table().marks, 1); }
void FreePropertyMarks() { FreeMemHandleVar(&Table().marks); }

// Clears all marks and then marks the free entries, so that the sweep does not take them for lost
// ones. It must run before the first TakePropertyMark, whose marks it would wipe out.
void MarkFreePropertyEntries() {
  const std::span<uint8_t> marks = MemHandleBytes(Table().marks);
  std::ranges::fill(marks, uint8_t{0});
  ForEachFreeListEntry(PropertyEntryRecords(), Table().freeHead, true, [&](int32_t index) {
    if (static_cast<size_t>(index) < marks.size()) marks[static_cast<size_t>(index)] = 1;
  });
}

// True only for the first taker of an index, so taking 3 twice gives true and then false; this is
// how a caller notices a loop or a chain shared by two objects.
bool TakePropertyMark(int32_t index) {
  const std::span<uint8_t> marks = MemHandleBytes(Table().marks);
  if (index < 0 || static_cast<size_t>(index) >= marks.size()) return false;
  uint8_t& mark = marks[static_cast<size_t>(index)];
  if (mark != 0) return false;
  mark = 1;
  return true;
}

// An entry still unmarked is neither on the free list nor claimed through TakePropertyMark. That
// includes one with key 0 that the list had lost, which FreePropertyEntry puts back on it.
void SweepPropertyEntries() {
  const std::span<uint8_t> marks = MemHandleBytes(Table().marks);
  const std::span<PropertyEntry> entries = PropertyEntryRecords();
  for (size_t index = 0; index < entries.size() && index < marks.size(); ++index) {
    if (marks[index] != 0) continue;
    FreePropertyEntry(static_cast<int32_t>(index));
    MarkDamaged();
  }
}

// Only owned cells, slot lists and record blocks add to the counts; linked and weak cells and the
// other id lists are passed over.
void CountPropertyReferences() {
  for (const PropertyEntry& entry : PropertyEntryRecords()) {
    if (IsFree(entry)) continue;
    const PropertyKeyClass key = LookUpPropertyKey(entry.key);
    switch (key.storageClass) {
      case OwnedCell:
        CountCellReference(entry.value);
        break;
      case SlotList:
        ForEachLongInBlock(entry.value, false, [](int32_t* id) { CountCellReference(*id); });
        break;
      case RecordBlock:
        if (entry.value >= 0) CountRecordBlockReferences(entry.value, key.layout);
        break;
      default:
        break;
    }
  }
}

// Sized by the present entry count. If the table grows or shrinks afterwards, CompactPropertyTable
// finds the sizes unequal and leaves it alone.
bool NewPropertyCompactionMap() {
  return NewCompactionMap(&Table().compactionMap, &Table().newIndices, Table().allocprop);
}

void FreePropertyCompactionMap() {
  FreeCompactionMap(&Table().compactionMap, &Table().newIndices);
}

void CompactPropertyTable() {
  PropertyTableState& state = Table();
  const std::span<int32_t> map = state.newIndices;
  const std::span<PropertyEntry> entries = PropertyEntryRecords();
  if (map.size() != entries.size()) return;
  // Fills the map from old to new index while closing the gaps. Five entries with two free leave
  // three, and the handle is cut to 36 bytes. No free entry remains, hence the empty free list;
  // next indices and values stay old until RenumberPropertyValues.
  const int32_t next =
      CompactRecords(entries, map, [&](size_t index) { return IsFree(entries[index]); });
  ResizeMemHandle(state.KVproptab, next * kEntryBytes);
  state.allocprop = next;
  state.freeHead = -1;
}

// Also the way for holders of an index outside the table, such as a chain head, to follow the move
// while the map exists.
void RenumberPropertyEntry(int32_t* index) { RenumberThrough(Table().newIndices, index); }

// Runs once after compaction, when no free entries are left to skip; a second run would send new
// indices through the map as if they were old.
void RenumberPropertyValues() {
  for (PropertyEntry& entry : PropertyEntryRecords()) {
    RenumberPropertyEntry(&entry.next);
    RenumberValue(&entry);
  }
}

void RenumberPropertyContents() {
  for (const PropertyEntry& entry : PropertyEntryRecords()) {
    const PropertyKeyClass key = LookUpPropertyKey(entry.key);
    if (!IsIdListClass(key.storageClass) && key.storageClass != RecordBlock &&
        key.storageClass != BlockList) {
      continue;
    }
    // Contents may go through the map only once: if cell 8 moved to 5 and cell 5 to 3, a second
    // turn would make 8 into 3. A block that TakeRenumberedBlock refuses is therefore skipped.
    if (entry.value < 0 || !TakeRenumberedBlock(entry.value)) continue;
    if (IsIdListClass(key.storageClass)) {
      ForEachLongInBlock(entry.value, true, RenumberCellId);
    } else if (key.storageClass == RecordBlock) {
      RenumberRecordBlock(entry.value, key.layout);
    } else if (HoldsBlock(entry.value)) {
      RenumberBlockList(entry.value);
    }
  }
}

// The order matters: the count is made non-negative, then matched with the handle's size, and only
// then is it fit to judge the free head.
void CheckPropertyTableSizes() {
  PropertyTableState& state = Table();
  ClampNegativeToZero("allocprop", &state.allocprop);
  FitHandleToCount(&state.KVproptab, &state.allocprop, "KVproptab",
                   static_cast<int16_t>(kEntryBytes));
  if (state.freeHead != -1 && (state.freeHead < 0 || state.freeHead >= state.allocprop)) {
    state.freeHead = -1;
    MarkDamaged();
  }
}

void CheckPropertyEntries() {
  const int32_t count = Table().allocprop;
  for (PropertyEntry& entry : PropertyEntryRecords()) {
    if (PollUserCancel()) return;
    // Free entries are tested too, since their next carries the free list.
    if (entry.next != -1 && (entry.next < 0 || entry.next >= count)) {
      entry.next = -1;
      MarkDamaged();
    }
    if (IsFree(entry)) continue;
    // The key is replaced but the entry kept, so that whatever follows it in the chain is not cut
    // off.
    if (PropertyKeyStorageClass(entry.key) == Unknown) {
      entry.key = kPlaceholderPropertyKey;
      MarkDamaged();
    }
    CheckValue(&entry);
  }
}

// Looks at the members inside the blocks; the block ids themselves are checked by CheckValue in
// CheckPropertyEntries.
void CheckPropertyContents() {
  for (const PropertyEntry& entry : PropertyEntryRecords()) {
    if (IsFree(entry)) continue;
    const PropertyKeyClass key = LookUpPropertyKey(entry.key);
    if (IsIdListClass(key.storageClass)) {
      if (HoldsIconObjects(entry.key)) {
        ForEachLongInBlock(entry.value, true, CheckIconMember);
      } else {
        ForEachLongInBlock(entry.value, true, CheckCellIdField);
      }
    } else if (key.storageClass == RecordBlock) {
      CheckRecordBlock(entry.value, key.layout);
    } else if (key.storageClass == BlockList && HoldsBlock(entry.value)) {
      CheckBlockList(entry.value);
    }
  }
}

// -1 stands for an empty chain and passes. Only the range is tested, so the index of a free entry
// passes as well.
bool CheckPropertyEntryIndex(int32_t index) {
  if (index == -1 || (index >= 0 && index < Table().allocprop)) return true;
  PostError(kInternalInconsistency);
  return false;
}

bool RepairObjectIdLists(CellId object) {
  // Each repair removes a property or a member; one that changes nothing ends the walk.
  for (;;) {
    // Each round starts again at the head of the chain. A list of -1, 5, -1 takes two repairs,
    // last member first, and a third round that finds nothing and answers true.
    if (ErrorPending()) return false;
    switch (RepairOneList(object)) {
      case Repair::None: return true;
      case Repair::Made: break;
      case Repair::Failed: return false;
    }
  }
}

// Changes nothing: it stops at the first record block whose layout is not recognised and posts the
// error for it.
bool CheckRecordBlocksKnown() {
  for (const PropertyEntry& entry : PropertyEntryRecords()) {
    if (IsFree(entry)) continue;
    const PropertyKeyClass key = LookUpPropertyKey(entry.key);
    if (key.storageClass != RecordBlock || IsRecordBlockKnown(entry.value, key.layout)) continue;
    PostError(kInternalInconsistency);
    return false;
  }
  return true;
}

}  // namespace korvel
