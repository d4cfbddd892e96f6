/*
 * Keeps numbered blocks in one shared table, with arrays indexed by block id for the memory
 * handle, the slot telling where a disk copy lies, and the region or next free id. A read lock
 * pages a block in and keeps its disk copy; a write lock or a resize also gives that copy up and
 * charges the block's size to the scratch file. New blocks are charged at once, before they get an
 * id. Operations that charge several counters undo the earlier ones when a later step fails.
 * NewEmptyBlockStore has to run before blocks are made, and ReleaseBlockStore frees what the table
 * owns.
 */
#include "store/block_store.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "foundation/error_state.h"
#include "store/store_stamps.h"

namespace korvel {

namespace {

BlockTable table;

// Regions up to this size are read through a window of this size, so that paging in many
// small blocks in file order takes one read per window instead of one per block. Only the
// locked block becomes resident.
constexpr uint32_t kSmallRegionBytes = 4096;
constexpr int32_t kReadAheadBytes = 64 * 1024;

bool BadBlockId() {
  PostError(kInternalInconsistency);
  return false;
}

// Answers null for an index outside the array. The pointer goes straight into the handle's memory,
// so use it at once and do not keep it across a resize of that array.
uint32_t* LongAt(MemHandle handle, int64_t index) {
  std::span<uint32_t> longs = LongArray(handle);
  if (index < 0 || index >= static_cast<int64_t>(longs.size())) return nullptr;
  return &longs[static_cast<size_t>(index)];
}

int8_t* SlotAt(int64_t id) {
  std::span<int8_t> slots = SlotArray(table.pageSlots);
  if (id < 0 || id >= static_cast<int64_t>(slots.size())) return nullptr;
  return &slots[static_cast<size_t>(id)];
}

MemHandle ResidentHandle(BlockId id) {
  const uint32_t* entry = LongAt(table.residentHandles, id);
  return entry == nullptr ? kNoMemHandle : MemHandle{*entry};
}

void SetResidentHandle(BlockId id, MemHandle handle) {
  if (uint32_t* entry = LongAt(table.residentHandles, id)) *entry = static_cast<uint32_t>(handle);
}

// An id outside the table reads as having no disk copy, so callers need no range check of their
// own.
int8_t PageSlot(BlockId id) {
  const int8_t* slot = SlotAt(id);
  return slot == nullptr ? kResidentOnlySlot : *slot;
}

bool HasDiskCopy(BlockId id) {
  int8_t slot = PageSlot(id);
  return slot == kScratchSlot || slot == kDatafileSlot;
}

// The region of a block with a disk copy, and the map it lies in.
bool BlockRegion(BlockId id, BlockFileMap** map, int32_t* region, uint32_t* start,
                 uint32_t* end) {
  // The slot value doubles as the index into mapah, which is why anything but the two disk slots
  // must be turned away before the map is picked.
  int8_t slot = PageSlot(id);
  if (slot != kScratchSlot && slot != kDatafileSlot) return false;
  // This array has two uses: the region number while the block has a disk copy, and the next free
  // id while the id is on the free list.
  const uint32_t* entry = LongAt(table.regionOrNext, id);
  if (entry == nullptr) return false;
  *map = &table.mapah[static_cast<size_t>(slot)];
  *region = static_cast<int32_t>(*entry);
  return RegionBounds(**map, *region, start, end);
}

// The end of the scratch file is where the reservation lives: the file layer reserves the
// disk room for it where the file system can, so a full disk shows now.
bool SetScratchEnd(int64_t size) { return TruncateFileAt(table.mapah[kScratchMap].file, size); }

// The whole range must lie inside the window. With a window at 1000 of 65536 bytes, a region at
// 2000 of 4096 bytes ends at 6096, below 66536, and is held.
bool WindowHolds(FileHandle file, uint32_t start, size_t size) {
  return table.readAheadFile == file && file != kNoFile && start >= table.readAheadStart &&
         start + static_cast<int64_t>(size) <= table.readAheadStart + table.readAheadLength;
}

// Reads the window from the region's start up to the end of the map's last region. A
// window that cannot be read is no error: the region is then read on its own.
bool FillWindow(const BlockFileMap& map, uint32_t start, size_t size) {
  std::span<const uint32_t> ends = LongArray(map.regionEnds);
  if (map.fmaprcnt <= 0 || ends.size() < static_cast<size_t>(map.fmaprcnt)) return false;
  const int64_t last = ends[static_cast<size_t>(map.fmaprcnt) - 1];
  // The window stops at the end of the last region, so nothing past the mapped data is asked for:
  // with a start of 1000 and a last end of 11000, it is 10000 bytes.
  const int64_t length = std::min<int64_t>(kReadAheadBytes, last - start);
  if (length < static_cast<int64_t>(size)) return false;
  const ErrorState before = GetErrorState();
  // Emptied before the read, because a read that fails may have overwritten part of the buffer;
  // with length 0 no non-empty region matches the window.
  table.readAheadLength = 0;
  if ((table.readAhead == kNoMemHandle && !AllocMemHandle(kReadAheadBytes, &table.readAhead)) ||
      !ReadFileBytesAt(map.file, start,
                       MemHandleBytes(table.readAhead).first(static_cast<size_t>(length)))) {
    // The caller goes on to read the region directly, so an error raised here must not stay
    // posted. One that was pending beforehand is left alone.
    if (!before.errorPending) RestoreErrorState(before);
    return false;
  }
  table.readAheadFile = map.file;
  table.readAheadStart = start;
  table.readAheadLength = static_cast<int32_t>(length);
  return true;
}

bool ReadRegionBytes(const BlockFileMap& map, uint32_t start, std::span<uint8_t> bytes) {
  if (bytes.size() <= kSmallRegionBytes && !bytes.empty() &&
      (WindowHolds(map.file, start, bytes.size()) || FillWindow(map, start, bytes.size()))) {
    std::memcpy(bytes.data(),
                MemHandleBytes(table.readAhead).data() + (start - table.readAheadStart),
                bytes.size());
    return true;
  }
  return ReadFileBytesAt(map.file, start, bytes);
}

bool GrowIdTable(int32_t count) {
  const int64_t newCapacity = static_cast<int64_t>(table.capacity) + count;
  if (newCapacity > kMaxBlockIds) {
    PostError(kOutOfMemory);
    return false;
  }
  const int32_t oldCapacity = table.capacity;
  // Resized before the spans below are taken, since those point into the arrays' memory. A failure
  // here leaves the free list and the capacity as they were.
  if (!ResizeIdArrays(static_cast<int32_t>(newCapacity))) return false;
  std::span<uint32_t> next = LongArray(table.regionOrNext);
  std::span<uint32_t> handles = LongArray(table.residentHandles);
  std::span<int8_t> slots = SlotArray(table.pageSlots);
  // The new ids are handed out in ascending order before those freed earlier; a retired id
  // gets no place on the list.
  int32_t head = table.freeHead;
  // Going downwards leaves the lowest new id at the head. Growing from 0 by 20 links 0 to 1 and so
  // on up to 19, which points to the old head.
  for (int32_t id = static_cast<int32_t>(newCapacity) - 1; id >= oldCapacity; --id) {
    const auto i = static_cast<size_t>(id);
    handles[i] = 0;
    slots[i] = kResidentOnlySlot;
    next[i] = static_cast<uint32_t>(kNoBlock);
    if (IsRetiredId(id)) continue;
    next[i] = static_cast<uint32_t>(head);
    head = id;
  }
  table.freeHead = head;
  table.capacity = static_cast<int32_t>(newCapacity);
  return true;
}

// A step of new ids may all be retired (a damaged map named them): the table grows until
// one is free, or the id space is spent (710).
bool TakeFreeId(BlockId* out) {
  while (table.freeHead == kNoBlock) {
    // Growth by a quarter plus 20 takes the capacity from 0 to 20, then 45, then 76.
    if (!GrowIdTable(table.capacity / 4 + 20)) return false;
  }
  const BlockId id = table.freeHead;
  const uint32_t* next = LongAt(table.regionOrNext, id);
  if (next == nullptr) return BadBlockId();
  // The next link must be read out before the id is handed over, because the same entry is reused
  // for a region number or a later link.
  table.freeHead = static_cast<int32_t>(*next);
  *out = id;
  return true;
}

bool PageInBlock(BlockId id, MemHandle* out) {
  if (!CheckBlockId(id)) return false;
  MemHandle handle = ResidentHandle(id);
  if (handle != kNoMemHandle) {
    if (IsLiveMemHandle(handle)) {
      *out = handle;
      return true;
    }
    // The recorded handle no longer names live memory, so it is cleared and the block is read
    // again from its region; a block without a disk copy then fails with 712.
    SetResidentHandle(id, kNoMemHandle);
  }
  BlockFileMap* map = nullptr;
  int32_t region = 0;
  uint32_t start = 0;
  uint32_t end = 0;
  if (!BlockRegion(id, &map, &region, &start, &end)) return BadBlockId();
  const uint32_t size = end - start;
  // Handle sizes are signed 32-bit, so a larger region must be refused before the cast below would
  // turn its size negative.
  if (size > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) return BadBlockId();
  if (!AllocMemHandle(static_cast<int32_t>(size), &handle)) return false;
  // The handle is recorded only after a full read, so a failed page-in leaves the block on disk as
  // before.
  if (!ReadRegionBytes(*map, start, MemHandleBytes(handle))) {
    FreeMemHandle(handle);
    return false;
  }
  // The block stays clean: it keeps its disk copy.
  SetResidentHandle(id, handle);
  *out = handle;
  return true;
}

// Turns a block with a disk copy into one held in memory alone. The caller must have paged it in
// first, or its bytes would be lost. Scratch room is secured before the region is given up, so a
// full disk leaves the disk copy in place.
bool DropDiskCopy(BlockId id) {
  BlockFileMap* map = nullptr;
  int32_t region = 0;
  uint32_t start = 0;
  uint32_t end = 0;
  if (!HasDiskCopy(id)) return true;
  if (!BlockRegion(id, &map, &region, &start, &end)) return BadBlockId();
  if (!GrowScratchMap()) return false;
  if (!CommitScratchBytes(static_cast<int64_t>(end) - start)) {
    // Takes back the count that GrowScratchMap added; the larger arrays may stay, as they only
    // hold spare room.
    --table.scratchBlockCount;
    return false;
  }
  *LongAt(map->fmaprzi, region) = static_cast<uint32_t>(kNoBlock);
  *SlotAt(id) = kResidentOnlySlot;
  return true;
}

}  // namespace

const BlockTable& GetBlockStoreState() { return table; }
BlockTable& MutableBlockTable() {
  // The caller may change anything through the reference, so the stamp advances even if it changes
  // nothing.
  AdvanceBlockStamp();
  return table;
}

std::span<uint32_t> LongArray(MemHandle handle) {
  std::span<uint8_t> bytes = MemHandleBytes(handle);
  return {reinterpret_cast<uint32_t*>(bytes.data()), bytes.size() / sizeof(uint32_t)};
}

std::span<int8_t> SlotArray(MemHandle handle) {
  std::span<uint8_t> bytes = MemHandleBytes(handle);
  return {reinterpret_cast<int8_t*>(bytes.data()), bytes.size()};
}

// A region runs from the previous region's end to its own. With ends 600 and 900, region 1 is
// bytes 600 to 900. Equal bounds are an empty region; an end below its start is refused.
bool RegionBounds(const BlockFileMap& map, int32_t region, uint32_t* start, uint32_t* end) {
  std::span<uint32_t> ends = LongArray(map.regionEnds);
  if (region < 0 || region >= map.fmaprcnt || static_cast<size_t>(region) >= ends.size()) {
    return false;
  }
  *start = region == 0 ? kFirstRegionStart : ends[static_cast<size_t>(region) - 1];
  *end = ends[static_cast<size_t>(region)];
  return *end >= *start;
}

bool ReserveScratchSpace(int64_t total) {
  if (total <= table.reservedBytes) return true;
  // Room to spare, so that growth is amortised; when the disk cannot give that much, the
  // exact amount will do, and the first attempt's failure is then no failure.
  const ErrorState before = GetErrorState();
  // For a total of 2000 this asks for 2000 + 500 + 512 = 3012 bytes, so the next 1012 bytes need
  // no further call to the file layer.
  const int64_t generous = total + total / 4 + 512;
  if (SetScratchEnd(generous)) {
    table.reservedBytes = generous;
    return true;
  }
  if (!SetScratchEnd(total)) return false;
  if (!before.errorPending) RestoreErrorState(before);
  table.reservedBytes = total;
  return true;
}

// Committed bytes rise only once the file has room for them. A delta below 1 changes nothing, so
// an empty block costs no space; callers that shrink lower the counter themselves.
bool CommitScratchBytes(int64_t delta) {
  if (delta < 1) return true;
  if (!ReserveScratchSpace(table.committedBytes + delta)) return false;
  table.committedBytes += delta;
  return true;
}

// The scratch map's arrays grow by a quarter so that a run of new blocks does not copy them
// for every block; the capacity is what they hold.
bool GrowScratchMap() {
  const int64_t needed = static_cast<int64_t>(table.scratchBlockCount) + 1;
  if (needed > table.scratchMapCapacity) {
    // A full capacity of 100 goes to 145. The cap at kMaxBlockIds can leave wanted below needed,
    // and that is when growth fails.
    const int64_t wanted = std::min<int64_t>(
        kMaxBlockIds,
        std::max<int64_t>(needed, table.scratchMapCapacity + table.scratchMapCapacity / 4 + 20));
    if (needed > wanted) {
      PostError(kOutOfMemory);
      return false;
    }
    BlockFileMap& map = table.mapah[kScratchMap];
    const int32_t oldBytes = MemHandleSize(map.fmaprzi);
    const auto bytes = static_cast<int32_t>(wanted * 4);
    if (!ResizeMemHandle(map.fmaprzi, bytes)) return false;
    if (!ResizeMemHandle(map.regionEnds, bytes)) {
      // Both arrays are indexed by the same region number, so the first is put back to its old
      // length when the second cannot follow.
      ResizeMemHandle(map.fmaprzi, oldBytes);
      return false;
    }
    table.scratchMapCapacity = static_cast<int32_t>(wanted);
  }
  // Counts the block the caller is about to add; a caller that fails after this point must lower
  // the count again.
  ++table.scratchBlockCount;
  return true;
}

bool SetupScratchMap() {
  BlockFileMap& map = table.mapah[kScratchMap];
  // Must be set before SetScratchEnd, which finds the file through this map.
  map.file = GetFileState().scratchFile;
  if (!SetScratchEnd(kFirstRegionStart)) return false;
  MemHandle ids = kNoMemHandle;
  MemHandle ends = kNoMemHandle;
  if (!AllocEmptyMemHandle(&ids)) return false;
  if (!AllocEmptyMemHandle(&ends)) {
    FreeMemHandle(ids);
    return false;
  }
  map = BlockFileMap{ids, ends, 0, kFirstRegionStart, map.file};
  table.scratchMapCapacity = 0;
  table.scratchBlockCount = 0;
  // The bytes before the first region count as committed, so trimming the file to the committed
  // size keeps them.
  table.committedBytes = kFirstRegionStart;
  table.reservedBytes = kFirstRegionStart;
  return true;
}

void ReleaseScratchMap() {
  BlockFileMap& map = table.mapah[kScratchMap];
  FreeMemHandleVar(&map.fmaprzi);
  FreeMemHandleVar(&map.regionEnds);
  if (map.file != kNoFile) SetScratchEnd(0);
}

void DropReadAhead() {
  FreeMemHandleVar(&table.readAhead);
  table.readAheadFile = kNoFile;
  table.readAheadStart = 0;
  table.readAheadLength = 0;
}

// The list is last in, first out: the id freed last is the next one taken. This overwrites the
// id's region number, so a region must be looked up before the push.
void PushFreeId(BlockId id) {
  uint32_t* next = LongAt(table.regionOrNext, id);
  if (next == nullptr) return;
  *next = static_cast<uint32_t>(table.freeHead);
  table.freeHead = id;
}

// The binary search relies on the array being sorted as unsigned longs, which RetireIds restores
// after each addition.
bool IsRetiredId(BlockId id) {
  std::span<uint32_t> retired = LongArray(table.retiredIds);
  return std::binary_search(retired.begin(), retired.end(), static_cast<uint32_t>(id));
}

bool RetireId(BlockId id) { return RetireIds(std::span<const BlockId>(&id, 1)); }

bool RetireIds(std::span<const BlockId> ids) {
  size_t fresh = 0;
  // Counts an upper bound: an id given twice counts twice. With 3 and 8 retired, adding 5, 5, 8
  // and -1 counts 2, sorts to 3, 5, 5, 8 and is cut to 3, 5, 8.
  for (BlockId id : ids) fresh += id >= 0 && !IsRetiredId(id) ? 1 : 0;
  if (fresh == 0) return true;
  if (table.retiredIds == kNoMemHandle && !AllocEmptyMemHandle(&table.retiredIds)) return false;
  const size_t old = LongArray(table.retiredIds).size();
  const int64_t bytes = 4 * static_cast<int64_t>(old + fresh);
  if (bytes > INT32_MAX) {
    PostError(kOutOfMemory);
    return false;
  }
  if (!ResizeMemHandle(table.retiredIds, static_cast<int32_t>(bytes))) return false;
  std::span<uint32_t> retired = LongArray(table.retiredIds);
  size_t at = old;
  for (BlockId id : ids) {
    // Searches only the old part, as the tail being filled is not yet in order.
    if (id >= 0 && !std::binary_search(retired.begin(), retired.begin() + static_cast<ptrdiff_t>(old),
                                       static_cast<uint32_t>(id))) {
      retired[at++] = static_cast<uint32_t>(id);
    }
  }
  std::sort(retired.begin(), retired.end());
  const auto end = std::unique(retired.begin(), retired.end());
  return ResizeMemHandle(table.retiredIds, static_cast<int32_t>(4 * (end - retired.begin())));
}

// The three arrays must hold the same number of ids. The capacity is left for the caller to set
// once the new entries are filled in.
bool ResizeIdArrays(int32_t count) {
  if (count < 0 || count > kMaxBlockIds) {
    PostError(kOutOfMemory);
    return false;
  }
  const std::array<MemHandle, 3> arrays = {table.regionOrNext, table.residentHandles,
                                           table.pageSlots};
  const std::array<int32_t, 3> elementSizes = {4, 4, 1};
  std::array<int32_t, 3> oldSizes{};
  for (size_t i = 0; i < arrays.size(); ++i) {
    oldSizes[i] = MemHandleSize(arrays[i]);
    if (ResizeMemHandle(arrays[i], count * elementSizes[i])) continue;
    while (i-- > 0) ResizeMemHandle(arrays[i], oldSizes[i]);
    return false;
  }
  return true;
}

void ResetBlockStoreState() {
  AdvanceBlockStamp();
  // Forgets the handles without freeing them; use ReleaseBlockStore where they are still owned.
  table = BlockTable{};
}
void ClearBlockStoreFileFlag() { table.datafileFlag = false; }

bool NewEmptyBlockStore() {
  AdvanceBlockStamp();
  if (table.residentHandles != kNoMemHandle) ReleaseBlockStore();
  std::array<MemHandle, 5> arrays{};
  for (MemHandle& array : arrays) {
    if (AllocEmptyMemHandle(&array)) continue;
    for (MemHandle made : arrays) FreeMemHandleIfAny(made);
    return false;
  }
  table.capacity = 0;
  table.regionOrNext = arrays[0];
  table.residentHandles = arrays[1];
  table.pageSlots = arrays[2];
  table.freeHead = kNoBlock;
  table.mapah[bsdatafmap] =
      BlockFileMap{arrays[3], arrays[4], 0, kFirstRegionStart, kNoFile};
  table.datafile = kNoFile;
  table.datafileFlag = false;
  table.noDatafileMap = true;
  table.droppedRegionsUnreported = false;
  if (SetupScratchMap()) return true;
  for (MemHandle made : arrays) FreeMemHandleIfAny(made);
  // The handles were just freed, so the table must stop naming them, or a later release would free
  // them again.
  table.regionOrNext = table.residentHandles = table.pageSlots = kNoMemHandle;
  table.mapah[bsdatafmap] = BlockFileMap{};
  return false;
}

// The datafile itself stays open: closing the document closes it.
void ReleaseBlockStore() {
  AdvanceBlockStamp();
  // Only the table's own ids: a growth whose undo failed leaves the arrays longer, their
  // tail unwritten.
  std::span<const uint32_t> handles = LongArray(table.residentHandles);
  const size_t count = std::min(handles.size(), static_cast<size_t>(std::max(table.capacity, 0)));
  // The blocks' memory goes first, because the list of their handles is itself in one of the
  // arrays freed below.
  for (uint32_t handle : handles.first(count)) FreeMemHandleIfAny(MemHandle{handle});
  ReleaseScratchMap();
  for (MemHandle* array :
       {&table.regionOrNext, &table.residentHandles, &table.pageSlots,
        &table.mapah[bsdatafmap].fmaprzi, &table.mapah[bsdatafmap].regionEnds, &table.marks,
        &table.compactionMap, &table.retiredIds}) {
    FreeMemHandleVar(array);
  }
  table.capacity = 0;
  table.freeHead = kNoBlock;
  table.mapah[bsdatafmap].fmaprcnt = 0;
  table.mapah[bsdatafmap].ffilesz = kFirstRegionStart;
  table.scratchMapCapacity = 0;
  table.scratchBlockCount = 0;
  table.committedBytes = kFirstRegionStart;
  table.reservedBytes = kFirstRegionStart;
  table.noDatafileMap = true;
  table.mergeBase = 0;
  table.droppedRegionsUnreported = false;
  DropReadAhead();
}

BlockId RegisterBlockHandle(MemHandle handle) {
  if (!IsLiveMemHandle(handle)) {
    BadBlockId();
    return kNoBlock;
  }
  const int32_t size = MemHandleSize(handle);
  // Space is charged before an id is taken, and each failure undoes the steps before it, so the
  // counters match the blocks that exist.
  if (!GrowScratchMap()) return kNoBlock;
  if (!CommitScratchBytes(size)) {
    --table.scratchBlockCount;
    return kNoBlock;
  }
  BlockId id = kNoBlock;
  if (!TakeFreeId(&id)) {
    table.committedBytes -= size;
    --table.scratchBlockCount;
    return kNoBlock;
  }
  AdvanceBlockStamp();
  SetResidentHandle(id, handle);
  *SlotAt(id) = kResidentOnlySlot;
  return id;
}

bool AdoptHandleAsBlock(MemHandle handle, BlockId* out) {
  *out = RegisterBlockHandle(handle);
  return *out >= 0;
}

bool NewBlock(int32_t size, BlockId* out) {
  if (size < 0) return BadBlockId();
  MemHandle handle = kNoMemHandle;
  if (!AllocMemHandle(size, &handle)) return false;
  if (AdoptHandleAsBlock(handle, out)) return true;
  FreeMemHandle(handle);
  return false;
}

bool NewEmptyBlock(BlockId* out) { return NewBlock(0, out); }

bool RenewBlock(BlockId* variable, int32_t size) {
  // The old block is freed first, so its id and memory can serve the new one. If making that
  // fails, the old block is gone and the variable holds kNoBlock.
  if (*variable != kNoBlock) FreeBlock(*variable);
  *variable = kNoBlock;
  return NewBlock(size, variable);
}

bool NewBlockFromHandleCopy(MemHandle handle, BlockId* out) {
  MemHandle copy = kNoMemHandle;
  if (!DuplicateMemHandle(handle, &copy)) return false;
  if (AdoptHandleAsBlock(copy, out)) return true;
  FreeMemHandle(copy);
  return false;
}

bool FreeBlock(BlockId id) {
  if (!CheckBlockId(id)) return false;
  AdvanceBlockStamp();
  const MemHandle handle = ResidentHandle(id);
  // A block with a disk copy was never charged to the scratch file, so only its region is given
  // up. One without was charged its size, which has to be read while the handle is still live.
  if (HasDiskCopy(id)) {
    BlockFileMap* map = nullptr;
    int32_t region = 0;
    uint32_t start = 0;
    uint32_t end = 0;
    if (BlockRegion(id, &map, &region, &start, &end)) {
      *LongAt(map->fmaprzi, region) = static_cast<uint32_t>(kNoBlock);
    }
    *SlotAt(id) = kResidentOnlySlot;
  } else {
    table.committedBytes -= MemHandleSize(handle);
    --table.scratchBlockCount;
  }
  SetResidentHandle(id, kNoMemHandle);
  PushFreeId(id);
  FreeMemHandleIfAny(handle);
  return true;
}

void FreeBlockIfAny(BlockId id) {
  if (id != kNoBlock) FreeBlock(id);
}

bool CheckBlockId(BlockId id) {
  if (id < 0 || id >= table.capacity) return BadBlockId();
  // An id on the free list has neither a handle nor a disk slot, which is how a freed block is
  // told from an empty one.
  if (ResidentHandle(id) != kNoMemHandle || HasDiskCopy(id)) return true;
  return BadBlockId();
}

bool HoldsBlock(BlockId id) {
  return id >= 0 && id < table.capacity && (ResidentHandle(id) != kNoMemHandle || HasDiskCopy(id));
}

int32_t BlockSize(BlockId id) {
  if (!CheckBlockId(id)) return 0;
  // With a disk copy the size comes from the region bounds, so asking for it pages nothing in.
  if (!HasDiskCopy(id)) return MemHandleSize(ResidentHandle(id));
  BlockFileMap* map = nullptr;
  int32_t region = 0;
  uint32_t start = 0;
  uint32_t end = 0;
  if (!BlockRegion(id, &map, &region, &start, &end)) return 0;
  return static_cast<int32_t>(std::min<uint32_t>(end - start, std::numeric_limits<int32_t>::max()));
}

bool LockBlockForRead(BlockId id, MemHandle* handle, BlockLockRecord* lock) {
  if (!PageInBlock(id, handle)) return false;
  *lock = BlockLockRecord{*handle, 0};
  return true;
}

bool LockBlockForWrite(BlockId id, MemHandle* handle, BlockLockRecord* lock) {
  // Paging in must come before the disk copy is dropped, since the region is where the bytes are
  // read from. If the drop fails, the block stays resident with its disk copy.
  if (!PageInBlock(id, handle) || !DropDiskCopy(id)) return false;
  AdvanceBlockStamp();
  *lock = BlockLockRecord{*handle, 0};
  return true;
}

void UnlockBlock(const BlockLockRecord& lock) { DoNothing(lock); }

bool ResizeBlock(BlockId id, int32_t newSize) {
  if (newSize < 0 || !CheckBlockId(id)) return BadBlockId();
  // Taken before the disk copy goes. DropDiskCopy charges this old size, so only the difference is
  // left to charge: 100 to 40 gives -60.
  const int32_t oldSize = BlockSize(id);
  const int64_t delta = static_cast<int64_t>(newSize) - oldSize;
  if (delta == 0) return true;
  AdvanceBlockStamp();
  MemHandle handle = kNoMemHandle;
  if (!PageInBlock(id, &handle) || !DropDiskCopy(id)) return false;
  if (delta > 0) {
    // Growth takes memory first and then scratch room; if the room is refused, the block is cut
    // back to its old size.
    if (!ResizeMemHandle(handle, newSize)) return false;
    if (CommitScratchBytes(delta)) return true;
    ResizeMemHandle(handle, oldSize);
    return false;
  }
  if (!ResizeMemHandle(handle, newSize)) return false;
  table.committedBytes += delta;
  return true;
}

bool TrimBlock(BlockId id, int32_t newSize) {
  if (!CheckBlockId(id)) return false;
  const MemHandle handle = ResidentHandle(id);
  const int32_t oldSize = BlockSize(id);
  if (newSize < 0 || newSize > oldSize || !IsLiveMemHandle(handle) || HasDiskCopy(id)) {
    return BadBlockId();
  }
  AdvanceBlockStamp();
  TrimMemHandle(handle, newSize);
  // Lowers the charge by what was cut; the file itself keeps its length until TrimScratchFile.
  table.committedBytes += static_cast<int64_t>(newSize) - oldSize;
  return true;
}

bool ExchangeBlockMemory(BlockId a, BlockId b) {
  if (!HoldsBlock(a) || !HoldsBlock(b)) return false;
  const MemHandle first = ResidentHandle(a);
  const MemHandle second = ResidentHandle(b);
  if (!IsLiveMemHandle(first) || !IsLiveMemHandle(second) || HasDiskCopy(a) || HasDiskCopy(b)) {
    return false;
  }
  // The total charge needs no change: both blocks are in memory and counted, and their sizes only
  // trade places.
  AdvanceBlockStamp();
  SetResidentHandle(a, second);
  SetResidentHandle(b, first);
  return true;
}

bool CallWithLockedBlocks(std::span<const BlockId> blocks, std::span<const uint16_t> writeFlags,
                          int32_t count, void* argument, LockedBlocksRoutine routine) {
  // The fixed arrays below hold kMaxLockedBlocksPerCall entries, so the count is checked before
  // anything is locked.
  if (count < 0 || count > kMaxLockedBlocksPerCall ||
      static_cast<size_t>(count) > blocks.size() ||
      static_cast<size_t>(count) > writeFlags.size()) {
    return BadBlockId();
  }
  std::array<BlockLockRecord, kMaxLockedBlocksPerCall> locks{};
  std::array<std::span<uint8_t>, kMaxLockedBlocksPerCall> data{};
  for (int32_t i = 0; i < count; ++i) {
    const auto k = static_cast<size_t>(i);
    MemHandle handle = kNoMemHandle;
    const bool locked = writeFlags[k] != 0 ? LockBlockForWrite(blocks[k], &handle, &locks[k])
                                           : LockBlockForRead(blocks[k], &handle, &locks[k]);
    if (!locked) {
      // Gives back the locks already taken, last first, so a failed call leaves none held.
      for (size_t j = k; j-- > 0;) UnlockBlock(locks[j]);
      return false;
    }
  }
  // Taken once all are locked: a later page-in moves no earlier block.
  for (size_t k = 0; k < static_cast<size_t>(count); ++k) data[k] = MemHandleBytes(locks[k].handle);
  routine(argument, std::span<const std::span<uint8_t>>(data.data(), static_cast<size_t>(count)));
  for (size_t k = static_cast<size_t>(count); k-- > 0;) UnlockBlock(locks[k]);
  return true;
}

bool CopyBlockToHandle(BlockId id, MemHandle* out) {
  LockedBlock block(id, LockedBlock::Access::Read);
  return block.ok() && DuplicateMemHandle(block.handle(), out);
}

void TrimScratchFile() {
  if (table.reservedBytes <= table.committedBytes) return;
  if (SetScratchEnd(table.committedBytes)) table.reservedBytes = table.committedBytes;
}

void ForgetBlockStoreDatafile() {
  // Compared before the datafile field is cleared, as it would no longer match afterwards.
  if (table.readFile == table.datafile) table.readFile = kNoFile;
  table.datafile = kNoFile;
  table.datafileFlag = false;
  // The window is recognised by its file handle alone, so it must not outlive the file: another
  // file given the same handle would match it.
  DropReadAhead();
}

void CloseBlockStoreDatafile() {
  // Saved first, because forgetting the datafile clears the field.
  const FileHandle file = table.datafile;
  ForgetBlockStoreDatafile();
  CloseFileHandle(file);
}

FileHandle GetDatafileHandle() { return table.datafile; }
bool HasDatafile() { return table.datafileFlag; }
int32_t BlockIdCapacity() { return table.capacity; }

int64_t LiveBlockBytes() {
  int64_t total = 0;
  for (BlockId id = 0; id < table.capacity; ++id) {
    // Free ids are passed over here, since BlockSize would post 712 for each of them.
    if (ResidentHandle(id) != kNoMemHandle || HasDiskCopy(id)) total += BlockSize(id);
  }
  return total;
}

LockedBlock::LockedBlock(BlockId id, Access access) {
  MemHandle handle = kNoMemHandle;
  // On failure ok() is false, and callers must test it before using the bytes or the handle.
  ok_ = access == Access::Write ? LockBlockForWrite(id, &handle, &lock_)
                                : LockBlockForRead(id, &handle, &lock_);
}

}  // namespace korvel
