/*
 * Keeps two side arrays over the block table, a mark byte and a map entry per block id, to find
 * unreferenced blocks and to close the gaps in the ids. For marking, the marks are allocated and
 * cleared, held ids go through MarkBlockReference, and FreeUnmarkedBlocks frees what was not
 * reached. For compaction, CompactBlockIds fills the map and squeezes the table's own arrays,
 * after which RenumberBlockId translates ids held elsewhere. The map must be allocated before
 * CompactBlockIds and kept until the last id is translated.
 */
#include "store/block_compaction.h"

#include <algorithm>

#include "store/block_store.h"
#include "store/damage_flags.h"

namespace korvel {

namespace {

// Calls visit(id) for each id on the free list, stopping after capacity steps (a cycle).
template <typename Visit>
void ForEachFreeId(const BlockTable& table, Visit visit) {
  // The free list is threaded through regionOrNext: a free id's entry is the next free id, and a
  // negative value or one past the array ends the walk.
  std::span<const uint32_t> next = LongArray(table.regionOrNext);
  BlockId id = table.freeHead;
  for (int64_t steps = 0; id >= 0 && static_cast<size_t>(id) < next.size() &&
                          steps < table.capacity;
       ++steps) {
    visit(id);
    id = static_cast<BlockId>(next[static_cast<size_t>(id)]);
  }
}

// Marks, or map entries, for the ids that hold no block.
template <typename Entry>
void SetForEmptyIds(const BlockTable& table, std::span<Entry> entries, Entry value) {
  auto set = [&](BlockId id) {
    if (id >= 0 && static_cast<size_t>(id) < entries.size()) entries[static_cast<size_t>(id)] = value;
  };
  ForEachFreeId(table, set);
  for (uint32_t retired : LongArray(table.retiredIds)) set(static_cast<BlockId>(retired));
}

// Works in place: kept never passes i, so no element is overwritten before it is read. With the
// map {0, -1, 1, -1, 2} the bytes 10 to 14 become 10, 12, 14.
template <typename Element>
bool CompactByMap(MemHandle handle, MemHandle map, int32_t count, int32_t newCount) {
  std::span<Element> elements(reinterpret_cast<Element*>(MemHandleBytes(handle).data()),
                              MemHandleBytes(handle).size() / sizeof(Element));
  std::span<const uint32_t> numbers = LongArray(map);
  const auto n = std::min({static_cast<size_t>(std::max(count, 0)), elements.size(),
                           numbers.size()});
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    if (static_cast<int32_t>(numbers[i]) >= 0) elements[kept++] = elements[i];
  }
  return ResizeMemHandle(handle, newCount * static_cast<int32_t>(sizeof(Element)));
}

// The first count ids of the list through the map; ids outside it become -1.
void RenumberIds(std::span<uint32_t> ids, std::span<const uint32_t> map, int32_t count) {
  const auto n = std::min(static_cast<size_t>(std::max(count, 0)), ids.size());
  for (size_t i = 0; i < n; ++i) {
    const auto id = static_cast<BlockId>(ids[i]);
    if (id < 0) continue;
    ids[i] = static_cast<size_t>(id) < map.size() ? map[static_cast<size_t>(id)]
                                                 : static_cast<uint32_t>(kNoBlock);
  }
}

}  // namespace

bool NewBlockMarks() {
  FreeBlockMarks();
  return AllocMemHandle(BlockIdCapacity(), &MutableBlockTable().marks);
}

void FreeBlockMarks() { FreeMemHandleVar(&MutableBlockTable().marks); }

void ClearBlockMarks() {
  BlockTable& table = MutableBlockTable();
  std::span<uint8_t> marks = MemHandleBytes(table.marks);
  std::ranges::fill(marks, uint8_t{0});
  // Marking the empty ids makes a reference to one look like a second reference, which gets cut,
  // and keeps FreeUnmarkedBlocks from freeing them again.
  SetForEmptyIds(table, marks, uint8_t{1});
}

void MarkBlockReference(BlockId* id) {
  std::span<uint8_t> marks = MemHandleBytes(GetBlockStoreState().marks);
  if (*id < 0 || static_cast<size_t>(*id) >= marks.size()) return;
  uint8_t& mark = marks[static_cast<size_t>(*id)];
  if (mark != 0) {
    *id = kNoBlock;
    MarkDamaged();
    return;
  }
  mark = 1;
}

