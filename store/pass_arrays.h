#pragma once
// What the tables' whole-store passes share: the side arrays a pass keeps beside a table
// (a mark byte, a count or a new index per record), the walk of a table's free list, the
// compaction of a table's records with its map, and renumbering through the map.

#include <algorithm>
#include <cstdint>
#include <span>

#include "foundation/error_state.h"
#include "foundation/handles.h"

namespace korvel {

// An array of count elements of the size, zeroed unless the pass writes every element
// itself; false (out of memory posted) when it cannot be made.
inline bool NewSideArray(MemHandle* handle, int32_t count, int32_t elementBytes,
                         bool zeroed = true) {
  FreeMemHandleVar(handle);
  const int64_t bytes = int64_t{std::max(count, 0)} * elementBytes;
  if (bytes > INT32_MAX) {
    PostError(kOutOfMemory);
    return false;
  }
  if (!AllocMemHandle(static_cast<int32_t>(bytes), handle)) return false;
  if (zeroed) std::ranges::fill(MemHandleBytes(*handle), uint8_t{0});
  return true;
}

template <typename Element>
std::span<Element> SideArray(MemHandle handle) {
  const std::span<uint8_t> bytes = MemHandleBytes(handle);
  return {reinterpret_cast<Element*>(bytes.data()), bytes.size() / sizeof(Element)};
}

// A compaction map of count new indices and its entries while it exists; compaction writes
// every entry, so the map is not zeroed.
inline bool NewCompactionMap(MemHandle* handle, std::span<int32_t>* entries, int32_t count) {
  *entries = {};
  if (!NewSideArray(handle, count, 4, false)) return false;
  *entries = SideArray<int32_t>(*handle);
  return true;
}

inline void FreeCompactionMap(MemHandle* handle, std::span<int32_t>* entries) {
  *entries = {};
  FreeMemHandleVar(handle);
}

// Calls visit(index) for each record of a free list from its head, ending at a record that
// is not free, outside the table, or after as many steps as there are records.
template <typename Record, typename IsFree, typename NextOf, typename Visit>
void ForEachOnFreeList(std::span<Record> records, int32_t head, IsFree isFree, NextOf nextOf,
                       Visit visit) {
  int32_t index = head;
  for (size_t steps = 0; index >= 0 && static_cast<size_t>(index) < records.size() &&
                         isFree(records[static_cast<size_t>(index)]) && steps < records.size();
       ++steps) {
    visit(index);
    index = nextOf(records[static_cast<size_t>(index)]);
  }
}

// Moves every record that stays down, in order, and gives each its new index in the map
// (-1 for one that goes); answers how many stay.
template <typename Record, typename Goes>
int32_t CompactRecords(std::span<Record> records, std::span<int32_t> map, Goes goes) {
  int32_t next = 0;
  for (size_t i = 0; i < records.size() && i < map.size(); ++i) {
    if (goes(i)) {
      map[i] = -1;
      continue;
    }
    map[i] = next;
    if (static_cast<size_t>(next) != i) records[static_cast<size_t>(next)] = records[i];
    ++next;
  }
  return next;
}

// A negative index stays; else it becomes its entry of the map (-1 past the map).
inline void RenumberThrough(std::span<const int32_t> map, int32_t* index) {
  if (*index < 0) return;
  *index = static_cast<size_t>(*index) < map.size() ? map[static_cast<size_t>(*index)] : -1;
}

}  // namespace korvel
