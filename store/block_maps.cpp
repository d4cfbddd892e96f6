#include "store/block_maps.h"

#include <algorithm>
#include <array>
#include <limits>
#include <new>
#include <vector>

#include "foundation/byte_streams.h"
#include "foundation/error_state.h"
#include "store/block_store.h"
#include "store/damage_flags.h"
#include "store/datafile_format.h"
#include "store/datafile_readers.h"

namespace korvel {

namespace {

constexpr int64_t kMaxRegionBytes = std::numeric_limits<int32_t>::max();

// The three words that open a map: region count, end of the region area, block capacity.
struct MapHead {
  uint32_t regionCount = 0;
  uint32_t fileSize = 0;
  uint32_t capacity = 0;
};

// A map as read from a file, before it is put to use.
struct LoadedMap {
  MemHandle ids = kNoMemHandle;
  MemHandle ends = kNoMemHandle;
  MapHead head;

  void Free() {
    FreeMemHandleVar(&ids);
    FreeMemHandleVar(&ends);
  }
};

bool Damaged() {
  ShowDatafileProblem(kDamagedDatafileMessage);
  return false;
}

// A read of the map that meets the end of the file (an empty file, or one cut short) is
// the file's damage, not a failure of the system: the read's error gives way to the
// damaged-file alert. An error pending before the read is left as it is.
bool EndOfFileIsDamage(bool errorBefore) {
  const ErrorState& error = GetErrorState();
  if (errorBefore || error.errorCode != kSystemError ||
      error.systemErrorNumber != kUnknownSystemErrorNumber) {
    return false;
  }
  WithdrawError();
  return Damaged();
}

bool ReadHead(bool fileOrder, MapHead* head) {
  auto read = fileOrder ? ReadFileOrderLong : ReadBigEndianLong;
  return read(&head->regionCount) && read(&head->fileSize) && read(&head->capacity);
}

// Reads M from offset 0 and moves to it.
bool SeekToMap(int64_t fileSize) {
  const FileHandle file = DatafileReadFile();
  uint32_t mapOffset = 0;
  if (!SetFilePosition(file, 0) || !ReadBigEndianLong(&mapOffset)) return false;
  if (mapOffset < kFirstRegionStart || mapOffset + int64_t{12} > fileSize) return Damaged();
  return SetFilePosition(file, mapOffset);
}

// Checks the head against what the file can hold, then reads the two region arrays from
// the file's position and checks that the regions ascend inside the region area, which
// lies inside the file.
bool ReadRegionArrays(int64_t fileSize, LoadedMap* map) {
  const MapHead& head = map->head;
  int64_t position = 0;
  if (!GetFilePosition(DatafileReadFile(), &position)) return false;
  const int64_t left = std::max<int64_t>(0, fileSize - position);
  // The capacity is bounded by the id space alone: a sound file with many freed ids and
  // little data names more ids than it has bytes, and the id arrays are refused by memory
  // (710) when they cannot be had.
  if (head.regionCount > left / 8 || head.regionCount > static_cast<uint32_t>(kMaxBlockIds) ||
      head.capacity > static_cast<uint32_t>(kMaxBlockIds) || head.fileSize > fileSize) {
    return Damaged();
  }
  const auto count = static_cast<int32_t>(head.regionCount);
  if (!ReadLongArray(count, &map->ids)) return false;
  if (!ReadLongArray(count, &map->ends)) {
    map->Free();
    return false;
  }
  uint32_t previous = kFirstRegionStart;
  for (uint32_t end : LongArray(map->ends)) {
    if (end < previous || end > head.fileSize || end - previous > kMaxRegionBytes) {
      map->Free();
      return Damaged();
    }
    previous = end;
  }
  return true;
}

void FreeIdArrays(BlockTable& table) {
  FreeMemHandleVar(&table.regionOrNext);
  FreeMemHandleVar(&table.residentHandles);
  FreeMemHandleVar(&table.pageSlots);
  FreeMemHandleVar(&table.retiredIds);
  table.capacity = 0;
  table.freeHead = kNoBlock;
}

// The per-id arrays of an opened datafile: every id on disk, in no region yet.
bool MakeIdArrays(BlockTable& table, int32_t capacity) {
  if (!AllocLongMemHandle(capacity, &table.regionOrNext) ||
      !AllocLongMemHandle(capacity, &table.residentHandles) ||
      !AllocMemHandle(capacity, &table.pageSlots)) {
    FreeIdArrays(table);
    return false;
  }
  std::ranges::fill(LongArray(table.regionOrNext), kFreeRegion);
  std::ranges::fill(LongArray(table.residentHandles), 0u);
  std::ranges::fill(SlotArray(table.pageSlots), kDatafileSlot);
  table.capacity = capacity;
  return true;
}

// The ids the table needs for a map that names the capacity: one past the highest id a
// region names below it. The ids above hold nothing, so a file that names far more ids than
// it has regions costs only what its regions need; they are handed out later, as the table
// grows.
int32_t NeededCapacity(const LoadedMap& map) {
  int64_t needed = 0;
  for (uint32_t word : LongArray(map.ids)) {
    const auto id = static_cast<int32_t>(word);
    if (id >= 0 && static_cast<uint32_t>(id) < map.head.capacity) {
      needed = std::max<int64_t>(needed, int64_t{id} + 1);
    }
  }
  return static_cast<int32_t>(needed);
}

// Gives each region's block its region number. A region naming an id beyond the capacity
// the map names, or an id that a later region names again, is made free; the ids beyond are
// retired, all at once, so that many dropped regions cost one sort.
bool AssignRegions(BlockTable& table, const LoadedMap& map, bool* dropped) {
  std::span<uint32_t> ids = LongArray(map.ids);
  std::span<uint32_t> regions = LongArray(table.regionOrNext);
  std::vector<BlockId> retired;
  for (size_t r = 0; r < ids.size(); ++r) {
    const auto id = static_cast<int32_t>(ids[r]);
    if (id < 0) {
      ids[r] = kFreeRegion;
      continue;
    }
    if (static_cast<uint32_t>(id) >= map.head.capacity) {
      ids[r] = kFreeRegion;
      *dropped = true;
      try {
        retired.push_back(id);
      } catch (const std::bad_alloc&) {
        PostError(kOutOfMemory);
        return false;
      }
      continue;
    }
    uint32_t& region = regions[static_cast<size_t>(id)];
    if (region != kFreeRegion) {
      ids[region] = kFreeRegion;
      *dropped = true;
    }
    region = static_cast<uint32_t>(r);
  }
  return RetireIds(retired);
}

// Ids from first up that hold nothing go on the free list in ascending order, so the
// highest is handed out first.
void FreeEmptyIds(BlockTable& table, int32_t first, bool byRegion) {
  std::span<uint32_t> regions = LongArray(table.regionOrNext);
  std::span<uint32_t> handles = LongArray(table.residentHandles);
  std::span<int8_t> slots = SlotArray(table.pageSlots);
  for (int32_t id = first; id < table.capacity; ++id) {
    const auto i = static_cast<size_t>(id);
    const bool empty = byRegion ? regions[i] == kFreeRegion : handles[i] == 0;
    if (!empty) continue;
    slots[i] = kResidentOnlySlot;
    PushFreeId(id);
  }
}

bool ReadMergedBlocks(BlockTable& table, const LoadedMap& map, FileHandle file) {
  std::span<const uint32_t> ids = LongArray(map.ids);
  const BlockFileMap regions{map.ids, map.ends, static_cast<int32_t>(ids.size()), 0, file};
  for (size_t r = 0; r < ids.size(); ++r) {
    const auto id = static_cast<int32_t>(ids[r]);
    if (id < 0) continue;
    uint32_t start = 0;
    uint32_t end = 0;
    RegionBounds(regions, static_cast<int32_t>(r), &start, &end);
    MemHandle handle = kNoMemHandle;
    if (!AllocMemHandle(static_cast<int32_t>(end - start), &handle)) return false;
    const bool read = ReadFileBytesAt(file, start, MemHandleBytes(handle));
    if (!read || !GrowScratchMap()) {
      FreeMemHandle(handle);
      return false;
    }
    if (!CommitScratchBytes(static_cast<int64_t>(end) - start)) {
      --table.scratchBlockCount;
      FreeMemHandle(handle);
      return false;
    }
    LongArray(table.residentHandles)[static_cast<size_t>(table.mergeBase + id)] =
        static_cast<uint32_t>(handle);
  }
  return true;
}

// Every merged region names an id below the merged capacity, and no id twice.
bool CheckMergedIds(const LoadedMap& map) {
  for (uint32_t word : LongArray(map.ids)) {
    const auto id = static_cast<int32_t>(word);
    if (id >= 0 && static_cast<uint32_t>(id) >= map.head.capacity) return Damaged();
  }
  MemHandle seen = kNoMemHandle;
  if (!AllocMemHandle(NeededCapacity(map), &seen)) return false;
  std::span<uint8_t> marks = MemHandleBytes(seen);
  std::ranges::fill(marks, uint8_t{0});
  bool sound = true;
  for (uint32_t word : LongArray(map.ids)) {
    const auto id = static_cast<int32_t>(word);
    if (id < 0) continue;
    if (marks[static_cast<size_t>(id)] != 0) {
      sound = false;
      break;
    }
    marks[static_cast<size_t>(id)] = 1;
  }
  FreeMemHandle(seen);
  return sound || Damaged();
}

}  // namespace

bool OpenBlockStore(FileHandle datafile, bool (*acceptVersion)(int32_t version, uint8_t platform)) {
  BlockTable& table = MutableBlockTable();
  if (table.residentHandles != kNoMemHandle) ReleaseBlockStore();
  DropReadAhead();
  SetDatafileReadFile(datafile);
  const bool errorBefore = ErrorPending();
  int64_t fileSize = 0;
  if (!GetFileLength(datafile, &fileSize)) return false;
  if (!SeekToMap(fileSize)) return EndOfFileIsDamage(errorBefore);
  LoadedMap map;
  if (!ReadHead(false, &map.head)) return EndOfFileIsDamage(errorBefore);
  if (map.head.regionCount != 0 || map.head.fileSize != 0 || map.head.capacity != 0) {
    SetStreamByteOrder(kBigEndianInput);
    SetStreamInputVersion(kVersionOfUnstampedMap);
  } else {
    int32_t version = 0;
    uint8_t platform = 0;
    if (!ReadDatafileHeader(&version, &platform)) return EndOfFileIsDamage(errorBefore);
    SetStreamInputVersion(version);
    SetStreamByteOrder(platform == kThisPlatform ? kLittleEndianInput : kBigEndianInput);
    if (acceptVersion != nullptr && !acceptVersion(version, platform)) return false;
    if (version >= kFirstVersionWithMapTriple && !ReadHead(true, &map.head)) {
      return EndOfFileIsDamage(errorBefore);
    }
  }
  if (!ReadRegionArrays(fileSize, &map)) return EndOfFileIsDamage(errorBefore);

  bool dropped = false;
  if (!MakeIdArrays(table, NeededCapacity(map)) ||
      !AssignRegions(table, map, &dropped)) {
    FreeIdArrays(table);
    map.Free();
    return false;
  }
  FreeEmptyIds(table, 0, true);
  table.mapah[bsdatafmap] = BlockFileMap{map.ids, map.ends,
                                         static_cast<int32_t>(map.head.regionCount),
                                         map.head.fileSize, datafile};
  if (!SetupScratchMap()) {
    FreeIdArrays(table);
    map.Free();
    table.mapah[bsdatafmap] = BlockFileMap{};
    return false;
  }
  table.noDatafileMap = false;
  table.datafile = datafile;
  table.datafileFlag = true;
  table.droppedRegionsUnreported = dropped;
  if (dropped) MarkDamaged();
  return true;
}

void SetBlockMergeBase() { MutableBlockTable().mergeBase = GetBlockStoreState().capacity; }

void ShiftMergedBlockId(BlockId* id) {
  if (*id < 0) return;
  const BlockTable& table = GetBlockStoreState();
  // Past the merged file's highest block there are none: the id names nothing.
  if (*id >= table.capacity - table.mergeBase) {
    *id = kNoBlock;
    MarkDamaged();
    return;
  }
  *id += table.mergeBase;
}

bool MergeDatafileBlocks(FileHandle file) {
  BlockTable& table = MutableBlockTable();
  if (table.residentHandles == kNoMemHandle) {
    PostError(kInternalInconsistency);
    return false;
  }
  SetDatafileReadFile(file);
  const bool errorBefore = ErrorPending();
  int64_t fileSize = 0;
  if (!GetFileLength(file, &fileSize)) return false;
  if (!SeekToMap(fileSize) || !CheckFileVersion()) return EndOfFileIsDamage(errorBefore);
  LoadedMap map;
  if (!ReadHead(true, &map.head) || !ReadRegionArrays(fileSize, &map)) {
    return EndOfFileIsDamage(errorBefore);
  }
  if (!CheckMergedIds(map)) {
    map.Free();
    return false;
  }
  // The merged ids above its highest region hold nothing: they are not taken.
  const int64_t capacity = static_cast<int64_t>(table.mergeBase) + NeededCapacity(map);
  if (table.mergeBase != table.capacity || capacity > kMaxBlockIds) {
    PostError(table.mergeBase != table.capacity ? kInternalInconsistency : kOutOfMemory);
    map.Free();
    return false;
  }
  if (!ResizeIdArrays(static_cast<int32_t>(capacity))) {
    map.Free();
    return false;
  }
  for (size_t i = static_cast<size_t>(table.capacity); i < static_cast<size_t>(capacity); ++i) {
    LongArray(table.regionOrNext)[i] = kFreeRegion;
    LongArray(table.residentHandles)[i] = 0;
    SlotArray(table.pageSlots)[i] = kResidentOnlySlot;
  }
  table.capacity = static_cast<int32_t>(capacity);
  const bool read = ReadMergedBlocks(table, map, file);
  map.Free();
  if (!read) {
    UndoBlockMerge();
    return false;
  }
  FreeEmptyIds(table, table.mergeBase, false);
  return true;
}

void UndoBlockMerge() {
  BlockTable& table = MutableBlockTable();
  const int32_t base = table.mergeBase;
  if (base < 0 || base > table.capacity) return;
  for (BlockId id = base; id < table.capacity; ++id) {
    const auto i = static_cast<size_t>(id);
    const MemHandle handle{LongArray(table.residentHandles)[i]};
    if (SlotArray(table.pageSlots)[i] == kResidentOnlySlot && handle != kNoMemHandle) {
      table.committedBytes -= MemHandleSize(handle);
      --table.scratchBlockCount;
    }
    FreeMemHandleIfAny(handle);
    LongArray(table.residentHandles)[i] = 0;
  }
  // Keep the free ids below the base, in their order.
  std::span<uint32_t> next = LongArray(table.regionOrNext);
  BlockId head = kNoBlock;
  BlockId tail = kNoBlock;
  BlockId id = table.freeHead;
  for (int64_t steps = 0; id >= 0 && id < table.capacity && steps <= table.capacity; ++steps) {
    const auto following = static_cast<BlockId>(next[static_cast<size_t>(id)]);
    if (id < base) {
      if (tail == kNoBlock) {
        head = id;
      } else {
        next[static_cast<size_t>(tail)] = static_cast<uint32_t>(id);
      }
      tail = id;
    }
    id = following;
  }
  if (tail != kNoBlock) next[static_cast<size_t>(tail)] = static_cast<uint32_t>(kNoBlock);
  table.freeHead = head;
  ResizeIdArrays(base);
  table.capacity = base;
}

void MeasureBlockSpace(int64_t* blockBytes, int64_t* estimate) {
  const BlockTable& table = GetBlockStoreState();
  int64_t total = kFirstRegionStart;
  int64_t count = 0;
  auto addMap = [&](const BlockFileMap& map) {
    std::span<const uint32_t> ids = LongArray(map.fmaprzi);
    for (int32_t r = 0; r < map.fmaprcnt && static_cast<size_t>(r) < ids.size(); ++r) {
      uint32_t start = 0;
      uint32_t end = 0;
      if (ids[static_cast<size_t>(r)] == kFreeRegion || !RegionBounds(map, r, &start, &end)) {
        continue;
      }
      total += end - start;
      ++count;
    }
  };
  if (!table.noDatafileMap) addMap(table.mapah[bsdatafmap]);
  addMap(table.mapah[kScratchMap]);
  std::span<const uint32_t> handles = LongArray(table.residentHandles);
  std::span<const int8_t> slots = SlotArray(table.pageSlots);
  const auto capacity = static_cast<size_t>(std::max(table.capacity, 0));
  for (size_t id = 0; id < capacity && id < handles.size() && id < slots.size(); ++id) {
    if (handles[id] == 0 || slots[id] != kResidentOnlySlot) continue;
    total += MemHandleSize(MemHandle{handles[id]});
    ++count;
  }
  // The writer keeps each retired id as an empty region of its own.
  for (uint32_t retired : LongArray(table.retiredIds)) {
    if (!HoldsBlock(static_cast<BlockId>(retired))) ++count;
  }
  *blockBytes = total;
  *estimate = total + 8 * count + 24;
}

int64_t EstimateDatafileSize() {
  int64_t blockBytes = 0;
  int64_t estimate = 0;
  MeasureBlockSpace(&blockBytes, &estimate);
  AddTableSpace(&estimate);
  return estimate;
}

}  // namespace korvel
