/*
 * Checks the block table in memory and repairs it in place, reporting through damage marks instead
 * of return values. CheckBlockTableSizes comes first: it makes the counts consistent and fits the
 * arrays to them. CheckBlockStore then clips region ends, detaches ids from regions that do not
 * name them, recounts blocks and bytes, and walks the free list. Both work on the one global
 * table, and the second still bounds its loops by the real array sizes, because a fit in the first
 * pass can fail.
 */
#include "store/block_validation.h"

#include <algorithm>

#include "foundation/error_state.h"
#include "store/block_store.h"
#include "store/damage_flags.h"

namespace korvel {

namespace {

// Nothing is decided by these texts: the functions that take a label discard it.
constexpr const char* kDatafileRegionCountLabel = "mapah[bsdatafmap].fmaprcnt";
constexpr const char* kDatafileSizeLabel = "mapah[bsdatafmap].ffilesz";
constexpr const char* kRegionIdsLabel = "base fmaprzi";
constexpr const char* kRegionEndsLabel = "base fmaprcnt";

// Lifts a value to a floor and marks damage only if it had to change. The floor may be another
// field, which is how dependent counts are brought into line.
template <typename Value>
void Raise(Value* value, Value least) {
  if (*value >= least) return;
  *value = least;
  MarkDamaged();
}

// Regions whose end goes back or passes the map's file size become empty.
void CheckRegionEnds(const BlockFileMap& map) {
  std::span<uint32_t> ends = LongArray(map.regionEnds);
  uint32_t previous = kFirstRegionStart;
  for (int32_t r = 0; r < map.fmaprcnt && static_cast<size_t>(r) < ends.size(); ++r) {
    if (PollUserCancel()) return;
    uint32_t& end = ends[static_cast<size_t>(r)];
    // With a file size of 150, ends of 100, 50 and 200 become 100, 100 and 100: the second goes
    // back and the third passes the file, so both regions end where they start.
    if (end < previous || end > map.ffilesz) {
      end = previous;
      MarkDamaged();
    }
    // Read after the repair, so that the next region starts from a sound offset and one bad end
    // does not spoil those behind it.
    previous = end;
  }
}

// A slot that names a region of its map holding this id; else the id has no disk copy.
bool SlotIsSound(const BlockTable& table, BlockId id, int8_t slot, uint32_t region) {
  // Must come before the slot is used as an index: mapah has two entries, and a damaged slot can
  // hold any int8 value.
  if (slot != kScratchSlot && slot != kDatafileSlot) return false;
  if (slot == kDatafileSlot && table.noDatafileMap) return false;
  const BlockFileMap& map = table.mapah[static_cast<size_t>(slot)];
  std::span<const uint32_t> ids = LongArray(map.fmaprzi);
  // Widened to 64 bits so that a large region number stays large and a negative count matches
  // nothing. The map must also name the id in return, or two ids could claim one region.
  return static_cast<int64_t>(region) < map.fmaprcnt && region < ids.size() &&
         ids[region] == static_cast<uint32_t>(id);
}

}  // namespace

void ClampNegativeToZero(const char* label, int32_t* value) {
  static_cast<void>(label);
  Raise(value, 0);
}

void ClampNegativeToZero(const char* label, int64_t* value) {
  static_cast<void>(label);
  Raise(value, int64_t{0});
}

void FitHandleSize(MemHandle* variable, int64_t expectedSize) {
  // Handle sizes are 32-bit signed. A count of 600,000,000 at 4 bytes each would need
  // 2,400,000,000, so the handle is left alone and only the mark is set.
  if (expectedSize < 0 || expectedSize > 0x7FFFFFFF) {
    MarkNotRepaired();
    return;
  }
  const auto size = static_cast<int32_t>(expectedSize);
  const int32_t oldSize = MemHandleSize(*variable);
  if (IsLiveMemHandle(*variable) && oldSize == size) return;
  // A live handle keeps its identity and is resized; otherwise a new one is allocated and written
  // to the variable.
  const bool fitted = IsLiveMemHandle(*variable) ? ResizeMemHandle(*variable, size)
                                                 : AllocMemHandle(size, variable);
  if (!fitted) {
    MarkNotRepaired();
    return;
  }
  // What a grown array gains is no entry at all, never leftover bytes.
  std::span<uint8_t> bytes = MemHandleBytes(*variable);
  // True only after a growth: going from 8 to 12 bytes clears bytes 8 to 11.
  if (bytes.size() > static_cast<size_t>(oldSize)) {
    std::fill(bytes.begin() + std::min<int64_t>(oldSize, size), bytes.end(), uint8_t{0});
  }
  MarkDamaged();
}

void FitHandleToCount(MemHandle* variable, const int32_t* count, const char* label,
                      int16_t elementSize) {
  static_cast<void>(label);
  // Multiplied in 64 bits, so that a huge count reaches the range check in FitHandleSize instead
  // of wrapping into a plausible size.
  FitHandleSize(variable, static_cast<int64_t>(*count) * elementSize);
}

void FitHandleToShiftedCount(MemHandle* variable, const int32_t* count, const char* label,
                             int32_t shift) {
  static_cast<void>(label);
  // A shift of 2 means 4-byte elements: 10 entries need 40 bytes.
  FitHandleSize(variable, static_cast<int64_t>(*count) << shift);
}

void CheckBlockTableSizes() {
  BlockTable& table = MutableBlockTable();
  ClampNegativeToZero("capacity", &table.capacity);
  BlockFileMap& datafile = table.mapah[bsdatafmap];
  if (!table.noDatafileMap) ClampNegativeToZero(kDatafileRegionCountLabel, &datafile.fmaprcnt);
  BlockFileMap& scratch = table.mapah[kScratchMap];
  // Each count is the floor of the next, so the order matters. With 5 regions, a block count of 3
  // and a capacity of 4, both of the latter become 5, and the arrays sized from the capacity below
  // hold every region.
  Raise(&scratch.fmaprcnt, 0);
  Raise(&table.scratchBlockCount, scratch.fmaprcnt);
  Raise(&table.scratchMapCapacity, table.scratchBlockCount);
  const int64_t capacity = table.capacity;
  FitHandleSize(&table.residentHandles, capacity * 4);
  FitHandleSize(&table.regionOrNext, capacity * 4);
  FitHandleSize(&table.pageSlots, capacity);
  FitHandleSize(&scratch.fmaprzi, int64_t{table.scratchMapCapacity} * 4);
  FitHandleSize(&scratch.regionEnds, int64_t{table.scratchMapCapacity} * 4);
  if (!table.noDatafileMap) {
    FitHandleToShiftedCount(&datafile.fmaprzi, &datafile.fmaprcnt, kRegionIdsLabel, 2);
    FitHandleToShiftedCount(&datafile.regionEnds, &datafile.fmaprcnt, kRegionEndsLabel, 2);
  }
}

void CheckBlockStore() {
  BlockTable& table = MutableBlockTable();
  BlockFileMap& scratch = table.mapah[kScratchMap];
  BlockFileMap& datafile = table.mapah[bsdatafmap];
  if (!table.noDatafileMap) ClampNegativeToZero(kDatafileSizeLabel, &datafile.ffilesz);
  Raise(&scratch.ffilesz, int64_t{0});
  // A first bound that stands if the user cancels; the exact count is worked out after the loop
  // over the ids.
  Raise(&table.committedBytes, scratch.ffilesz);
  if (table.committedBytes > table.reservedBytes) {
    table.committedBytes = table.reservedBytes;
    MarkDamaged();
  }
  CheckRegionEnds(scratch);
  if (!table.noDatafileMap) CheckRegionEnds(datafile);
  if (PollUserCancel()) return;

  // Regions dropped when the datafile was opened: the cells that name them are repaired by
  // their own checks.
  if (table.droppedRegionsUnreported) {
    table.droppedRegionsUnreported = false;
    MarkDamaged();
  }

  std::span<uint32_t> handles = LongArray(table.residentHandles);
  std::span<uint32_t> regions = LongArray(table.regionOrNext);
  std::span<int8_t> slots = SlotArray(table.pageSlots);
  // The shortest array sets the limit, since a failed fit may have left one of them smaller than
  // the capacity.
  const auto capacity = std::min({static_cast<size_t>(table.capacity), handles.size(),
                                  regions.size(), slots.size()});
  int32_t residentOnly = 0;
  int64_t residentBytes = 0;
  int64_t freeIds = 0;
  for (size_t i = 0; i < capacity; ++i) {
    if (PollUserCancel()) return;
    const auto id = static_cast<BlockId>(i);
    int8_t& slot = slots[i];
    // Slots added by a growth are zero, which reads as the scratch slot with region 0. This check
    // turns them to -1 unless that region really names the id.
    if (slot != kResidentOnlySlot && !SlotIsSound(table, id, slot, regions[i])) {
      slot = kResidentOnlySlot;
      MarkDamaged();
    }
    MemHandle handle{handles[i]};
    // Only a block without a disk copy loses its entry here. The id then counts as free below, and
    // if the free list does not hold it, the walk at the end finds a mismatch.
    if (handle != kNoMemHandle && !IsLiveMemHandle(handle) && slot == kResidentOnlySlot) {
      handles[i] = 0;
      handle = kNoMemHandle;
      MarkDamaged();
    }
    if (slot != kResidentOnlySlot) {
      uint32_t start = 0;
      uint32_t end = 0;
      RegionBounds(table.mapah[static_cast<size_t>(slot)], static_cast<int32_t>(regions[i]),
                   &start, &end);
      // The local copy is enough: for a live handle FitHandleSize resizes without changing the
      // variable. The block must be as long as its region.
      if (IsLiveMemHandle(handle)) FitHandleSize(&handle, int64_t{end} - start);
    } else if (handle != kNoMemHandle) {
      ++residentOnly;
      residentBytes += MemHandleSize(handle);
    } else if (!IsRetiredId(id)) {
      ++freeIds;
    }
  }

  // Every scratch region counts, free ones included, plus the blocks that live only in memory.
  const int32_t blockCount = scratch.fmaprcnt + residentOnly;
  if (table.scratchBlockCount != blockCount) {
    table.scratchBlockCount = blockCount;
    MarkDamaged();
  }
  // For a scratch size of 4 and memory-only blocks of 1000 and 500 bytes this gives 1504.
  const int64_t committed = scratch.ffilesz + residentBytes;
  if (table.committedBytes != committed) {
    table.committedBytes = committed;
    MarkDamaged();
  }

  std::span<const uint32_t> next = LongArray(table.regionOrNext);
  int64_t walked = 0;
  for (BlockId id = table.freeHead; id != kNoBlock; ++walked) {
    // A list without repeats cannot be longer than the capacity, so the count stops a cycle; the
    // other tests keep a damaged link from being used as an index.
    if (walked > table.capacity || id < 0 || static_cast<size_t>(id) >= next.size()) {
      MarkNotRepaired();
      return;
    }
    id = static_cast<BlockId>(next[static_cast<size_t>(id)]);
  }
  // The list is not rebuilt, so a free id missing from it, or one in it that is in use, can only
  // be marked.
  if (walked != freeIds) MarkNotRepaired();
}

void CheckBlockIdField(BlockId* id) {
  // -1 is tested first because it is a valid value, and CheckBlockId would post an error for it.
  if (*id == kNoBlock || CheckBlockId(*id)) return;
  *id = kNoBlock;
  MarkDamaged();
}

}  // namespace korvel
