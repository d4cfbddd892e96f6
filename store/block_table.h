#pragma once
// The block store's one global record and the helpers its own modules share (the store,
// its maps, merge, compaction and validation). Code outside store/ uses block_store.h.

#include <array>
#include <cstdint>
#include <span>

#include "foundation/file_system.h"
#include "foundation/handles.h"

namespace korvel {

using BlockId = int32_t;
inline constexpr BlockId kNoBlock = -1;

// Where a block's disk copy lies.
inline constexpr int8_t kResidentOnlySlot = -1;
inline constexpr int8_t kScratchSlot = 0;
inline constexpr int8_t kDatafileSlot = 1;

// The two maps of mapah.
inline constexpr size_t kScratchMap = 0;
inline constexpr size_t bsdatafmap = 1;

// Each per-id array holds at most this many ids, so that capacity x 4 bytes fits a handle.
inline constexpr int32_t kMaxBlockIds = 0x7FFFFFFF / 4;
// A free region's block id.
inline constexpr uint32_t kFreeRegion = 0xFFFFFFFF;

// Region 0 starts after the map offset word.
inline constexpr uint32_t kFirstRegionStart = 4;

// The regions of one file. Every byte count of the store is 64-bit in memory, so nothing
// wraps past 4 GiB of changed data; the file's own offsets are unsigned 32-bit.
struct BlockFileMap {
  MemHandle fmaprzi = kNoMemHandle;     // uint32 per region: its block id, -1 for free
  MemHandle regionEnds = kNoMemHandle;  // uint32 per region: its end offset, in file order
  int32_t fmaprcnt = 0;
  int64_t ffilesz = kFirstRegionStart;
  FileHandle file = kNoFile;
};

struct BlockTable {
  int32_t capacity = 0;
  MemHandle residentHandles = kNoMemHandle;  // uint32 per id: its MemHandle, 0 when none
  MemHandle regionOrNext = kNoMemHandle;     // uint32 per id: region number, or next free id
  MemHandle pageSlots = kNoMemHandle;        // int8 per id: -1, 0 or 1
  int32_t freeHead = kNoBlock;
  std::array<BlockFileMap, 2> mapah{};
  int32_t scratchMapCapacity = 0;
  int32_t scratchBlockCount = 0;
  int64_t committedBytes = kFirstRegionStart;
  int64_t reservedBytes = kFirstRegionStart;
  FileHandle datafile = kNoFile;
  FileHandle readFile = kNoFile;  // what the datafile readers read: the file opened or merged
  bool noDatafileMap = true;
  bool datafileFlag = false;  // set when a datafile was opened into the store
  // A merge in progress: the capacity it started from.
  int32_t mergeBase = 0;
  MemHandle marks = kNoMemHandle;          // uint8 per id, during Clean Datafile
  MemHandle compactionMap = kNoMemHandle;  // uint32 per id, during compaction
  // Ids that regions of a damaged map named beyond its capacity, sorted: cells may still
  // name them, so they are never handed out again while the document is open.
  MemHandle retiredIds = kNoMemHandle;
  bool droppedRegionsUnreported = false;  // the validator reports them once
  // A window of the datafile through which small regions are paged in.
  MemHandle readAhead = kNoMemHandle;
  FileHandle readAheadFile = kNoFile;
  int64_t readAheadStart = 0;
  int32_t readAheadLength = 0;
};

const BlockTable& GetBlockStoreState();
BlockTable& MutableBlockTable();

// Typed views of the store's arrays; empty for no handle. A resize invalidates them.
std::span<uint32_t> LongArray(MemHandle handle);
std::span<int8_t> SlotArray(MemHandle handle);

// Start and end offsets of region r of the map; false when r is outside the map.
bool RegionBounds(const BlockFileMap& map, int32_t region, uint32_t* start, uint32_t* end);

// The scratch reservation: the file is grown to hold every byte that lives only in memory.
bool ReserveScratchSpace(int64_t total);
bool CommitScratchBytes(int64_t delta);
bool GrowScratchMap();
bool SetupScratchMap();
void ReleaseScratchMap();

// Forgets the read-ahead window, when the file it came from goes.
void DropReadAhead();

void PushFreeId(BlockId id);
bool IsRetiredId(BlockId id);
// Records an id that must never be handed out; false when the list cannot grow.
bool RetireId(BlockId id);
// Records every id of the list, sorting once.
bool RetireIds(std::span<const BlockId> ids);

// Grows or shrinks the three per-id arrays to the count of ids; false (nothing changed,
// or the arrays already grown shrunk back) when one cannot be resized.
bool ResizeIdArrays(int32_t count);

}  // namespace korvel