bool TakeRenumberedBlock(BlockId id) {
  const BlockTable& table = GetBlockStoreState();
  if (table.marks == kNoMemHandle) return true;
  std::span<uint8_t> marks = MemHandleBytes(table.marks);
  if (id < 0 || static_cast<size_t>(id) >= marks.size()) return false;
  uint8_t& mark = marks[static_cast<size_t>(id)];
  if (mark != 0) return false;
  mark = 1;
  return true;
}

void FreeUnmarkedBlocks() {
  const BlockTable& table = GetBlockStoreState();
  for (BlockId id = 0; id < table.capacity; ++id) {
    // The span is fetched anew each turn, so none is carried across FreeBlock.
    std::span<const uint8_t> marks = MemHandleBytes(table.marks);
    if (static_cast<size_t>(id) >= marks.size() || marks[static_cast<size_t>(id)] != 0) continue;
    FreeBlock(id);
    MarkDamaged();
  }
}

bool NewBlockCompactionMap() {
  FreeBlockCompactionMap();
  return AllocLongMemHandle(BlockIdCapacity(), &MutableBlockTable().compactionMap);
}

void FreeBlockCompactionMap() { FreeMemHandleVar(&MutableBlockTable().compactionMap); }

void CompactBlockIds() {
  BlockTable& table = MutableBlockTable();
  std::span<uint32_t> map = LongArray(table.compactionMap);
  // The map is indexed by old id, so with a map of another size nothing is changed.
  if (map.size() != static_cast<size_t>(table.capacity)) return;
  // Zero stands for a used id until the numbering. With ids 1 and 3 of five free, {0, -1, 0, -1,
  // 0} becomes {0, -1, 1, -1, 2} and the new capacity is 3.
  std::ranges::fill(map, 0u);
  SetForEmptyIds(table, map, static_cast<uint32_t>(kNoBlock));
  const int32_t oldCapacity = table.capacity;
  const int32_t newCapacity = NumberNonNegativeLongs(table.compactionMap, oldCapacity);
  CompactLongsByMap(table.residentHandles, table.compactionMap, oldCapacity, newCapacity);
  // The free list lives in this array, so the empty ids had to be collected before it is squeezed.
  CompactLongsByMap(table.regionOrNext, table.compactionMap, oldCapacity, newCapacity);
  CompactBytesByMap(table.pageSlots, table.compactionMap, oldCapacity, newCapacity);
  // The ids that were free have no number now, so the list starts again empty.
  table.freeHead = kNoBlock;
  table.capacity = newCapacity;
  // Every stored id is renumbered through the map now, so nothing names a retired id.
  FreeMemHandleVar(&table.retiredIds);
  // A map lists block ids in its own order, so the values change and the positions stay.
  RenumberIds(LongArray(table.mapah[kScratchMap].fmaprzi), map, table.mapah[kScratchMap].fmaprcnt);
  if (!table.noDatafileMap) {
    RenumberIds(LongArray(table.mapah[bsdatafmap].fmaprzi), map,
                table.mapah[bsdatafmap].fmaprcnt);
  }
}

// Run this once per stored id: with the map {0, -1, 1, -1, 2} old id 2 becomes 1, and a second
// call would take that 1 for an old id and give -1.
void RenumberBlockId(BlockId* id) {
  if (*id < 0) return;
  std::span<const uint32_t> map = LongArray(GetBlockStoreState().compactionMap);
  *id = static_cast<size_t>(*id) < map.size() ? static_cast<BlockId>(map[static_cast<size_t>(*id)])
                                              : kNoBlock;
}

void RenumberIdList(MemHandle list, MemHandle map, int32_t count) {
  RenumberIds(LongArray(list), LongArray(map), count);
}

int32_t NumberNonNegativeLongs(MemHandle handle, int32_t count) {
  std::span<uint32_t> elements = LongArray(handle);
  const auto n = std::min(static_cast<size_t>(std::max(count, 0)), elements.size());
  int32_t number = 0;
  for (size_t i = 0; i < n; ++i) {
    if (static_cast<int32_t>(elements[i]) >= 0) elements[i] = static_cast<uint32_t>(number++);
  }
  return number;
}

bool CompactLongsByMap(MemHandle handle, MemHandle map, int32_t count, int32_t newCount) {
  return CompactByMap<uint32_t>(handle, map, count, newCount);
}

bool CompactBytesByMap(MemHandle handle, MemHandle map, int32_t count, int32_t newCount) {
  return CompactByMap<uint8_t>(handle, map, count, newCount);
}

}  // namespace korvel
